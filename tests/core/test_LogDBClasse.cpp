/*
 * Checks how TLogDB marks a database session and writes log lines. Session facts and switches live
 * in Firebird context variables of the attachment, which the tests read back through SQL, while
 * text lines land in the LOG_NUVE table. What GetInstance writes depends on the connection it
 * receives: an open one is left as it is, and a closed one is opened and given the facts about
 * program, machine and user. The remaining calls chain on the instance and act on that same
 * connection.
 */
#include "TestDatabase.h"

#include "core/Caminhos.h"
#include "core/IniFile.h"
#include "core/LogDBClasse.h"
#include "platform/dataset/InterceptFireDAC.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using orb::test::TestDatabase;

namespace {

class LogDBTest : public ::testing::Test {
protected:
    // USER_SESSION variables belong to one attachment, so a value must be read through the
    // connection that wrote it. A variable never set comes back as an empty string. The name is
    // pasted into the SQL text, so it must not contain a quote.
    QString context(orb::db::Connection &c, const QString &name)
    {
        return c.scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '%1') FROM RDB$DATABASE").arg(name))
            .toString();
    }
    QString context(const QString &name) { return context(db.conn(), name); }
    TestDatabase db{QStringLiteral("nuve")};
};

TEST_F(LogDBTest, RefusesNoConnectionAndDirectConstruction)
{
    try {
        TLogDB::GetInstance(nullptr);
        // FAIL() returns from the test, so it is reached only when no exception was thrown.
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Obrigado informar a conexão!!!");
    }
    try {
        TLogDB direct;
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Não use o constructor da classe diretamente, recupere a instância ativa com "
                               "TLogDB.GetInstance");
    }
}

TEST_F(LogDBTest, ConnectedConnectionGetsOnlyWhatIsAskedAndTheLogSwitches)
{
    ILogDB log = TLogDB::GetInstance(&db.conn());
    // The fixture's connection was already open, so the instance adds no process facts to it; only
    // the calls below set variables.
    EXPECT_TRUE(context(QStringLiteral("SESSION_PROCESSO_NOME")).isEmpty());
    log->logDesligado();
    EXPECT_EQ(context(QStringLiteral("SESSION_LOG")), QStringLiteral("N"));
    EXPECT_TRUE(context(QStringLiteral("SESSION_WEB")).isEmpty());
    // The user name is stored trimmed: "  MARIA  " becomes "MARIA".
    log->logLigado().logNomeUsuarioNUVE(QStringLiteral("  MARIA  ")).logCpfUsuarioNUVE(QStringLiteral("123"));
    EXPECT_EQ(context(QStringLiteral("SESSION_LOG")), QStringLiteral("S"));
    EXPECT_EQ(context(QStringLiteral("SESSION_USER")), QStringLiteral("MARIA"));
    EXPECT_EQ(context(QStringLiteral("SESSION_CPF")), QStringLiteral("123"));
}

TEST_F(LogDBTest, NewConnectionGetsTheSessionFacts)
{
    QTemporaryDir pasta;
    IniFile(pasta.path() + QStringLiteral("/NUVE.INI"))
        .writeString(QStringLiteral("NUVE"), QStringLiteral("Tipo"), QStringLiteral("REDE"));
    struct Case {
        QString folder;
        QString web;
    };
    // The first folder is local and holds the NUVE.INI written above, giving web "N" and type
    // REDE. The second is a network path with no such file, giving web "S" and the default
    // TERMINAL.
    for (const Case &c : {Case{pasta.path() + u'/', QStringLiteral("N")},
                          Case{QStringLiteral("\\\\servidor\\nuve\\"), QStringLiteral("S")}}) {
        AmbientePrograma amb = Ambiente();
        amb.pastaPrograma = c.folder;
        amb.arquivoPrograma = QStringLiteral("orbqz");
        // The environment must be in place before GetInstance, which takes the program's folder
        // and name from it.
        AmbienteEscopo escopo(amb);
        // Built from the parameters only and not yet open; GetInstance makes the connection, as
        // the assertion after it confirms.
        orb::TFDConnection conn(db.params());
        TLogDB::GetInstance(&conn);
        ASSERT_TRUE(conn.isConnected());
        EXPECT_EQ(context(conn, QStringLiteral("SESSION_WEB")), c.web);
        // Folder and program name are joined directly, so the folder has to end in its separator.
        EXPECT_EQ(context(conn, QStringLiteral("SESSION_PROCESSO_CAM")), c.folder + QStringLiteral("orbqz"));
        EXPECT_EQ(context(conn, QStringLiteral("SESSION_PROCESSO_NOME")), QStringLiteral("orbqz"));
        // Three dots mean a version of four parts, such as 1.2.3.4.
        EXPECT_EQ(context(conn, QStringLiteral("SESSION_PROCESSO_VRS")).count(u'.'), 3);
        EXPECT_FALSE(context(conn, QStringLiteral("SESSION_COMPUTADOR")).isEmpty());
        // The settings of the folder, or the default when it has none.
        EXPECT_EQ(context(conn, QStringLiteral("SESSION_TIPOCNX")),
                  c.web == u"N" ? QStringLiteral("REDE") : QStringLiteral("TERMINAL"));
        // The full user name, however long.
        EXPECT_EQ(context(conn, QStringLiteral("SESSION_USER_SO")),
                  QString::fromLocal8Bit(getpwuid(geteuid())->pw_name));
        EXPECT_TRUE(context(conn, QStringLiteral("SESSION_CONECTADO_FB")).startsWith(QStringLiteral("Firebird 3.")));
        // Another attachment's session is its own.
        EXPECT_TRUE(context(QStringLiteral("SESSION_PROCESSO_NOME")).isEmpty());
    }
}

