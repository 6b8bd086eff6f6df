#pragma once
// "Pesquisa...": a modal search over a table the caller names. The caller
// sets the caption, Tag, MostraCampos, CAMPO, TABELA (and optionally Filtro
// and the statement of query1), shows it and, on OK (1), reads the current
// row of query1. For the funding-source tables only rows marked valid can be
// confirmed.

#include "registers/PesquisaGenerica.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orb::ds {
class DataSetTableModel;
}

class Tfrmpesquisa : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmpesquisa(QWidget *parent = nullptr);
    ~Tfrmpesquisa() override;

    orb::cadastros::TPesquisaGenerica Pesquisa;
    // The caller's settings, as the dialog names them.
    QString &TABELA = Pesquisa.TABELA;
    QString &CAMPO = Pesquisa.CAMPO;
    QString &MostraCampos = Pesquisa.MostraCampos;
    QString &Filtro = Pesquisa.Filtro;
    int &Tag = Pesquisa.Tag;
    bool &FControleUser = Pesquisa.FControleUser;
    bool &FCampoDataAtribuido = Pesquisa.FCampoDataAtribuido;
    orb::TFDQuery &query1 = Pesquisa.query1;

    QLabel *pnlTitulo = nullptr;
    QLineEdit *editCodigo = nullptr;
    QLineEdit *editNome = nullptr;
    QCheckBox *chkSomenteValidos = nullptr;
    QPushButton *btnConfirmar = nullptr;
    QPushButton *btnCancelar = nullptr;
    QPushButton *btnPesquisar = nullptr;
    QTableView *Grade = nullptr;

    // "&Pesquisar".
    void Pesquisar();
    // Double click or Enter on a row: confirms a valid row of the
    // validation mode; nothing otherwise.
    void Escolhe();

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void atualiza();
    orb::ds::DataSetTableModel *m_modelo = nullptr;
};
