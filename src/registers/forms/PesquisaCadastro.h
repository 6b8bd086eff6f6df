#pragma once
// The frame the agent and budget-unit searches share: the three search
// options, the search text, "&Pesquisar", the result grid over Query1,
// "&OK" / "&Voltar", the navigation buttons and the row counter.

#include "core/BaseDados.h"
#include "registers/PesquisasCadastro.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace orb::ds {
class DataSetTableModel;
}

class TFrmPesquisaCadastro : public QDialog {
    Q_OBJECT
public:
    TFrmPesquisaCadastro(const QString &nome, const QString &titulo, QWidget *parent = nullptr);
    ~TFrmPesquisaCadastro() override;

    orb::DataSetTrio Lista;
    // The result the caller reads after OK.
    orb::TClientDataSet &Query1 = Lista.cds;
    // A column of the current result row; empty when no result is open.
    QString Campo(const QString &nome) const { return orb::cadastros::TextoCampo(Query1, nome); }

    QGroupBox *rgOpcoes = nullptr;
    QRadioButton *rbCodigo = nullptr;
    QRadioButton *rbComeca = nullptr;
    QRadioButton *rbContem = nullptr;
    QLineEdit *edPesquisa = nullptr;
    QPushButton *btnPesquisar = nullptr;
    QTableView *Grade = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnVoltar = nullptr;
    QPushButton *btnPrimeiro = nullptr;
    QPushButton *btnAnterior = nullptr;
    QPushButton *btnProximo = nullptr;
    QPushButton *btnUltimo = nullptr;
    QLabel *StatusBar1 = nullptr;

    orb::cadastros::OpcaoPesquisa Opcao() const;
    // "&Pesquisar": runs the search, then focuses the grid.
    void Pesquisar();

protected:
    virtual orb::cadastros::ComandoPesquisa Comando() const = 0;
    // The result's column titles (field, title).
    virtual QList<QPair<QString, QString>> Titulos() const = 0;
    bool eventFilter(QObject *o, QEvent *e) override;
    // Shown, both searches wait in their search text.
    void showEvent(QShowEvent *e) override;

private:
    void mostraPosicao();
    orb::ds::DataSetTableModel *m_modelo = nullptr;
};