TEST_F(LogDBTest, SkipListAddsOnceRemovesAndClears)
{
    struct Step {
        QString argument;
        QString list;
    };
    ILogDB log = TLogDB::GetInstance(&db.conn());
    // Each step works on the list left by the one before. Names are trimmed and upper-cased, so "
    // cadcli " adds nothing to CADCLI; a leading minus removes, turning CADCLI;SENHA into SENHA;
    // an empty argument clears the list.
    for (const Step &s :
         {Step{QStringLiteral("CADCLI"), QStringLiteral("CADCLI")},
          Step{QStringLiteral(" cadcli "), QStringLiteral("CADCLI")},
          Step{QStringLiteral("SENHA"), QStringLiteral("CADCLI;SENHA")},
          Step{QStringLiteral("-cadcli"), QStringLiteral("SENHA")},
          Step{QStringLiteral("TABEMPRESA"), QStringLiteral("SENHA;TABEMPRESA")}, Step{QString(), QString()}}) {
        log->addTabelaIgnoraLog(s.argument);
        EXPECT_EQ(context(QStringLiteral("SESSION_EXCEPT_TABLES")), s.list) << s.argument.toStdString();
    }
}

TEST_F(LogDBTest, TextLinesCarryActionTableAndEntity)
{
    ILogDB log = TLogDB::GetInstance(&db.conn());
    // The user name is set first because every line below is expected to carry it. A text with
    // only an entity number is stored with action MSG, and the action overload without a table
    // leaves TABELA empty.
    log->logNomeUsuarioNUVE(QStringLiteral("JOSE"))
        .addTextoLog(QStringLiteral("   "), 1)
        .addTextoLog(QStringLiteral("mensagem com 'aspas'"), 3)
        .addTextoLog(QStringLiteral("alterou"), TAcaoLogDB::ALTEROU, QStringLiteral(" cadcli "), 4)
        .addTextoLog(QStringLiteral("backup"), TAcaoLogDB::BACKUP, 5);
    const auto r = db.conn().query(
        QStringLiteral("SELECT ACAO, TABELA, EMPRESA, USUARIO, TEXTO FROM LOG_NUVE ORDER BY PK_LOG_NUVE"));
    // An assertion rather than an expectation, since the loop below indexes three rows and must
    // not run with fewer.
    ASSERT_EQ(r.rows.size(), 3u); // the blank text writes nothing
    struct Row {
        const char *acao;
        QString tabela;
        int empresa;
        const char *texto;
    };
    // QString() compares equal to any empty string, so these rows accept a null TABELA as well as
    // an empty one.
    const Row expected[] = {{"MSG", QString(), 3, "mensagem com 'aspas'"},
                            {"ALTEROU", QStringLiteral("CADCLI"), 4, "alterou"},
                            {"BACKUP", QString(), 5, "backup"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.value(i, QStringLiteral("ACAO")).toString(), QLatin1String(expected[i].acao));
        EXPECT_EQ(r.value(i, QStringLiteral("TABELA")).toString(), expected[i].tabela);
        EXPECT_EQ(r.value(i, QStringLiteral("EMPRESA")).toInt(), expected[i].empresa);
        EXPECT_EQ(r.value(i, QStringLiteral("USUARIO")).toString(), QStringLiteral("JOSE"));
        EXPECT_EQ(r.value(i, QStringLiteral("TEXTO")).toString(), QString::fromUtf8(expected[i].texto));
    }
    EXPECT_EQ(TEnumConverter::EnumToString(TAcaoLogDB::DUREDE), QStringLiteral("DUREDE"));
    // The number is tied to the enumerator, so inserting or reordering actions before DUREDE would
    // break this.
    EXPECT_EQ(TEnumConverter::EnumToInt(TAcaoLogDB::DUREDE), 19);
}

} // namespace
