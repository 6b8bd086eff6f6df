/*
 * Runs TCadCli on a small database to fix how a client's context is chosen, read, cached and
 * written. SetUp creates the tables with clients 1 and 5; a test then stores the structure number
 * and only after that builds the TCadCli, whose constructor already settles the client, adds
 * missing columns and sets the session value. Object and test share one connection, so plain SQL
 * can show what is in the tables and the session apart from what the object has cached.
 */
#include "TestDatabase.h"

#include "core/ClasseCadcli.h"

#include <gtest/gtest.h>

using orb::test::TestDatabase;

namespace {

// A small client schema: CADCLI without some of the columns the context
// guarantees (so it must add them), two clients, the structure version and
// the session-context procedure.
class CadCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SET TERM changes the terminator while the procedure is created, because its body
        // contains semicolons. The rows of client 5 differ where it matters: PCASP is a small s,
        // TRAVA is left NULL and the parameter has spaces at both ends. VERSAO stays empty until
        // setVersion is called.
        conn().executeScript(QStringLiteral(R"(
            CREATE TABLE VERSAO (NROSCRIPT INTEGER);
            CREATE TABLE CADCLI (DB INTEGER, CLNT1 VARCHAR(80), MEXER VARCHAR(4), EST VARCHAR(2), CGC VARCHAR(18),
                                 ENDERE VARCHAR(80), ORDCRE VARCHAR(1), PCASP VARCHAR(1), CHAVE VARCHAR(40),
                                 ORCAMENTO VARCHAR(20), TRAVA VARCHAR(20), TRAVADIARIO VARCHAR(20));
            CREATE TABLE TABEMPRESA (EMPRESA INTEGER, DB INTEGER);
            CREATE TABLE CONFIG_NUVE (DB INTEGER, MODULO VARCHAR(30), PARAMETRO VARCHAR(60), VALOR VARCHAR(250));
            CREATE TABLE AUTORCAM (PK_AUTORCAM INTEGER, DB INTEGER, LEI VARCHAR(20), TIPOLEI VARCHAR(3));
            SET TERM ^ ;
            CREATE PROCEDURE SET_CONTEXTO (NOME VARCHAR(80), VALOR VARCHAR(255)) AS
            DECLARE VARIABLE R INTEGER;
            BEGIN R = RDB$SET_CONTEXT('USER_SESSION', :NOME, :VALOR); END^
            SET TERM ; ^
            INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, CGC, ENDERE, ORDCRE, PCASP, CHAVE, TRAVA)
              VALUES (1, 'PREFEITURA MUNICIPAL DE UM', '2025', 'QZ', '12.345.678/0001-95', 'RUA A', 'S', 'S', 'K1', '31/01/2025');
            INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, CGC, ENDERE, ORDCRE, PCASP, CHAVE)
              VALUES (5, 'CÂMARA MUNICIPAL DE CINCO', '2025', 'SP', '98.765.432/0001-10', 'RUA B', 'N', 's', 'K5');
            INSERT INTO CONFIG_NUVE VALUES (5, 'ORBQZ', 'PARAM', '  valor cinco  ');
            INSERT INTO CONFIG_NUVE VALUES (1, 'ORBQZ', 'PARAM', 'valor um');
            INSERT INTO AUTORCAM VALUES (10, 5, '100/2021', 'PPA');
            INSERT INTO AUTORCAM VALUES (11, 5, '200/2024', 'LDO');
            INSERT INTO AUTORCAM VALUES (12, 1, '300/2024', 'LDO');
        )"));
    }
    // Deletes before inserting, so VERSAO holds one row even when a test calls this twice.
    void setVersion(int v)
    {
        conn().execute(QStringLiteral("DELETE FROM VERSAO"));
        conn().execute(QStringLiteral("INSERT INTO VERSAO VALUES (:V)"), {{QStringLiteral("V"), v}});
    }
    // USER_SESSION variables belong to one connection, so this must ask on the same one that
    // TCadCli was given.
    QString sessionDb()
    {
        return conn()
            .scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') FROM RDB$DATABASE"))
            .toString();
    }
    orb::db::Connection &conn() { return db.conn(); }
    TestDatabase db;
};

} // namespace

