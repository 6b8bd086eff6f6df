// The database tool: arguments it cannot use are refused before anything is
// made, and databases that exist are replaced only by a build that worked.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/db/Connection.h"

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

struct Saida {
    int code;
    QString out, err;
};

Saida tool(const QStringList &args)
{
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + q("/orb-make-databases"),
            QStringList{q("--ddl"), q(ORB_DB_DIR)} + args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Whether the year's database still holds the mark made in it.
bool marked(const QString &root)
{
    orb::db::ConnectParams params;
    params.database = root + q("/ARQ2025/NUVE2025.FDB");
    orb::db::Connection c(params);
    c.connect();
    return c.scalar(q("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'MARCA_ANTIGA'")).toInt() == 1;
}

class FerramentaBancos : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path() + q("/demo");
        const Saida r = tool({q("--out"), root, q("--demo"), q("--lines"), q("1")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        orb::db::ConnectParams params;
        params.database = root + q("/ARQ2025/NUVE2025.FDB");
        orb::db::Connection c(params);
        c.connect();
        c.execute(q("CREATE TABLE MARCA_ANTIGA (X INTEGER)"));
        c.disconnect();
        before = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        tables = QDir(root + q("/DUREDE")).entryList(QDir::Files);
    }

    QTemporaryDir dir;
    QString root;
    QStringList before, tables;
};

} // namespace

TEST_F(FerramentaBancos, BadArgumentsLeaveTheDatabasesThatExist)
{
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{q("--lines"), q("-5")}, "lines per month must be positive"},
        {{q("--lines"), q("0")}, "lines per month must be positive"},
        {{q("--year"), q("1800")}, "fiscal year is out of range"},
        {{q("--year"), q("20X5")}, "take whole numbers"},
        {{q("--client"), q("0")}, "client number must be positive"},
        {{q("--seed"), q("abc")}, "take whole numbers"},
        {{}, "already exists"}, // without --force
    };
    for (const auto &c : cases) {
        const Saida r = tool(QStringList{q("--out"), root, q("--demo")} + c.args
                             + (c.args.isEmpty() ? QStringList() : QStringList{q("--force")}));
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.contains(q(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        EXPECT_EQ(QDir(root + q("/DUREDE")).entryList(QDir::Files), tables);
        EXPECT_TRUE(marked(root));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path() + q("/demo/ARQ1800")));
}

TEST_F(FerramentaBancos, AForcedBuildReplacesThemWhenItSucceeds)
{
    const Saida r = tool({q("--out"), root, q("--demo"), q("--lines"), q("1"), q("--seed"), q("2"), q("--force")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(marked(root));
    // Nothing of the build is left beside them.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QDir(root + q("/DUREDE")).entryList(QDir::Files), tables);
}

// The databases the tool makes are put to use with forced writes, each page
// on disk as it is written, so that a power cut leaves them whole; the demo
// was loaded without them.
TEST_F(FerramentaBancos, TheDatabasesItMakesHaveForcedWrites)
{
    for (const char *arquivo : {"/ARQ2025/NUVE2025.FDB", "/ARQ2024/NUVE2024.FDB", "/DUREDE/ORB_PCASP.FDB"}) {
        SCOPED_TRACE(arquivo);
        orb::db::ConnectParams params;
        params.database = root + q(arquivo);
        orb::db::Connection c(params);
        c.connect();
        EXPECT_EQ(c.scalar(q("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
        c.disconnect();
    }
}
