/*
 * Shows real forms and checks what happens as they appear: one code edit gets a four-character
 * limit, and a page view goes to the analytics endpoint unless the form's class is excluded. The
 * classes matter by name, because the page view carries the class name as its location and title.
 * The page-view test writes the endpoint of a Coletor into NUVE.INI before it shows a form, then
 * waits for the request to arrive there.
 */
#include "ColetorAnalytics.h"
#include "core/Caminhos.h"
#include "core/GAGoogleAnalytics.h"
#include "core/IniFile.h"
#include "core/forms/InterceptTForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orb::test::Coletor;
using orb::test::WaitFor;

// Forms named as the program's own.
class TFrmFundo3 : public TForm {
    Q_OBJECT
};
class TfrmCadastroTeste : public TForm {
    Q_OBJECT
};

namespace {

QLineEdit *Edit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

TEST(InterceptTForm, FirstApplicationCodeEditLimitedToFour)
{
    // Both names present: only the first of the list's order is limited.
    TFrmFundo3 f;
    QLineEdit *vinc = Edit(&f, QStringLiteral("EdVinCod"));
    QLineEdit *vc = Edit(&f, QStringLiteral("edtVC"));
    f.show();
    EXPECT_EQ(vc->maxLength(), 4);
    EXPECT_EQ(vinc->maxLength(), 32767);

    // The first name found has no such property: nothing is limited.
    TFrmFundo3 g;
    auto *label = new QLabel(&g);
    label->setObjectName(QStringLiteral("EDITVINCCOD"));
    QLineEdit *other = Edit(&g, QStringLiteral("EDTVC"));
    g.show();
    EXPECT_EQ(other->maxLength(), 32767);
    // QLabel declares no maxLength, and QObject::setProperty would add a dynamic property of that
    // name, so an invalid value shows that nothing was set blindly.
    EXPECT_FALSE(label->property("maxLength").isValid());
}

TEST(InterceptTForm, ExcludedClassesSendNoPageView)
{
    QTemporaryDir dir;
    AmbientePrograma amb = Ambiente();
    amb.pastaPrograma = dir.path() + u'/';
    AmbienteEscopo escopo(amb);
    Coletor coletor;
    IniFile(dir.path() + QStringLiteral("/NUVE.INI"))
        .writeString(QStringLiteral("analytics"), QStringLiteral("endpoint"), coletor.endpoint());
    UsuarioAnalytics() = QStringLiteral("maria");
    FinalizaGoogleAnalytics();

    // The excluded form goes first, so a request from it would come ahead of the expected one.
    TFrmFundo3 fundo;
    fundo.show();
    TfrmCadastroTeste pastas;
    pastas.show();
    ASSERT_TRUE(WaitFor([&] { return coletor.requests.size() == 1; }));
    // The wait above ends at the first request; letting the pending hits finish before counting
    // again catches a late second one.
    WaitFor([&] { return GoogleAnalyticsInstance()->HitsEmAndamento() == 0; });
    EXPECT_EQ(coletor.requests.size(), 1);
    const QHash<QString, QString> v = Coletor::values(coletor.requests[0]);
    EXPECT_EQ(v["dl"], QStringLiteral("TfrmCadastroTeste"));
    EXPECT_EQ(v["dt"], QStringLiteral("TfrmCadastroTeste"));
    EXPECT_EQ(v["an"].left(6), QStringLiteral("ORBQZ "));

    UsuarioAnalytics().clear();
    FinalizaGoogleAnalytics();
}

} // namespace

#include "test_InterceptTForm.moc"
