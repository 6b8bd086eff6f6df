#pragma once
// "Pesquisa de dazaru": a bank account of one entity or of all, optionally
// of one fund. The caller sets codemp and fundo, shows it with
// ShowModalComFundo and, on OK, reads CONTA of cdsContas' current row.

#include "core/BaseDados.h"
#include "registers/PesquisasAnexos.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;
namespace orb::ds {
class DataSetTableModel;
}

class TFrmpesqconta : public QDialog {
    Q_OBJECT
public:
    explicit TFrmpesqconta(QWidget *parent = nullptr);
    ~TFrmpesqconta() override;

    QString codemp = QStringLiteral("00");
    QString fundo;
    orb::DataSetTrio cdsContas;

    QLineEdit *edConta, *edRecurso, *edBanco, *edBalco, *edGrupo, *edCodigo;
    QLabel *lblGrupo, *lblCodigo;
    QListWidget *chkTipos;
    QTableView *Grade;

    void Procurar();
    void Confirmar();
    // Leaving "Grupo" / "Codigo": an unknown start opens the code search.
    void SaiGrupo();
    void SaiCodigo();
    void PesquisaVinculo();
    QString ContaAtual() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    orb::ds::DataSetTableModel *m_modelo = nullptr;
    bool m_mostrou = false;
    void abre(const CondicoesSQL &c);
};