TEST_F(CadCliTest, MultiClientStructureDependsOnTheStructureNumber)
{
    // Structure 15344 is the first with several clients. One below it, the client asked for is
    // ignored: GetDB gives -1 and both filters are empty, so they can be added to a statement
    // without effect.
    struct Case {
        int nroscript;
        int expectedDb;
        const char *filterAnd;
        const char *filterWhere;
    } cases[] = {
        {15343, -1, "", ""},
        {15344, 5, "  AND A.DB = 5 ", "  WHERE DB = 5 "},
    };
    for (const Case &c : cases) {
        setVersion(c.nroscript);
        TCadCli cli(&conn(), 5);
        EXPECT_EQ(cli.GetDB(), c.expectedDb) << c.nroscript;
        // The spaces in the arguments are trimmed and the result brings its own: " A " and "AND"
        // give two spaces, "AND A.DB = 5" and one more. Without an alias, as in the next check,
        // the dot goes too.
        EXPECT_EQ(cli.FiltraDB(QStringLiteral(" A "), QStringLiteral("AND")), QString::fromUtf8(c.filterAnd));
        EXPECT_EQ(cli.FiltraDB(QString(), QStringLiteral(" WHERE ")), QString::fromUtf8(c.filterWhere));
        EXPECT_EQ(cli.NROSCRIPT(), c.nroscript);
    }
}

TEST_F(CadCliTest, LoadsTheClientRowAndSetsTheSessionValue)
{
    setVersion(19000);
    // There are two clients and none is chosen, so the number stays -1.
    TCadCli cli(&conn(), -1);
    EXPECT_EQ(sessionDb(), QStringLiteral("-1"));
    // No client filter yet: the first row.
    EXPECT_EQ(cli.CLNT1(), QStringLiteral("PREFEITURA MUNICIPAL DE UM"));

    // The same object changes client: the session value and the loaded fields must both follow.
    cli.refreshConnection(5);
    EXPECT_EQ(sessionDb(), QStringLiteral("5"));
    EXPECT_EQ(cli.Exercicio(), QStringLiteral("2025"));
    EXPECT_EQ(cli.Estado(), QStringLiteral("SP"));
    EXPECT_EQ(cli.CLNT1(), QStringLiteral("CÂMARA MUNICIPAL DE CINCO"));
    EXPECT_EQ(cli.CNPJ(), QStringLiteral("98.765.432/0001-10"));
    EXPECT_FALSE(cli.GeraOrdemCreditoAutomatico());
    EXPECT_FALSE(cli.PCASP()); // only the exact 'S' is true
    EXPECT_EQ(cli.CHAVE(), QStringLiteral("K5"));
    // The laws are chosen by client and type. Client 1 also has an LDO row, key 12, so 11 shows
    // that the client is respected.
    EXPECT_EQ(cli.LeiPPAInicial(), QStringLiteral("100/2021"));
    EXPECT_EQ(cli.PKLeiLDOInicial(), QStringLiteral("11"));

    // A client without a row leaves the loaded fields empty.
    cli.refreshConnection(7);
    // Nothing of client 5, loaded just before, may remain.
    EXPECT_TRUE(cli.Exercicio().isEmpty());
    EXPECT_TRUE(cli.Estado().isEmpty());
    EXPECT_TRUE(cli.CLNT1().isEmpty());
}

