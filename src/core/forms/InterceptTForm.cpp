/*
 * Hooks the showing of a dialog: showEvent lets QDialog finish, then calls the virtual DoShow,
 * which runs the form's handler, reports the page view and finally limits the code edit. A
 * subclass that overrides DoShow without calling this one loses all three steps.
 */
#include "core/forms/InterceptTForm.h"

#include "core/GAGoogleAnalytics.h"
#include "core/forms/LimiteCodigoVinculo.h"

TForm::TForm(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

// Built on the first call and shared afterwards. Entries must match the class name letter for
// letter, "TFrm" and "Tfrm" being different.
const QStringList &TForm::FormulariosExcluidos()
{
    static const QStringList nomes{
        QStringLiteral("TFrmFundo"),
        QStringLiteral("TFrmFundo2"),
        QStringLiteral("TFrmFundo3"),
        QStringLiteral("TFrmFundo4"),
        QStringLiteral("TFrmFundo5"),
        QStringLiteral("TfrmAguardeVista"),
        QStringLiteral("TFrmPesquisaEmpresa"),
        // The family's other modules: main windows and their waiting,
        // connecting, entity, folder, password and update dialogs.
        QStringLiteral("TFrmPrincipalNUVE"),
        QStringLiteral("TFrmPrincipalNUVEServidor"),
        QStringLiteral("TFrmPrincipalScripts"),
        QStringLiteral("TfrmAguarde"),
        QStringLiteral("TfrmAguardeNUVE"),
        QStringLiteral("TfrmConectando"),
        QStringLiteral("TfrmConectandoServidor"),
        QStringLiteral("TfrmSelecionaEmpresa"),
        QStringLiteral("TfrmSelecionaEntidade"),
        QStringLiteral("TfrmDiretorio"),
        QStringLiteral("TfrmSelecionaDiretorio"),
        QStringLiteral("TfrmSenha"),
        QStringLiteral("TfrmTrocaSenha"),
        QStringLiteral("TfrmAtualizaModulo"),
        QStringLiteral("TfrmAtualizaVersao"),
        QStringLiteral("TfrmDownloadModulo"),
    };
    return nomes;
}

void TForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DoShow();
}

void TForm::DoShow()
{
    // Calling an empty std::function throws, so a form without a handler skips this step.
    if (OnShow)
        OnShow(*this);
    // metaObject() is virtual and gives the most derived class that declares Q_OBJECT; a subclass
    // without the macro would be reported, and excluded, under its base's name.
    const QString classe = QString::fromLatin1(metaObject()->className());
    if (!FormulariosExcluidos().contains(classe, Qt::CaseSensitive))
        GoogleAnalyticsInstance()->PageView(classe, classe);
    LimitaCodigoVinculo(*this);
}
