#pragma once
// The window of the month-by-month account check and its printed list.

#include "registers/CorrecaoConfereSaldo.h"

#include "registers/forms/ContratoJanela.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace orb::report {
class DataSetPipeline;
class Report;
} // namespace orb::report

namespace orb::registros {

class TFConfereSaldo : public QDialog, public orb::cadastros::ContratoJanela {
public:
    // The check writes nothing.
    bool Alterado() override { return false; }
    bool SalvaAlteracoes() override { return true; }
    explicit TFConfereSaldo(QWidget *parent = nullptr);
    ~TFConfereSaldo() override;
    ConfereSaldo &confere() { return *m_confere; }

    QLineEdit *edConta = nullptr;
    QLabel *lblTitco = nullptr;
    QLineEdit *edEmpresa = nullptr;
    QLabel *lblNome = nullptr;
    QLineEdit *edUnidade = nullptr;
    QCheckBox *chkConsolidado = nullptr;
    QTableView *Grade = nullptr;

    void PesquisaEmpresa();
    void Visualizar();
    void Imprimir();
    // The printed list over the result (built for each print).
    std::unique_ptr<orb::report::Report> MontaRelatorio();

private:
    void mostraTitulo();
    // The entity chosen (searched or typed) into its fields, as the search
    // gives it.
    void mostraEntidade(const EntidadeConfere &e);
    // A typed entity code not shown yet is looked up; false when no entity
    // has it (its name and unit are then cleared).
    bool localizaEmpresa();
    void mostraColunas();
    QString m_empresaMostrada;
    std::unique_ptr<ConfereSaldo> m_confere;
    std::unique_ptr<orb::report::DataSetPipeline> m_dados;
};

} // namespace orb::registros
