/*
 * Covers TFDScripts from parsing its settings to running scripts, backup, restore and sweep on a
 * real database file. The first tests need no server: they split a connection string and classify
 * version texts. The others share a fixture that fills _paramsConfig and calls setParamsConfig,
 * which must come before any operation. Operations report failure by returning false and keep the
 * text in an error property of their own, though a backup to an impossible path throws.
 * Connections are closed before the engine tools run, because the tools need the file to
 * themselves.
 */
#include "TestDatabase.h"

#include "core/NUVEFDScriptsUtils.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using orb::test::TestDatabase;

namespace {

TEST(FDScripts, ServerPortAndPathSplit)
{
    struct Case {
        QString spd, server, port, database;
    };
    // A colon after a single drive letter does not mark a server: "C:\base\x.fdb" falls back to
    // localhost and 3050. In "srv/3050:C:\base\x.fdb" the first colon ends the port and the second
    // stays in the path. Blanks around each part are dropped.
    const Case cases[] = {
        {QStringLiteral("srv/3050:C:\\base\\x.fdb"), QStringLiteral("srv"), QStringLiteral("3050"),
         QStringLiteral("C:\\base\\x.fdb")},
        {QStringLiteral("C:\\base\\x.fdb"), QStringLiteral("localhost"), QStringLiteral("3050"),
         QStringLiteral("C:\\base\\x.fdb")},
        {QStringLiteral(" srv2 / 3051 : /opt/x.fdb"), QStringLiteral("srv2"), QStringLiteral("3051"),
         QStringLiteral("/opt/x.fdb")},
        {QStringLiteral("/opt/y.fdb"), QStringLiteral("localhost"), QStringLiteral("3050"),
         QStringLiteral("/opt/y.fdb")},
    };
    for (const Case &c : cases) {
        TFDScripts s;
        s._paramsConfig.Server_Port_Database = c.spd;
        // Does the split, so the string has to be assigned before this call.
        s.setParamsConfig();
        EXPECT_EQ(s.vServer, c.server) << c.spd.toStdString();
        EXPECT_EQ(s.vPort, c.port) << c.spd.toStdString();
        EXPECT_EQ(s.pDatabase(), c.database) << c.spd.toStdString();
    }
}

TEST(FDScripts, VersionsAndStructureVersions)
{
    struct Server {
        QString text, desc, code, client;
    };
    // The description and code come from the major and minor numbers, so 3.0.11 gives "FireBird
    // 3.0" and FB30. The client version is the four-part number after the platform prefix,
    // "2.5.9.27139" in "WI-V2.5.9.27139"; a text without that prefix leaves it empty.
    for (const Server &v :
         {Server{QStringLiteral("Firebird 3.0.11"), QStringLiteral("FireBird 3.0"), QStringLiteral("FB30"), {}},
          Server{QStringLiteral("WI-V2.5.9.27139 Firebird 2.5"), QStringLiteral("FireBird 2.5"), QStringLiteral("FB25"),
                 QStringLiteral("2.5.9.27139")},
          Server{QStringLiteral("LI-V5.0.1.1469 Firebird 5.0"), QStringLiteral("FireBird 5.0"), QStringLiteral("FB50"),
                 QStringLiteral("5.0.1.1469")}}) {
        TGetParams p;
        TFDScripts::ClassificaVersao(v.text, p);
        EXPECT_EQ(p.GetFD, v.text);
        EXPECT_EQ(p.GetDescFD, v.desc);
        EXPECT_EQ(p.GetSiglaFD, v.code);
        EXPECT_EQ(p.GetVrsFBClientRequired, v.client);
    }
    struct Ods {
        QString ods, desc, code;
    };
    // The structure version is mapped to the engine that writes it, 12.0 to 3.0 and 13.1 to 5.0. A
    // number not known, like 14.0, is kept as its own code and shown in the description.
    for (const Ods &o : {Ods{QStringLiteral("12.0"), QStringLiteral("FireBird 3.0"), QStringLiteral("FB30")},
                         Ods{QStringLiteral("13.1"), QStringLiteral("FireBird 5.0"), QStringLiteral("FB50")},
                         Ods{QStringLiteral("14.0"), QStringLiteral("FireBird OSD 14.0"), QStringLiteral("14.0")}}) {
        TGetParams p;
        TFDScripts::ClassificaODS(o.ods, p);
        EXPECT_EQ(p.GetDescODS, o.desc);
        EXPECT_EQ(p.GetSiglaODS, o.code);
    }
}

class FDScriptsDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.conn().disconnect(); // the tools need the file to themselves
        s._paramsConfig.Server_Port_Database = db.params().database;
        s._paramsConfig.User_Name = db.params().user;
        s._paramsConfig.Password = db.params().password;
        s.setParamsConfig();
    }
    // Declared before s, so it is destroyed after it: the tools object goes away while the
    // database still exists.
    TestDatabase db;
    TFDScripts s;
};

