#include "TestDatabase.h"

#include "platform/db/ClientScope.h"

#include <gtest/gtest.h>

using namespace orb;
using namespace orb::db;
using orb::test::TestDatabase;

namespace {

const QSet<QString> kClientes = {QStringLiteral("PT_CADPAT"), QStringLiteral("PT_MOVBEM"),
                                 QStringLiteral("CADOBRA"),   QStringLiteral("ORBQZ_ORDENADOR"),
                                 QStringLiteral("DESFOR"),    QStringLiteral("CADCLI")};

struct Caso {
    const char *nome;
    const char *sql;
    const char *soltas; // the client tables left unlimited, comma-separated
};

// Each shape the check must see through, and the forms that limit a table.
const Caso kCasos[] = {
    {"um filtro", "SELECT * FROM PT_CADPAT WHERE DB = 1", ""},
    {"sem filtro", "SELECT * FROM PT_CADPAT WHERE EMPRESA = 1", "PT_CADPAT"},
    {"alias e parametro", "SELECT P.X FROM PT_CADPAT P WHERE P.EMPRESA = :E AND P.DB = :DB", ""},
    {"parametro a esquerda", "SELECT P.X FROM PT_CADPAT P WHERE :DB = P.DB", ""},
    {"contexto da sessao",
     "SELECT * FROM PT_CADPAT P WHERE P.DB = CAST(RDB$GET_CONTEXT('USER_SESSION', '_DB') AS INTEGER)", ""},
    {"juncao com uma tabela solta", "SELECT * FROM PT_MOVBEM M JOIN PT_CADPAT P ON P.CODIGO = M.CODIGO WHERE M.DB = 1",
     "PT_CADPAT"},
    {"juncao ligada pelo DB",
     "SELECT * FROM PT_MOVBEM M JOIN PT_CADPAT P ON P.CODIGO = M.CODIGO AND P.DB = M.DB WHERE M.DB = 1", ""},
    {"ligacao em cadeia, ao contrario", "SELECT * FROM PT_MOVBEM M, PT_CADPAT P WHERE M.DB = P.DB AND P.DB = 2", ""},
    {"duas tabelas ligadas entre si, nenhuma limitada", "SELECT * FROM PT_MOVBEM M JOIN PT_CADPAT P ON P.DB = M.DB",
     "PT_MOVBEM,PT_CADPAT"},
    {"DB sem alias com duas tabelas de cliente e so uma coluna", "SELECT * FROM PT_MOVBEM, PT_CADPAT WHERE DB = 1",
     "PT_MOVBEM,PT_CADPAT"},
    {"DB sem alias com uma tabela de cliente e outra nao",
     "SELECT * FROM PT_MOVBEM M JOIN TABELA_LIVRE L ON L.X = M.X WHERE DB = 1", ""},
    {"sub-select solto",
     "SELECT * FROM PT_CADPAT P WHERE P.DB = 1 AND EXISTS (SELECT 1 FROM CADOBRA O WHERE O.SEQUENCIAL = P.OBRA)",
     "CADOBRA"},
    {"sub-select ligado ao de fora",
     "SELECT * FROM PT_CADPAT P WHERE P.DB = 1 AND EXISTS (SELECT 1 FROM CADOBRA O WHERE O.SEQUENCIAL = P.OBRA AND "
     "O.DB = P.DB)",
     ""},
    {"sub-select nao limita o de fora",
     "SELECT * FROM PT_CADPAT P WHERE EXISTS (SELECT 1 FROM CADOBRA O WHERE O.DB = 1 AND P.DB = 1)", "PT_CADPAT"},
    {"sub-select na lista",
     "SELECT P.X, (SELECT FIRST 1 D.NOME FROM DESFOR D WHERE D.CODIF = P.FORN) AS NOME FROM PT_CADPAT P WHERE P.DB = 1",
     "DESFOR"},
    {"sub-select de valor do primeiro cliente", "SELECT (SELECT FIRST 1 CADCLI.MEXER FROM CADCLI) FROM RDB$DATABASE",
     "CADCLI"},
    {"derivada", "SELECT * FROM (SELECT X FROM PT_CADPAT WHERE DB = 3) Q WHERE Q.X > 0", ""},
    {"uniao: cada parte por si",
     "SELECT X FROM PT_CADPAT WHERE DB = 1 UNION ALL SELECT X FROM PT_MOVBEM WHERE EMPRESA = 1", "PT_MOVBEM"},
    {"with", "WITH Q AS (SELECT X FROM PT_CADPAT WHERE DB = 1) SELECT * FROM Q JOIN PT_MOVBEM M ON M.X = Q.X",
     "PT_MOVBEM"},
    {"update sem filtro", "UPDATE ORBQZ_ORDENADOR SET UNIDADE = NULL WHERE UNIDADE = ''", "ORBQZ_ORDENADOR"},
    {"update que escreve DB nao se limita por isso", "UPDATE ORBQZ_ORDENADOR SET DB = 1 WHERE UNIDADE = ''",
     "ORBQZ_ORDENADOR"},
    {"update limitado", "UPDATE ORBQZ_ORDENADOR O SET O.UNIDADE = NULL WHERE O.UNIDADE = '' AND O.DB = :DB", ""},
    {"delete sem filtro", "DELETE FROM PT_MOVBEM WHERE CODIGO = :C", "PT_MOVBEM"},
    {"delete limitado", "DELETE FROM PT_MOVBEM WHERE CODIGO = :C AND DB = :DB", ""},
    {"insert sem DB", "INSERT INTO CADOBRA (SEQUENCIAL, NOME) VALUES (1, 'X')", "CADOBRA"},
    {"insert de valores padrao", "INSERT INTO CADOBRA DEFAULT VALUES", "CADOBRA"},
    {"insert com DB", "INSERT INTO CADOBRA (SEQUENCIAL, NOME, DB) VALUES (1, 'X', :DB)", ""},
    {"insert select: o que le tambem conta",
     "INSERT INTO CADOBRA (SEQUENCIAL, DB) SELECT P.CODIGO, P.DB FROM PT_CADPAT P", "PT_CADPAT"},
    {"update or insert casando sem DB",
     "UPDATE OR INSERT INTO CADOBRA (SEQUENCIAL, NOME, DB) VALUES (1, 'X', 2) MATCHING (SEQUENCIAL)", "CADOBRA"},
    {"update or insert casando com DB",
     "UPDATE OR INSERT INTO CADOBRA (SEQUENCIAL, NOME, DB) VALUES (1, 'X', 2) MATCHING (SEQUENCIAL, DB)", ""},
    {"tabela que nao e de cliente", "SELECT * FROM TABELA_LIVRE WHERE X = 1", ""},
    {"coluna que termina em DB nao e o DB", "SELECT * FROM PT_CADPAT P WHERE P.CODDB = 1", "PT_CADPAT"},
    {"comparacao que nao e igualdade", "SELECT * FROM PT_CADPAT P WHERE P.DB >= 1", "PT_CADPAT"},
    {"texto e comentario nao contam", "SELECT 'FROM CADOBRA' FROM PT_CADPAT P /* P.DB = 1 */ WHERE P.X = 'DB = 1'",
     "PT_CADPAT"},
    {"marcada entre clientes", "SELECT COUNT(*) FROM CADCLI /* todos os clientes: quantos clientes a base tem */", ""},
    {"procedimento selecionavel", "SELECT * FROM PEGA_NUMERO(:X) Z", ""},
    {"fragmento ligado ao de fora",
     " (exists (select z.vingrupo from CADOBRA z where z.vingrupo = O.vingrupo and z.DB = O.DB)) ", ""},
    {"fragmento solto", " (exists (select z.vingrupo from CADOBRA z where z.vingrupo = O.vingrupo)) ", "CADOBRA"},
    {"extract e substring nao abrem clausulas",
     "SELECT * FROM PT_MOVBEM M WHERE EXTRACT(MONTH FROM M.DATA) = 3 AND SUBSTRING(M.X FROM 1 FOR 2) = 'A' AND M.DB = "
     "1",
     ""},
    {"case na condicao nao a encerra",
     "SELECT * FROM PT_MOVBEM M WHERE CASE WHEN M.X = 1 THEN M.Y ELSE M.Z END = :V AND M.DB = 1", ""},
    {"is not distinct from",
     "SELECT * FROM PT_MOVBEM M JOIN PT_CADPAT P ON P.DB IS NOT DISTINCT FROM M.DB WHERE M.DB = 1", ""},
    {"left join e order by",
     "SELECT * FROM PT_MOVBEM M LEFT JOIN PT_CADPAT P ON P.CODIGO = M.CODIGO AND P.DB = M.DB "
     "WHERE M.DB = 1 ORDER BY M.DATA",
     ""},
};

TEST(ClientScope, EachShapeOfStatementIsReadForItsUnlimitedClientTables)
{
    for (const Caso &c : kCasos) {
        SCOPED_TRACE(c.nome);
        const ClientScopeReport r = checkClientScope(QString::fromUtf8(c.sql), kClientes);
        const QString esperado = QString::fromLatin1(c.soltas);
        EXPECT_EQ(r.tables.join(u',').toStdString(), esperado.toStdString()) << c.sql;
    }
}

TEST(ClientScope, ACrossingMarkNeedsItsReasonAndIsCounted)
{
    const auto marcada = checkClientScope(
        QStringLiteral("SELECT COUNT(*) FROM CADCLI -- todos os clientes: quantos clientes a base tem\n"), kClientes);
    EXPECT_TRUE(marcada.crossing);
    EXPECT_TRUE(marcada.tables.isEmpty());
    EXPECT_EQ(marcada.reason.toStdString(), "quantos clientes a base tem");

    const auto semMotivo =
        checkClientScope(QStringLiteral("SELECT COUNT(*) FROM CADCLI /* todos os clientes: */"), kClientes);
    EXPECT_FALSE(semMotivo.crossing);
    EXPECT_EQ(semMotivo.tables.join(u',').toStdString(), "CADCLI");
}

// The database layer reads every statement it prepares for a client, with
// the database's own list of client tables, and a statement built in pieces
// is read whole. Working for no client (a database of one), nothing is read.
TEST(ClientScope, TheDatabaseLayerReportsEachUnlimitedStatementItPreparesForAClient)
{
    TestDatabase db;
    auto &c = db.conn();
    c.execute(QStringLiteral("CREATE TABLE BENS (DB INTEGER, CODIGO INTEGER, VALOR NUMERIC(15,2))"));
    c.execute(QStringLiteral("CREATE TABLE LIVRE (CODIGO INTEGER)"));
    std::vector<ClientScopeReport> vistos;
    auto anterior = setClientScopeHandler([&](const ClientScopeReport &r) { vistos.push_back(r); });
    EXPECT_EQ(c.client(), -1);
    const QString antesDoCliente = QStringLiteral("SELECT * FROM BENS WHERE CODIGO = 9");
    c.query(antesDoCliente);
    EXPECT_TRUE(vistos.empty());
    c.setClient(2);
    // Prepared before the client was known, it is read when used for one.
    c.query(antesDoCliente);
    const QString base = QStringLiteral("SELECT SUM(B.VALOR) FROM BENS B JOIN LIVRE L ON L.CODIGO = B.CODIGO");
    const QString filtro = QStringLiteral(" WHERE B.DB = %1").arg(2);
    c.query(base + filtro);
    c.query(QStringLiteral("SELECT * FROM LIVRE"));
    c.query(base);
    c.execute(QStringLiteral("DELETE FROM BENS WHERE CODIGO = 1"));
    c.query(QStringLiteral("SELECT COUNT(*) FROM BENS /* todos os clientes: o teste conta todos */"));
    // A table given its DB later is a client table from then on.
    c.execute(QStringLiteral("ALTER TABLE LIVRE ADD DB INTEGER"));
    c.query(QStringLiteral("SELECT * FROM LIVRE WHERE CODIGO = 2"));
    setClientScopeHandler(anterior);
    ASSERT_EQ(vistos.size(), 4u);
    EXPECT_EQ(vistos[0].sql.toStdString(), antesDoCliente.toStdString());
    EXPECT_EQ(vistos[1].sql.toStdString(), base.toStdString());
    EXPECT_EQ(vistos[1].tables.join(u',').toStdString(), "BENS");
    EXPECT_EQ(vistos[2].tables.join(u',').toStdString(), "BENS");
    EXPECT_EQ(vistos[3].tables.join(u',').toStdString(), "LIVRE");
}

} // namespace

namespace {

// The session's context lives with the attachment: the handler that sets it
// runs after every attach, a new one after a disconnect too.
TEST(ClientScope, TheAfterConnectHandlerRunsOnEveryAttach)
{
    TestDatabase db;
    auto &c = db.conn();
    int vezes = 0;
    c.setAfterConnect([&](Connection &x) {
        ++vezes;
        x.scalar(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', '_DB', '7') FROM RDB$DATABASE"));
    });
    c.disconnect();
    c.connect();
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') FROM RDB$DATABASE")).toString(),
              QStringLiteral("7"));
    c.disconnect();
    c.connect();
    EXPECT_EQ(vezes, 2);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') FROM RDB$DATABASE")).toString(),
              QStringLiteral("7"));
}

} // namespace
