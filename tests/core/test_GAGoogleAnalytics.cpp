/*
 * Sends hits from TGoogleAnalytics to a test collector and checks the requests that arrive, or
 * that none do. The fixture makes a temporary directory the program folder, so the client keeps
 * its settings in a NUVE.INI there, and the endpoint key in that file decides whether a hit has an
 * address. Hits run asynchronously, so the tests wait with WaitFor before they read what the
 * collector holds.
 */
#include "ColetorAnalytics.h"
#include "core/Caminhos.h"
#include "core/GAGoogleAnalytics.h"
#include "core/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using orb::test::Coletor;
using orb::test::WaitFor;

class Analytics : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from the current environment and replaces only the program folder, so the other
        // values stay as they were.
        AmbientePrograma amb = Ambiente();
        amb.pastaPrograma = dir.path() + u'/';
        escopo = std::make_unique<AmbienteEscopo>(amb);
        // Set before a test creates its client, because the client writes city and state to
        // NUVE.INI on its first creation.
        DefineLocalAnalytics(QStringLiteral("CIDADE DE TESTE"), QStringLiteral("QZ"));
    }
    // City and state are not held by the fixture, so they would stay set for later tests if they
    // were not emptied here.
    void TearDown() override { DefineLocalAnalytics({}, {}); }
    // Opens the file afresh at each call, so a check does not depend on an object made before the
    // client wrote its settings.
    IniFile ini() { return IniFile(dir.path() + QStringLiteral("/NUVE.INI")); }
    void useEndpoint()
    {
        ini().writeString(QStringLiteral("analytics"), QStringLiteral("endpoint"), coletor.endpoint());
    }

    // Members are destroyed in reverse order: the collector, then the environment scope, then the
    // directory, so the folder outlasts the scope that points to it.
    QTemporaryDir dir;
    std::unique_ptr<AmbienteEscopo> escopo;
    Coletor coletor;
};

TEST_F(Analytics, SettingsWrittenOnFirstCreationAndReadBack)
{
    {
        TGoogleAnalytics ga(QStringLiteral("G-TESTE00001"), {});
        EXPECT_TRUE(ga.FirstVisitFlag());
        EXPECT_TRUE(ga.URL().isEmpty()); // no endpoint setting, no address
    }
    // The inner block has ended the first client. Its first_open of N is on disk by now, and the
    // second client below reports no first visit. The country was not given by the test; the
    // client supplies it.
    const IniFile f = ini();
    EXPECT_EQ(f.readString(QStringLiteral("analytics"), QStringLiteral("cidade")), QStringLiteral("CIDADE DE TESTE"));
    EXPECT_EQ(f.readString(QStringLiteral("analytics"), QStringLiteral("estado")), QStringLiteral("QZ"));
    EXPECT_EQ(f.readString(QStringLiteral("analytics"), QStringLiteral("pais")), QStringLiteral("Brasil"));
    EXPECT_EQ(f.readString(QStringLiteral("analytics"), QStringLiteral("first_open")), QStringLiteral("N"));
    TGoogleAnalytics again(QStringLiteral("G-TESTE00001"), {});
    EXPECT_FALSE(again.FirstVisitFlag());
}