TEST_F(FDScriptsDb, ScriptWithTerminatorsAndCommentsRunsOnAFreshDatabase)
{
    // The semicolons inside the procedure body must not end the statement while the terminator is
    // ^, and the one inside 'um; dois' must survive as data. Splitting on every semicolon would
    // break both.
    const QString script = QStringLiteral(R"(
        /* a table and its procedure */
        CREATE TABLE T (ID INTEGER, NOME VARCHAR(20)); -- with a trailing comment
        COMMIT;
        SET TERM ^ ;
        CREATE PROCEDURE P_INC (N INTEGER) AS
        BEGIN
          INSERT INTO T (ID, NOME) VALUES (:N, 'um; dois');
        END^
        SET TERM ; ^
        EXECUTE PROCEDURE P_INC(1);
        COMMIT WORK;
    )");
    ASSERT_TRUE(s.execScripts(script, 7, true, false, QStringLiteral("ADMIN"))) << s.pErrorScriptExec().toStdString();
    EXPECT_TRUE(s.pErrorScriptExec().isEmpty());
    // The row was inserted by the procedure the script created, so finding it proves that the
    // definition and the call both ran.
    const auto r = s.Conexao().query(QStringLiteral("SELECT ID, NOME FROM T"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.value(0, QStringLiteral("NOME")).toString(), QStringLiteral("um; dois"));
    // This version comes from the structure of the file, 12.0 here, while getVrsFD below gives
    // that of the running server.
    EXPECT_EQ(s.getVrsDB(), QStringLiteral("FireBird 3.0"));
    EXPECT_EQ(s._getParams.GetODS, QStringLiteral("12.0"));
    EXPECT_EQ(s._getParams.GetDescPageSize, QStringLiteral("Pag. ") + s._getParams.GetPageSize);
    EXPECT_EQ(s.getVrsFD().left(11), QStringLiteral("Firebird 3."));
    EXPECT_EQ(s._getParams.GetSiglaFD, QStringLiteral("FB30"));
}

TEST_F(FDScriptsDb, FailingScriptRollsBackAndKeepsTheMessage)
{
    // A blank script counts as a failure, not as an empty success.
    EXPECT_FALSE(s.execScripts(QStringLiteral("   "), 1, true, true, {}));
    // The first statement is valid and the second names a missing table. With no COMMIT between
    // them, the rollback must also undo the creation of A, which the query on RDB$RELATIONS
    // confirms.
    const QString script = QStringLiteral("CREATE TABLE A (X INTEGER);\nINSERT INTO NAO_EXISTE VALUES (1);\n");
    EXPECT_FALSE(s.execScripts(script, 2, true, true, {}));
    EXPECT_TRUE(s.pErrorScriptExec().contains(QStringLiteral("NAO_EXISTE"))) << s.pErrorScriptExec().toStdString();
    EXPECT_TRUE(
        s.Conexao().query(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'A'")).isEmpty());
}

TEST_F(FDScriptsDb, BackupAndRestoreThroughTheEngineTools)
{
    // Firebird needs the new table committed before rows can go into it, hence the COMMIT in the
    // middle. The INSERT has none after it, so the 42 read from the restored copy also shows that
    // execScripts commits at the end.
    ASSERT_TRUE(s.execScripts(QStringLiteral("CREATE TABLE B (X INTEGER);\nCOMMIT;\nINSERT INTO B VALUES (42);\n"), 1,
                              false, true, {}));
    s.closeCnx();
    const QString backup = db.dir() + QStringLiteral("/copia.fbk");
    QStringList lines;
    // An empty target is refused with false before the real backup is tried.
    EXPECT_FALSE(s.execBackup(QString(), false, &lines));
    ASSERT_TRUE(s.execBackup(backup, false, &lines)) << s.pErrorBackupExec().toStdString();
    EXPECT_TRUE(QFileInfo(backup).size() > 0);
    EXPECT_FALSE(lines.isEmpty());

    TFDScripts r;
    r._paramsConfig.Server_Port_Database = db.dir() + QStringLiteral("/RESTAURADO.FDB");
    r._paramsConfig.User_Name = db.params().user;
    r._paramsConfig.Password = db.params().password;
    r.setParamsConfig();
    // The restore names the owner of the privileges: hidden unless asked for.
    const QString user = db.params().user;
    // Both passes restore to the same path, so the second also shows that an existing database is
    // replaced. With show false the user name appears as "*****" in the output lines.
    for (bool show : {false, true}) {
        QStringList restoreLines;
        ASSERT_TRUE(r.execRestore(backup, show, &restoreLines)) << r.pErrorRestoreExec().toStdString();
        const QString all = restoreLines.join(u'\n');
        EXPECT_EQ(all.contains(user), show) << all.toStdString();
        EXPECT_EQ(all.contains(QStringLiteral("*****")), !show);
    }
    ASSERT_TRUE(r.testCnx(true));
    EXPECT_EQ(r.Conexao().scalar(QStringLiteral("SELECT X FROM B")).toInt(), 42);
    // The sweep is another engine tool, so the connection opened for the query is closed first.
    r.closeCnx();
    EXPECT_TRUE(r.execSweep(false, nullptr)) << r.pErrorValidateExec().toStdString();
    EXPECT_THROW(r.execBackup(db.dir() + QStringLiteral("/nao/existe/x.fbk"), false, nullptr), std::runtime_error);
}

TEST_F(FDScriptsDb, ProgramNamesEnterTheAttachmentListLiterally)
{
    // The engine's own LIKE on a process path, with the pattern a name gives.
    struct Case {
        QString name, process;
        bool matches;
    };
    // The name is matched as plain text anywhere in the path, without regard to case. Were the
    // underscore left as a wildcard, test_core would also match testXcore; were the percent sign,
    // "te%" would match test_core.
    const Case cases[] = {
        {QStringLiteral("test_core"), QStringLiteral("/opt/bin/test_core"), true},
        {QStringLiteral("test_core"), QStringLiteral("/opt/bin/testXcore"), false},
        {QStringLiteral("te%"), QStringLiteral("/opt/bin/test_core"), false},
        {QStringLiteral("te%"), QStringLiteral("/opt/bin/TE%.exe"), true},
        {QStringLiteral("a'b"), QStringLiteral("c:\\a'b.exe"), true},
    };
    ASSERT_TRUE(s.testCnx(true));
    for (const Case &c : cases) {
        // RDB$DATABASE has a single row, so the result is 1 on a match and null otherwise. The SQL
        // upper-cases only the process, so the pattern must already come in upper case. The cast
        // gives the parameter a type and limits it to 100 characters.
        const orb::Value hit = s.Conexao().scalar(
            QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE UPPER(CAST(:PROC AS VARCHAR(100))) LIKE :PAT ESCAPE '\\'"),
            {{QStringLiteral("PROC"), orb::Value(c.process)},
             {QStringLiteral("PAT"), orb::Value(TFDScripts::PadraoProcesso(c.name))}});
        EXPECT_EQ(!hit.isNull(), c.matches) << c.name.toStdString() << " ~ " << c.process.toStdString();
    }
    // The list itself runs; the embedded engine's attachments carry no
    // address nor process, so none is listed.
    EXPECT_EQ(s.getListaProcessosConectados(), QString());
}

} // namespace
