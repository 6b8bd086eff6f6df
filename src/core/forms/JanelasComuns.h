#pragma once
// The small windows several forms share: folder picker, entity search and the
// validator's path. Callers show them with ShowModalComFundo and free them
// afterwards; what they decide, with no widget, lives in JanelasComunsLogica.
// Messages and questions go through the Dialogs interface (Dialogs.h).

#include "core/BaseDados.h"

#include <QDialog>

class QCheckBox;
class QFileSystemModel;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeView;

namespace orb::ds {
class DataSetTableModel;
}

// The row under a pick dialog: `esquerda` (if any) on the left, the confirm
// and leave buttons on the right, closing the dialog accepted or not. With
// `okPadrao` Enter confirms.
struct LinhaConfirmacao {
    QHBoxLayout *linha;
    QPushButton *ok;
    QPushButton *voltar;
};
LinhaConfirmacao LinhaConfirma(QDialog *d, const QString &ok, const QString &voltar, QWidget *esquerda = nullptr,
                               bool okPadrao = true);

// "Selecione o Diretório": DiretorioSelecionado is the chosen folder, ending
// with a separator, or empty unless the user selected one.
class TfrmOpenDiretorio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOpenDiretorio(QWidget *parent = nullptr);
    QString DiretorioSelecionado;
    // The folder in the status line.
    QString PastaAtual() const;
    void EscolhePasta(const QString &pasta);

    void Selecionar();
    void Sair();
    void NovaPasta();
    void DeletarPasta();

private:
    QFileSystemModel *m_modelo;
    QTreeView *m_arvore;
    QLabel *m_status;
};

// "Pesquisa de Empresas": the caller reads the chosen row from cdsLocEmpresa.
class TFrmPesquisaEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaEmpresa(QWidget *parent = nullptr);
    ~TFrmPesquisaEmpresa() override; // keeps the option and closes the list

    orb::DataSetTrio cdsLocEmpresa;
    QCheckBox *chkTodas = nullptr;
    QTableView *Grade = nullptr;
    void AbreLista();

protected:
    void showEvent(QShowEvent *e) override;

private:
    orb::ds::DataSetTableModel *m_modelo = nullptr;
};

// "Coletor do VIDUDE": the path of the court's validator program.
class TfrmCaminhoNotas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCaminhoNotas(QWidget *parent = nullptr);
    QLineEdit *edCaminho = nullptr;
    void Salvar();

protected:
    void showEvent(QShowEvent *e) override;
};
