#include "core/forms/InterceptTForm.h"

#include "core/GAGoogleAnalytics.h"

#include <QMetaProperty>

TForm::TForm(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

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

const QStringList &TForm::EditsVinculoCodigo()
{
    static const QStringList nomes{QStringLiteral("EDITVINCCOD"), QStringLiteral("EDTVC"), QStringLiteral("EDVINCOD"),
                                   QStringLiteral("EDVINCODIGO"), QStringLiteral("EDTVINCODIGO")};
    return nomes;
}

void TForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DoShow();
}

void TForm::DoShow()
{
    if (OnShow)
        OnShow(*this);
    const QString classe = QString::fromLatin1(metaObject()->className());
    if (!FormulariosExcluidos().contains(classe, Qt::CaseSensitive))
        GoogleAnalyticsInstance()->PageView(classe, classe);
    AtribuiPropriedade(LocalizaPrimeiroComponente(EditsVinculoCodigo()), QStringLiteral("MaxLength"), 4);
}

QObject *TForm::LocalizaPrimeiroComponente(const QStringList &nomes) const
{
    const QList<QObject *> todos = findChildren<QObject *>();
    for (const QString &nome : nomes)
        for (QObject *o : todos)
            if (o->objectName().compare(nome, Qt::CaseInsensitive) == 0)
                return o;
    return nullptr;
}

void TForm::AtribuiPropriedade(QObject *componente, const QString &propriedade, const QVariant &valor)
{
    if (!componente)
        return;
    // Qt spells properties with a small first letter ("maxLength").
    const QMetaObject *mo = componente->metaObject();
    for (const QString &nome : {propriedade, propriedade.left(1).toLower() + propriedade.mid(1)}) {
        const int i = mo->indexOfProperty(nome.toLatin1().constData());
        if (i >= 0 && mo->property(i).isWritable()) {
            mo->property(i).write(componente, valor);
            return;
        }
    }
}