TEST_F(Analytics, HitsCarryTheParametersInOrderAndCount)
{
    useEndpoint();
    auto ga = std::make_unique<TGoogleAnalytics>(QStringLiteral("G-TESTE00001"), QStringLiteral("maria"));
    ga->AppInfo().AppName(QStringLiteral("ORBQZ")).AppVersion(QStringLiteral("1.0.0.0"));
    EXPECT_EQ(ga->URL(), coletor.endpoint() + QStringLiteral("/g/collect"));
    ga->PageView(QStringLiteral("TfrmOpenDiretorio"), QStringLiteral("Pastas & arquivos"));
    // The next hit is sent only once this one has arrived. Two hits under way together could
    // arrive in either order, and requests[0] would not surely be the page view.
    ASSERT_TRUE(WaitFor([&] { return coletor.requests.size() == 1; }));
    ga->Exception(QStringLiteral("falhou"), true);
    ASSERT_TRUE(WaitFor([&] { return coletor.requests.size() == 2; }));

    const QString first = coletor.requests[0];
    EXPECT_TRUE(first.startsWith(QStringLiteral("GET /g/collect?")));
    EXPECT_TRUE(first.contains(QStringLiteral("sec-fetch-mode: no-cors"), Qt::CaseInsensitive));
    const auto q = Coletor::query(first);
    QStringList names;
    for (const auto &p : q)
        names << p.first;
    // The order is checked as well as the names: the common parameters come first, then the event
    // name, then the event's own values.
    EXPECT_EQ(names.join(u','), QStringLiteral("v,tid,cid,uid,ul,sr,uap,uapv,uapa,an,ds,geoid,de,sd,gtm,uaw,_s,sid,"
                                               "sct,seg,_ee,_ss,en,dl,dt"));
    const QHash<QString, QString> v = Coletor::values(first);
    EXPECT_EQ(v["v"], QStringLiteral("2"));
    EXPECT_EQ(v["tid"], QStringLiteral("G-TESTE00001"));
    EXPECT_EQ(v["uid"], QStringLiteral("maria"));
    EXPECT_EQ(v["an"], QStringLiteral("ORBQZ 1.0.0.0"));
    EXPECT_EQ(v["geoid"], QStringLiteral("CIDADE DE TESTE,QZ,Brasil"));
    EXPECT_EQ(v["seg"], QStringLiteral("1"));
    EXPECT_EQ(v["en"], QStringLiteral("page_view"));
    EXPECT_EQ(v["dl"], QStringLiteral("TfrmOpenDiretorio"));
    // The ampersand arrives intact, so values are percent-encoded; sent raw, it would end the
    // parameter early.
    EXPECT_EQ(v["dt"], QStringLiteral("Pastas & arquivos"));
    // Client id: ten digits, the first 1..7, the others 0..8, then the session time.
    const QString cid = v["cid"];
    ASSERT_EQ(cid.indexOf(u'.'), 10);
    EXPECT_TRUE(cid[0] >= u'1' && cid[0] <= u'7');
    EXPECT_FALSE(cid.left(10).contains(u'9'));
    // Position 11 skips the ten digits and the dot.
    EXPECT_EQ(cid.mid(11), v["sid"]);

    const auto q2 = Coletor::query(coletor.requests[1]);
    const QHash<QString, QString> v2 = Coletor::values(coletor.requests[1]);
    // Counts the hits of one client: 1 for the page view, 2 here.
    EXPECT_EQ(v2["seg"], QStringLiteral("2"));
    EXPECT_EQ(v2["en"], QStringLiteral("error"));
    EXPECT_EQ(v2["ep.description"], QStringLiteral("falhou"));
    // A true flag is sent as -1, not as 1 or a word.
    EXPECT_EQ(v2["ep.fatal"], QStringLiteral("-1"));
    EXPECT_EQ(q2.back().first, QStringLiteral("ep.fatal"));
}

TEST_F(Analytics, NoIdentityMasterOrNoEndpointSendsNothing)
{
    struct Case {
        QString user;
        bool endpoint;
    };
    // One case for each reason to stay silent: no user, the user MASTER even with spaces around
    // it, and a valid user without an address. NUVE.INI lasts from one round to the next, so the
    // third has to delete the key the earlier ones wrote.
    for (const Case &c :
         {Case{QString(), true}, Case{QStringLiteral(" MASTER "), true}, Case{QStringLiteral("maria"), false}}) {
        if (c.endpoint)
            useEndpoint();
        else
            ini().deleteKey(QStringLiteral("analytics"), QStringLiteral("endpoint"));
        TGoogleAnalytics ga(QStringLiteral("G-TESTE00001"), c.user);
        ga.PageView(QStringLiteral("TFrmConfiguracao"), QStringLiteral("TFrmConfiguracao"));
        ga.Event(QStringLiteral("session_start"), {});
        ASSERT_TRUE(WaitFor([&] { return ga.HitsEmAndamento() == 0; }));
        // Gives the collector a chance to register a connection that is still pending, so that a
        // count of zero means something.
        QCoreApplication::processEvents();
        EXPECT_EQ(coletor.connections, 0) << c.user.toStdString();
    }
}

TEST_F(Analytics, MissingPropertyIdRaises)
{
    // An id of blanks counts as missing, but only a hit raises, not the constructor. No endpoint
    // is set here, so the id must be checked before the lack of an address silently ends the hit.
    TGoogleAnalytics ga(QStringLiteral("  "), QStringLiteral("maria"));
    try {
        ga.PageView(QStringLiteral("X"), QStringLiteral("X"));
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Google Property ID \"TID\" não informado!");
    }
}

TEST_F(Analytics, ClientEndsWithoutAHitLeftRunning)
{
    useEndpoint();
    coletor.hang = true;
    auto ga = std::make_unique<TGoogleAnalytics>(QStringLiteral("G-TESTE00001"), QStringLiteral("maria"));
    ga->PageView(QStringLiteral("TfrmAppException"), {});
    ga->ScreenView(QStringLiteral("Principal"));
    ASSERT_TRUE(WaitFor([&] { return coletor.requests.size() == 2; }));
    EXPECT_EQ(TGoogleAnalytics::HitsAtivos(), 2); // both wait for an answer that never comes
    QElapsedTimer t;
    t.start();
    ga.reset();
    // HitsAtivos is static and can be asked after the client is gone. Zero means its destructor
    // ended both hits and left none behind.
    EXPECT_EQ(TGoogleAnalytics::HitsAtivos(), 0);
    // Neither hit is ever answered, so a destructor that waited for the answers would exceed this
    // limit.
    EXPECT_LT(t.elapsed(), 3000);
}

} // namespace