TEST_F(CadCliTest, AddsTheMissingColumns)
{
    setVersion(19000);
    // Building the object is what adds the columns.
    TCadCli cli(&conn(), 1);
    const int added =
        conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                   "(RDB$RELATION_NAME = 'CADCLI' AND RDB$FIELD_NAME IN ('CONTROLE_RESERVA', "
                                   "'CID', 'SEMXML', 'CICLO_PPA', 'CIDADE_IBGE', 'CARREGA_XML', 'EMPRESA')) "
                                   "OR (RDB$RELATION_NAME = 'TABEMPRESA' AND RDB$FIELD_NAME = 'TIPO')"))
            .toInt();
    // Seven columns in CADCLI and one in TABEMPRESA, none of which SetUp creates.
    EXPECT_EQ(added, 8);
    EXPECT_EQ(cli.Empresa(), QString()); // the new column is there, empty
}

TEST_F(CadCliTest, ParametersAreCachedPerClient)
{
    setVersion(19000);
    TCadCli cli(&conn(), 5);
    // The stored value has two spaces at each end, which are trimmed. Client 1 has the same module
    // and parameter with another value, so the client is part of the lookup.
    EXPECT_EQ(cli.RETORNA_PARAMETRO(QStringLiteral("ORBQZ"), QStringLiteral("PARAM")), QStringLiteral("valor cinco"));
    EXPECT_EQ(cli.RETORNA_PARAMETRO(QStringLiteral("ORBQZ"), QStringLiteral("NADA")), QString());
    // Cached: a change in the table is not seen until the cache closes.
    conn().execute(QStringLiteral("UPDATE CONFIG_NUVE SET VALOR = 'novo' WHERE DB = 5"));
    EXPECT_EQ(cli.RETORNA_PARAMETRO(QStringLiteral("ORBQZ"), QStringLiteral("PARAM")), QStringLiteral("valor cinco"));
    // Closing only empties the cache; the next request loads it again and finds the new value.
    cli.FECHA_CDS_PARAMETRO();
    EXPECT_EQ(cli.RETORNA_PARAMETRO(QStringLiteral("ORBQZ"), QStringLiteral("PARAM")), QStringLiteral("novo"));
    EXPECT_EQ(cli.RETORNA_PARAMETRO(QStringLiteral("orbqz"), QStringLiteral("PARAM")), QString()); // exact key
}

TEST_F(CadCliTest, GetCampoAndSetCampo)
{
    setVersion(19000);
    TCadCli cli(&conn(), 1);
    EXPECT_EQ(cli.GetCampo(QStringLiteral("CHAVE")), QStringLiteral("K1"));
    // The message is compared in full, so a change to its wording or to its line break fails here.
    try {
        cli.GetCampo(QStringLiteral("NAO_EXISTE"));
        FAIL() << "no error";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromStdString(e.what()),
                  QStringLiteral("Campo: NAO_EXISTE não encontrado na tabela cadcli.\r\n"
                                 "Por favor atualizar o sistema ou entra em contato com o nosso suporte"));
    }

    // The cached lock value follows what was written.
    EXPECT_EQ(cli.TRAVA(), QStringLiteral("31/01/2025"));
    // Writes the table and the cached value together, which the next two checks look at
    // separately.
    cli.setTRAVA(QStringLiteral("28/02/2025"));
    EXPECT_EQ(cli.TRAVA(), QStringLiteral("28/02/2025"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT TRAVA FROM CADCLI WHERE DB = 1")).toString(),
              QStringLiteral("28/02/2025"));
    // Client 5 began with TRAVA NULL. If the update lacked its client filter, the new date would
    // appear here.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral(
                      "SELECT TRAVA FROM CADCLI WHERE DB = 5 /* todos os clientes: a linha do outro cliente */"))
                  .toString(),
              QString()); // other client untouched

    // A value with a quote is stored as it is; an empty one is NULL.
    cli.SetCampo(QStringLiteral("TRAVADIARIO"), QStringLiteral("x' OR '1'='1"));
    // Pasted into the statement, the first quote would end the literal. Getting the same text back
    // shows it was handled as a value.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT TRAVADIARIO FROM CADCLI WHERE DB = 1")).toString(),
              QStringLiteral("x' OR '1'='1"));
    cli.SetCampo(QStringLiteral("TRAVADIARIO"), QString());
    // isNull is needed because toString() gives an empty string both for NULL and for an empty
    // text.
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT TRAVADIARIO FROM CADCLI WHERE DB = 1")).isNull());
    // An unknown column name never reaches the statement.
    EXPECT_THROW(cli.SetCampo(QStringLiteral("CHAVE = NULL, CLNT1"), QStringLiteral("x")), std::invalid_argument);
}

