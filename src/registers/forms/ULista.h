#pragma once
// "LISTA": the pick lists of the court's codes. The caller sets the title
// (pNome), the status line (lblStatus), the list and, optionally, the code
// edit, shows the dialog with ShowModalComFundo and, on OK (1), reads the
// current row of cdsDados.

#include "platform/dataset/ClientDataSet.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TudmGeral;

namespace orb::ds {
class DataSetTableModel;
}

// What both pick lists share: the title and status, the code and
// description edits, the grid over cdsDados, "&OK", "&Voltar" and the help
// button.
class TFListaBase : public QDialog {
    Q_OBJECT
public:
    explicit TFListaBase(QWidget *parent = nullptr);
    ~TFListaBase() override;

    orb::ds::ClientDataSet cdsDados;
    QLabel *pNome = nullptr;
    QLabel *lblStatus = nullptr;
    QLineEdit *edCodigo = nullptr;
    QLineEdit *edPesquisa = nullptr;
    QPushButton *btnPesquisa = nullptr;
    QTableView *Grade = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnVoltar = nullptr;
    QPushButton *btnAjuda = nullptr;
    // The export state whose file names and extra-budget types the lists
    // use (the program's one unless set).
    TudmGeral *Geral = nullptr;

    // The search of the edits' texts (nothing while no list is loaded).
    virtual void Pesquisa() = 0;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // Loads the rows when the dialog shows.
    virtual void Carrega() = 0;
    // The grid over the rows loaded, with these column titles (the other
    // fields hidden).
    void MostraColunas(const QList<QPair<QString, QString>> &colunas);
    orb::ds::DataSetTableModel *Modelo() const { return m_modelo; }

private:
    orb::ds::DataSetTableModel *m_modelo = nullptr;
    bool m_carregou = false;
};

class TFLista : public TFListaBase {
    Q_OBJECT
public:
    explicit TFLista(QWidget *parent = nullptr);

    // The list: "01", "03", "08", "11", "15" or "20".
    QString LISTA;
    // Folders of the court's tables and of the data; from the settings
    // unless set.
    QString PastaTabelas, PastaDados;

    void Pesquisa() override;

protected:
    void Carrega() override;
};
