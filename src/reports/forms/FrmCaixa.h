#pragma once
// The parameter windows of the cash book (option and discount box) and of
// the bank-movement demonstrative (the account).

#include "core/forms/InterceptTForm.h"
#include "reports/ModuloAnexo.h"

#include <QDate>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace orb::anexos {

// The bold title line of an annex window.
QLabel *TituloJanela(QWidget *pai, const QString &texto);
// The bank-account search of an entity and fund: the account chosen, empty
// when none.
QString PesquisaContaBancaria(QWidget *pai, const QString &empresa, const QString &fundo);
// Leaving an account edit: a typed account that is not registered is
// cleared and the search opens (an account it answers fills the edit).
void SaidaConta(QLineEdit *edConta, const std::function<QString()> &pesquisa);

// The parameters a selection form hands to an annex window.
class TfrmParametrosAnexo : public TForm, public CamposAnexo, public IParametrosAnexo {
    Q_OBJECT
    Q_PROPERTY(QString lcbmes MEMBER lcbmes)
    Q_PROPERTY(QString lcboent MEMBER lcboent)
    Q_PROPERTY(QString lcodemp MEMBER lcodemp)
    Q_PROPERTY(QString lvGrupo MEMBER lvGrupo)
    Q_PROPERTY(QString lvCodigo MEMBER lvCodigo)
    Q_PROPERTY(QString lvFundo MEMBER lvFundo)
    Q_PROPERTY(QDate ldtini MEMBER ldtini)
    Q_PROPERTY(QDate ldtFim MEMBER ldtFim)
    Q_PROPERTY(int ltag MEMBER ltag)

public:
    void DefineParametros(const ParametrosAnexo &p) override { DefineCampos(p); }

protected:
    using TForm::TForm;
};

class TFAnexoVII : public TfrmParametrosAnexo {
    Q_OBJECT
public:
    explicit TFAnexoVII(QWidget *parent = nullptr);

    QRadioButton *rbCaixaBancos, *rbSoCaixas;
    QCheckBox *chDesconto;
    QPushButton *btnImprimir, *btnSair;

    void btnImprimirClick();
    // The print once the signatories are settled (the annex unless set).
    std::function<void(bool semDescontos, bool soCaixas)> Imprime;

protected:
    void DoShow() override;
};

class TfrmModeloXVIII : public TfrmParametrosAnexo {
    Q_OBJECT
public:
    explicit TfrmModeloXVIII(QWidget *parent = nullptr);

    QLineEdit *edConta;
    QToolButton *btnConta;
    QPushButton *btnImprimir, *btnVoltar;

    // Leaving the account: an account that does not exist is cleared and
    // the search opens.
    void edContaExit();
    void btnImprimirClick();
    // The account search (answers the account chosen, empty when none);
    // the bank-account search dialog unless set.
    std::function<QString(const QString &empresa, const QString &fundo)> PesquisaConta;
    std::function<void(const QString &conta)> Imprime;

private:
    void pesquisa();
};

} // namespace orb::anexos
