#pragma once
// "Pesquisa Unidade / Setor": a destination by code, by the start of its
// name or by a word in it. On OK the caller reads Codigo and Descricao.

#include "core/BaseDados.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QTableView;
namespace orb::ds {
class DataSetTableModel;
}

class TFrmPesqDestino : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesqDestino(QWidget *parent = nullptr);
    ~TFrmPesqDestino() override; // keeps the option

    orb::DataSetTrio cdsDestino;
    QLineEdit *edPesquisa;
    QButtonGroup *rgOpcoes;
    QTableView *Grade;
    QLabel *lblStatus;

    int Opcao() const;
    void EscolheOpcao(int opcao);
    void Pesquisar();
    QString Codigo() const;
    QString Descricao() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    orb::ds::DataSetTableModel *m_modelo = nullptr;
    void mostraStatus();
};
