#pragma once
// "Anexos ORB": the month, entity, link and fund of the annexes and the list
// of the court's resolution (TfrmAnexosORB) or of the 2024 ordinances
// (TfrmAnexosORB2024); a click on an entry opens its annex.

#include "reports/SelecaoAnexos.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

class TfrmListaAnexos : public QWidget, public JanelaAnexos {
    Q_OBJECT
public:
    TfrmListaAnexos(TSelecaoAnexos::Lista lista, QWidget *parent);
    ~TfrmListaAnexos() override;

    TSelecaoAnexos selecao;
    QComboBox *CBMES, *cboEnt;
    QGroupBox *GVin;
    QLineEdit *VGRUPO, *VCODIGO, *VFUNDO;
    QLabel *lblResolucao;
    QTreeWidget *lstMunicipais;

    void FormShow();
    void lstMunicipaisClick(int indice);

    // JanelaAnexos
    void FocaMes() override;
    void MostraVinculo(bool visivel) override;
    void MarcaEntrada(int indice) override;
    bool AbreFormulario(const QString &classe, const ParametrosAnexo &p) override;
    int EscolheLayoutReceita() override;
    QString EscolheArquivoPlanilha(const QString &nomeProposto) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void abreDepois(int indice);
    bool m_abrindo = false;
    bool m_pendente = false;
    bool m_soltaDoDuplo = false; // the release that ends a double click
    void pesquisaVinculo();
    void pesquisaFundo();
    void copiaCampos();
    bool m_mostrou = false;
};

class TfrmAnexosORB : public TfrmListaAnexos {
    Q_OBJECT
public:
    explicit TfrmAnexosORB(QWidget *parent = nullptr);
};

class TfrmAnexosORB2024 : public TfrmListaAnexos {
    Q_OBJECT
public:
    explicit TfrmAnexosORB2024(QWidget *parent = nullptr);
};