TEST_F(CadCliTest, ClosedConnectionAnswersEmpty)
{
    setVersion(19000);
    TCadCli cli(&conn(), -1);
    conn().disconnect();
    // Without this, a value still in the cache could answer in place of the closed connection.
    cli.FECHA_CDS_PARAMETRO();
    EXPECT_EQ(cli.RETORNA_PARAMETRO(QStringLiteral("ORBQZ"), QStringLiteral("PARAM")), QString());
    EXPECT_EQ(cli.GetCampo(QStringLiteral("CHAVE")), QString());
    EXPECT_EQ(cli.FiltraDB(QStringLiteral("A"), QStringLiteral("AND")), QString());
}

// Three clients under the same entity code, each its own entity type: each
// client reads its own entity's type, whichever row comes first.
TEST_F(CadCliTest, EachClientReadsTheTypeOfItsOwnEntity)
{
    setVersion(19000);
    // All three clients have entity code 1, so the code alone does not tell the types apart: the
    // first row inserted, with type 30, belongs to client 7. The lookup needs the client number as
    // well. The columns are added by hand here because the data goes in before any TCadCli exists.
    conn().executeScript(QStringLiteral(R"(
        ALTER TABLE CADCLI ADD EMPRESA INTEGER;
        ALTER TABLE TABEMPRESA ADD TIPO INTEGER;
        INSERT INTO CADCLI (DB, CLNT1, MEXER, EST) VALUES (7, 'AUTARQUIA DE SETE', '2025', 'QZ');
        INSERT INTO TABEMPRESA (EMPRESA, DB, TIPO) VALUES (1, 7, 30);
        INSERT INTO TABEMPRESA (EMPRESA, DB, TIPO) VALUES (1, 1, 10);
        INSERT INTO TABEMPRESA (EMPRESA, DB, TIPO) VALUES (1, 5, 20);
        UPDATE CADCLI SET EMPRESA = 1;
    )"));
    for (const auto &[cliente, tipo] : {std::pair{1, "10"}, std::pair{5, "20"}, std::pair{7, "30"}}) {
        TCadCli cli(&conn(), cliente);
        EXPECT_EQ(cli.EmpresaTipo(), QString::fromLatin1(tipo)) << cliente;
    }
}

// Started for no client on a database of one, the context works for that
// row's number: its filter, its session value and what it reads.
TEST_F(CadCliTest, WithoutAClientTheDatabasesOnlyClientIsTheOne)
{
    setVersion(19000);
    // Leaves client 5 alone in the table, which is what lets -1 be resolved to a number.
    conn().execute(QStringLiteral("DELETE FROM CADCLI WHERE DB = 1"));
    TCadCli cli(&conn(), -1);
    EXPECT_EQ(cli.GetDB(), 5);
    EXPECT_EQ(cli.FiltraDB(QString(), QStringLiteral("WHERE")), QStringLiteral("  WHERE DB = 5 "));
    EXPECT_EQ(sessionDb(), QStringLiteral("5"));
    EXPECT_EQ(cli.CLNT1(), QStringLiteral("CÂMARA MUNICIPAL DE CINCO"));
    // The connection is told the number that was found, not the -1 that was asked for.
    EXPECT_EQ(conn().client(), 5);
    // With a second client the number is not known.
    conn().execute(QStringLiteral("INSERT INTO CADCLI (DB, CLNT1) VALUES (1, 'OUTRO') /* todos os clientes: teste */"));
    // The clients are looked at again on each refresh, so the 5 found earlier is not kept.
    cli.refreshConnection(-1);
    EXPECT_EQ(cli.GetDB(), -1);
}
