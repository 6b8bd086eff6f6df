/*
 * Checks a reader of SQL text that names the client tables a statement leaves unlimited by their
 * DB column, and two helpers that write such a condition into a statement. The first tests pass
 * strings to free functions with a fixed set of client tables, and what the two helpers write is
 * read back by the same checker. Later tests run statements on a real connection, where the list
 * of client tables comes from the database and reports arrive through an installed handler. That
 * handler is set by a free function and outlives a test's locals, so these tests put the previous
 * one back before they assert on what was collected. The last test covers the callback that sets
 * up a session after each attach.
 */
#include "TestDatabase.h"

#include "platform/db/ClientScope.h"

#include <gtest/gtest.h>

using namespace orb;
using namespace orb::db;
using orb::test::TestDatabase;

namespace {

// In the tests that use no database this set alone decides what is a client table. TABELA_LIVRE,
// PEGA_NUMERO and RDB$DATABASE appear in the statements but not here, so the rows expect no report
// for them; adding one would turn rows such as "tabela que nao e de cliente" around. Views are
// listed beside tables because they are judged the same way.
const QSet<QString> kClientes = {
    QStringLiteral("PT_CADPAT"),       QStringLiteral("PT_MOVBEM"), QStringLiteral("CADOBRA"),
    QStringLiteral("ORBQZ_ORDENADOR"), QStringLiteral("DESFOR"),    QStringLiteral("CADCLI"),
    QStringLiteral("LANCTO"),          QStringLiteral("VIEWLIQ"),   QStringLiteral("VIEWVAPAG"),
    QStringLiteral("CONDIA_ORB"),      QStringLiteral("CONPLA_ORB")};

// One row of the table shared by two tests: the shape test reads the whole text, and the cutting
// test reads it again at each length. A new row therefore has to survive being cut anywhere, not
// just give the right tables when whole.
struct Caso {
    const char *nome;
    // May be a bare fragment instead of a statement. In " (exists (select ... from CADOBRA z where
    // ... z.DB = O.DB)) " the alias O belongs to a query outside the text, and the row expects the
    // link to it to limit CADOBRA.
    const char *sql;
    // Compared as one joined string, so order counts: FROM PT_MOVBEM M JOIN PT_CADPAT P is
    // expected as "PT_MOVBEM,PT_CADPAT", and an INSERT ... SELECT names its target before the
    // table it reads. A name is not repeated: the WITH rows that mention LANCTO twice expect it
    // once. An unknown alias takes a place in the same list, as in "DESFOR,Z (apelido
    // desconhecido)". Empty means nothing is left unlimited.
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
    {"insert select: o que le tambem conta, e o DB que escreve vem dele",
     "INSERT INTO CADOBRA (SEQUENCIAL, DB) SELECT P.CODIGO, P.DB FROM PT_CADPAT P", "CADOBRA,PT_CADPAT"},
    {"insert select do DB de uma tabela limitada",
     "INSERT INTO CADOBRA (SEQUENCIAL, DB) SELECT P.CODIGO, P.DB FROM PT_CADPAT P WHERE P.DB = :DB", ""},
    {"insert que escreve DB nulo", "INSERT INTO CADOBRA (SEQUENCIAL, DB) VALUES (1, NULL)", "CADOBRA"},
    {"insert que escreve DB calculado", "INSERT INTO CADOBRA (SEQUENCIAL, DB) VALUES (1, :A + 1)", "CADOBRA"},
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
    // Shapes that limit nothing, as the engine reads them.
    {"ou ao lado", "SELECT * FROM DESFOR WHERE DB = 2 OR CODIF > 0", "DESFOR"},
    {"ou antes do e", "SELECT * FROM DESFOR WHERE A = 1 OR B = 2 AND DB = :DB_CLIENTE", "DESFOR"},
    {"ou entre parenteses junto", "SELECT * FROM DESFOR WHERE (DB = 2 OR CODIF > 0) AND CODIF < 9", "DESFOR"},
    {"negacao", "SELECT * FROM DESFOR WHERE NOT (DB = 2)", "DESFOR"},
    {"negacao sem parenteses", "SELECT * FROM DESFOR WHERE NOT DB = 2", "DESFOR"},
    {"aritmetica do lado do valor", "SELECT * FROM DESFOR WHERE DB = 0 + DB", "DESFOR"},
    {"aritmetica do lado da coluna", "SELECT * FROM DESFOR X WHERE X.CODIF - X.DB = 0", "DESFOR"},
    {"case em volta", "SELECT * FROM DESFOR WHERE CASE WHEN DB = 2 THEN 1 ELSE 1 END = 1", "DESFOR"},
    {"ou na juncao", "SELECT * FROM PT_CADPAT P JOIN DESFOR D ON D.CODIF = P.F OR D.DB = P.DB WHERE P.DB = 2",
     "DESFOR"},
    {"derivada cujo DB nao e o cliente",
     "SELECT * FROM (SELECT 1 AS DB FROM RDB$DATABASE UNION SELECT 3 FROM RDB$DATABASE) D "
     "JOIN DESFOR F ON F.DB = D.DB",
     "DESFOR"},
    {"procedimento cujo DB nao e o cliente", "SELECT * FROM PEGA_NUMERO(1) D JOIN DESFOR F ON F.DB = D.DB", "DESFOR"},
    {"with que esconde a tabela", "WITH LANCTO AS (SELECT * FROM LANCTO) SELECT * FROM LANCTO", "LANCTO"},
    {"with que esconde a tabela, mesmo limitado",
     "WITH LANCTO AS (SELECT * FROM LANCTO WHERE DB = 2) SELECT * FROM LANCTO L WHERE L.X = 1", "LANCTO"},
    {"visao com DB", "SELECT * FROM VIEWLIQ WHERE PKEMP = 1", "VIEWLIQ"},
    {"visao ligada sem DB", "SELECT * FROM DESFOR D JOIN VIEWVAPAG V ON V.PKEMP = D.X WHERE D.DB = 2", "VIEWVAPAG"},
    {"marca num sub-select isenta so ele",
     "SELECT (SELECT COUNT(*) FROM CADCLI /* todos os clientes: a contagem */) FROM DESFOR", "DESFOR"},
    {"marca do de fora nao isenta o sub-select",
     "SELECT * FROM CADCLI /* todos os clientes: a lista */ WHERE EXISTS (SELECT 1 FROM DESFOR D WHERE D.CODIF = 1)",
     "DESFOR"},
    {"execute block", "EXECUTE BLOCK AS BEGIN DELETE FROM DESFOR WHERE CODIF = 1; END", "DESFOR"},
    {"execute block com for select",
     "EXECUTE BLOCK RETURNS (C INTEGER) AS BEGIN FOR SELECT CODIF FROM DESFOR WHERE CODIF > 0 INTO :C DO SUSPEND; END",
     "DESFOR"},
    {"execute block com sub-select numa atribuicao",
     "EXECUTE BLOCK RETURNS (C INTEGER) AS BEGIN C = (SELECT COUNT(*) FROM PT_MOVBEM); SUSPEND; END", "PT_MOVBEM"},
    {"in de varios valores", "SELECT * FROM DESFOR WHERE DB IN (1, 2)", "DESFOR"},
    {"between de valores diferentes", "SELECT * FROM DESFOR WHERE DB BETWEEN 1 AND 3", "DESFOR"},
    {"in de um sub-select", "SELECT * FROM DESFOR WHERE DB IN (SELECT DB FROM CADCLI WHERE DB = 2)", "DESFOR"},
    {"apelido desconhecido", "SELECT * FROM DESFOR D WHERE Z.DB = 2", "DESFOR,Z (apelido desconhecido)"},
    {"juncao entre parenteses",
     "SELECT * FROM (PT_CADPAT P JOIN PT_MOVBEM M ON M.C = P.C AND M.DB = P.DB) JOIN DESFOR D ON D.X = P.X "
     "WHERE P.DB = 2",
     "DESFOR"},
    // Shapes that limit, however they are written.
    {"in de um valor", "SELECT * FROM DESFOR WHERE DB IN (2)", ""},
    {"between do mesmo valor", "SELECT * FROM DESFOR WHERE DB BETWEEN 2 AND 2", ""},
    {"DB entre aspas", "SELECT * FROM DESFOR WHERE \"DB\" = 1", ""},
    {"DB entre parenteses", "SELECT * FROM DESFOR WHERE (DB) = 1", ""},
    {"apelido e DB entre parenteses", "SELECT * FROM DESFOR F WHERE (F.DB) = (1)", ""},
    {"filtro de fora numa derivada", "SELECT * FROM (SELECT * FROM DESFOR) F WHERE F.DB = 2", ""},
    {"filtro de fora numa derivada que passa o DB da tabela",
     "SELECT F.X FROM (SELECT D.X, D.DB FROM DESFOR D) F WHERE F.DB = 2", ""},
    {"filtro de fora numa derivada cujo DB e outro",
     "SELECT F.X FROM (SELECT D.X, 2 AS DB FROM DESFOR D) F WHERE F.DB = 2", "DESFOR"},
    {"derivada limitada por dentro ligada a outra tabela",
     "SELECT * FROM (SELECT * FROM DESFOR WHERE DB = 2) D JOIN PT_CADPAT P ON P.DB = D.DB", ""},
    {"ou entre parenteses e o cliente ao lado", "SELECT * FROM DESFOR WHERE (CODIF = 1 OR CODIF = 2) AND DB = 2", ""},
    {"condicao toda entre parenteses", "SELECT * FROM DESFOR WHERE ((DB = 2) AND (CODIF = 1 OR CODIF = 3))", ""},
    {"visao limitada", "SELECT * FROM VIEWLIQ V WHERE V.DB = :DB", ""},
    {"marca num sub-select e o de fora limitado",
     "SELECT (SELECT COUNT(*) FROM CADCLI /* todos os clientes: a contagem */) FROM DESFOR WHERE DB = 2", ""},
    {"execute block limitado pelo seu parametro",
     "EXECUTE BLOCK (D INTEGER = :DB) AS BEGIN DELETE FROM DESFOR WHERE CODIF = 1 AND DB = :D; END", ""},
    {"with que nao esconde tabela, limitado por dentro",
     "WITH Q AS (SELECT * FROM LANCTO WHERE DB = 2) SELECT * FROM Q JOIN DESFOR D ON D.DB = Q.DB", ""},
    {"derivadas limitadas por dentro numa uniao",
     "SELECT 1 AS GRUPO, M.BALCO, CAST(SUM(M.DEBIT) AS NUMERIC(14,2)) AS DEBIT FROM (SELECT CASE WHEN C.IE < 32 THEN "
     "EXTRACT(MONTH FROM C.DATAE) WHEN C.IE IN (32, 33) THEN 13 ELSE 0 END AS MOVIMENTO, C.BALCO, C.DEBIT FROM "
     "CONDIA_ORB C WHERE C.BALCO STARTING WITH :CONTA AND C.UG = :EMPRESA AND C.DB = 1 ) M LEFT JOIN CONPLA_ORB P ON "
     "P.BALCO = M.BALCO AND P.DB = 1 GROUP BY M.BALCO UNION ALL SELECT 2 AS GRUPO, NULL, CAST(SUM(M.DEBIT) AS "
     "NUMERIC(14,2)) FROM (SELECT C.BALCO, C.DEBIT FROM CONDIA_ORB C WHERE C.UG = :EMPRESA AND C.DB = 1 ) M HAVING "
     "COUNT(*) > 0 ORDER BY 1, 2",
     ""},
    {"with lock depois do filtro", "SELECT CODIF FROM DESFOR WHERE CODIF = :C AND DB = 1 WITH LOCK", ""},
    {"left join e order by",
     "SELECT * FROM PT_MOVBEM M LEFT JOIN PT_CADPAT P ON P.CODIGO = M.CODIGO AND P.DB = M.DB "
     "WHERE M.DB = 1 ORDER BY M.DATA",
     ""},
};

// A limit starts at a comparison with a value and spreads along equalities between DB columns.
// With P.DB = M.DB and M.DB = 1, M is limited by the 1 and P through M, so nothing is reported;
// with P.DB = M.DB alone there is no value to start from and both tables are. A sub-select may
// take its limit from the query around it, but a condition inside a sub-select does not limit the
// outer table.
TEST(ClientScope, EachShapeOfStatementIsReadForItsUnlimitedClientTables)
{
    // The rows that must be reported hold conditions that mention DB yet let other clients' rows
    // through. In A = 1 OR B = 2 AND DB = :DB_CLIENTE, AND binds tighter than OR, so a row with A
    // = 1 passes whatever its DB. DB = 0 + DB is true for any row whose DB is not null. DB IN (2)
    // and DB BETWEEN 2 AND 2 admit a single value and count as a limit, while IN (1, 2) does not.
    for (const Caso &c : kCasos) {
        SCOPED_TRACE(c.nome);
        // Called without a client number, so the shape is judged and not the value: the rows use
        // 1, 2 and 3 freely, and DB = 3 limits as well as DB = 1.
        const ClientScopeReport r = checkClientScope(QString::fromUtf8(c.sql), kClientes);
        const QString esperado = QString::fromLatin1(c.soltas);
        // A non-fatal check, so one wrong row does not hide those after it. The conversion to
        // std::string lets GoogleTest print both lists as readable text.
        EXPECT_EQ(r.tables.join(u',').toStdString(), esperado.toStdString()) << c.sql;
    }
}

// Working for a client, a number written for it or compared with its DB
// must be its number; a parameter is named, to be judged when bound.
TEST(ClientScope, ValuesOfDbAreJudgedAgainstTheClient)
{
    const struct {
        const char *sql;
        // A table compared with another client's number counts as unlimited: for client 2, DB = 7
        // puts DESFOR here as well as in the list of values.
        const char *soltas;
        // Written as table, column and number, with the sign kept, as in "DESFOR.DB = -1". A
        // quoted '2' is taken as the number 2 and gives no entry.
        const char *valores;
        // Parameter names without their colon. The name itself is free, ENTIDADE as well as DB,
        // because it is the place beside DB that makes it matter. Such a table is not listed as
        // unlimited; the verdict waits for the bound value.
        const char *parametros;
    } casos[] = {
        {"SELECT * FROM DESFOR WHERE DB = 2", "", "", ""},
        {"SELECT * FROM DESFOR WHERE DB = 7", "DESFOR", "DESFOR.DB = 7", ""},
        {"SELECT * FROM DESFOR WHERE DB = '2'", "", "", ""},
        {"SELECT * FROM DESFOR WHERE DB IN (-1)", "DESFOR", "DESFOR.DB = -1", ""},
        {"SELECT * FROM DESFOR WHERE DB = :ENTIDADE", "", "", "ENTIDADE"},
        {"INSERT INTO CADOBRA (SEQUENCIAL, DB) VALUES (1, 2)", "", "", ""},
        {"INSERT INTO CADOBRA (SEQUENCIAL, DB) VALUES (1, -1)", "CADOBRA", "CADOBRA.DB = -1", ""},
        {"INSERT INTO CADOBRA (DB, SEQUENCIAL) VALUES (:DB, 1)", "", "", "DB"},
        {"UPDATE OR INSERT INTO CADOBRA (SEQUENCIAL, DB) VALUES (1, 3) MATCHING (SEQUENCIAL, DB)", "CADOBRA",
         "CADOBRA.DB = 3", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.sql);
        // The third argument is the client worked for. It is what turns DB = 7 from an accepted
        // limit into a finding.
        const ClientScopeReport r = checkClientScope(QString::fromUtf8(c.sql), kClientes, 2);
        EXPECT_EQ(r.tables.join(u',').toStdString(), c.soltas);
        EXPECT_EQ(r.values.join(u',').toStdString(), c.valores);
        EXPECT_EQ(r.params.join(u',').toStdString(), c.parametros);
    }
    // The second half of the judgement on parameters: the names a report gave in its params are
    // matched by position with the values bound to them.
    const QStringList nomes = {QStringLiteral("ENTIDADE")};
    // The bound 2 equals the client 2, so there is nothing to report.
    EXPECT_FALSE(checkBoundClient(QString(), nomes, {Value(2)}, 2).findings());
    EXPECT_EQ(checkBoundClient(QString(), nomes, {Value(7)}, 2).values, QStringList{QStringLiteral(":ENTIDADE = 7")});
    // A null is reported and not skipped: it is not equal to any client, and written into DB it
    // would leave a row belonging to none.
    EXPECT_EQ(checkBoundClient(QString(), nomes, {Value()}, 2).values, QStringList{QStringLiteral(":ENTIDADE = NULL")});
}

// A statement cut anywhere (an unclosed parenthesis, a clause without its
// end) is read to its end without failing, and names what it names.
TEST(ClientScope, EveryCutOfAStatementIsReadWithoutFailing)
{
    // The cost grows with the square of the text: a statement of 300 characters is read 301 times,
    // and each reading goes over the text kept so far.
    for (const Caso &c : kCasos) {
        const QString sql = QString::fromUtf8(c.sql);
        // The bound is inclusive, so both the empty text and the whole statement are read.
        for (qsizetype n = 0; n <= sql.size(); ++n) {
            // What the cut text leaves unlimited is not asserted, because it changes along the
            // way: "SELECT * FROM PT_CADPAT " has not reached its WHERE yet and limits nothing. An
            // exception fails the test, and a reader that stops advancing at the end of the text
            // would hang it.
            const ClientScopeReport r = checkClientScope(sql.left(n), kClientes, 2);
            // The report carries the text exactly as it was given, neither trimmed nor rewritten,
            // so its length must equal that of the cut.
            EXPECT_EQ(r.sql.size(), n);
        }
    }
    // Texts broken at the points where a reader expects more. The first closes parentheses that
    // were never opened, which would take a plain depth count below zero; the others stop inside
    // an open parenthesis, in a derived table, a parameter list, a WITH, a VALUES and an IN.
    const char *cortes[] = {")))",
                            "((((",
                            "SELECT * FROM (SELECT",
                            "EXECUTE BLOCK (",
                            "WITH Q AS (",
                            "UPDATE OR INSERT INTO DESFOR (DB) VALUES (",
                            "SELECT * FROM DESFOR WHERE DB IN ("};
    // Just the absence of an exception is asked for; the reports are dropped, and the text is
    // printed when one is thrown.
    for (const char *c : cortes)
        EXPECT_NO_THROW(checkClientScope(QString::fromLatin1(c), kClientes, 2)) << c;
}

// A client condition joined at the end of the text built so far limits the
// whole condition the text ends in: one holding an OR at its own level is
// bracketed; any other text gets the fragment as it stands.
TEST(ClientScope, AConditionJoinedAtTheEndBracketsTheConditionItJoins)
{
    // The brackets matter because AND binds tighter than OR. Without them P.A = 1 OR P.B = 2 AND
    // P.DB = 2 would read as P.A = 1 OR (P.B = 2 AND P.DB = 2), and rows with P.A = 1 would come
    // from any client. The condition to bracket is the one still open at the end of the text: an
    // OR in a string, a comment, a closed sub-select or a select list leaves the text alone.
    const struct {
        // The filter brings its own AND or WHERE; the function adds neither. The expected text
        // fixes spacing too: the closing bracket goes right after the last word of the condition,
        // before trailing blanks or comments. In "B = 2 -- nota\n" it must come before the "--",
        // since placed after it on that line it would be part of the comment.
        const char *nome, *antes, *filtro, *esperado;
        bool foraDeCondicao = false; // the text ends past its condition: the fragment limits nothing
    } casos[] = {
        {"OR antes", "SELECT * FROM PT_CADPAT P WHERE P.A = 1 OR P.B = 2", " AND P.DB = 2 ",
         "SELECT * FROM PT_CADPAT P WHERE ( P.A = 1 OR P.B = 2) AND P.DB = 2 "},
        {"AND e OR", "SELECT * FROM PT_CADPAT WHERE A = 1 AND B = 2 or C = 3 ", "AND DB = 2",
         "SELECT * FROM PT_CADPAT WHERE ( A = 1 AND B = 2 or C = 3) AND DB = 2"},
        {"sem OR", "SELECT * FROM PT_CADPAT P WHERE P.A = 1 AND P.B = 2", " AND P.DB = 2 ",
         "SELECT * FROM PT_CADPAT P WHERE P.A = 1 AND P.B = 2 AND P.DB = 2 "},
        {"OR entre parenteses", "SELECT * FROM PT_CADPAT P WHERE (P.A = 1 OR P.B = 2)", " AND P.DB = 2 ",
         "SELECT * FROM PT_CADPAT P WHERE (P.A = 1 OR P.B = 2) AND P.DB = 2 "},
        {"OR num texto e num comentario", "SELECT * FROM PT_CADPAT WHERE NOME = 'A OR B' /* OR A = 1 */",
         " AND DB = 2 ", "SELECT * FROM PT_CADPAT WHERE NOME = 'A OR B' /* OR A = 1 */ AND DB = 2 "},
        {"OR num sub-select fechado", "SELECT * FROM PT_CADPAT P WHERE P.X IN (SELECT X FROM T WHERE A = 1 OR B = 2)",
         " AND P.DB = 2 ",
         "SELECT * FROM PT_CADPAT P WHERE P.X IN (SELECT X FROM T WHERE A = 1 OR B = 2) AND P.DB = 2 "},
        {"sub-select aberto",
         "SELECT * FROM PT_CADPAT P WHERE P.DB = 2 AND P.X IN (SELECT O.X FROM CADOBRA O WHERE O.A = 1 OR O.B = 2",
         " AND O.DB = 2 ",
         "SELECT * FROM PT_CADPAT P WHERE P.DB = 2 AND P.X IN (SELECT O.X FROM CADOBRA O WHERE ( O.A = 1 OR O.B = 2) "
         "AND O.DB = 2 "},
        {"OR no ON", "SELECT * FROM TABELA_LIVRE M JOIN PT_CADPAT P ON P.C = M.C OR P.D = M.D", " AND P.DB = 2 ",
         "SELECT * FROM TABELA_LIVRE M JOIN PT_CADPAT P ON ( P.C = M.C OR P.D = M.D) AND P.DB = 2 "},
        {"ainda sem WHERE", "SELECT * FROM PT_CADPAT P", " WHERE P.DB = 2 ",
         "SELECT * FROM PT_CADPAT P WHERE P.DB = 2 "},
        {"OR fora de condicao", "SELECT A OR B FROM PT_CADPAT P", " WHERE P.DB = 2 ",
         "SELECT A OR B FROM PT_CADPAT P WHERE P.DB = 2 "},
        {"OR na parte anterior da uniao",
         "SELECT X FROM PT_MOVBEM WHERE DB = 2 AND (A = 1 OR B = 2) UNION SELECT X FROM PT_CADPAT WHERE A = 1",
         " AND DB = 2 ",
         "SELECT X FROM PT_MOVBEM WHERE DB = 2 AND (A = 1 OR B = 2) UNION SELECT X FROM PT_CADPAT WHERE A = 1 AND DB = "
         "2 "},
        {"DISTINCT FROM nao encerra a condicao", "SELECT * FROM PT_CADPAT WHERE A IS DISTINCT FROM B OR C = 1",
         " AND DB = 2", "SELECT * FROM PT_CADPAT WHERE ( A IS DISTINCT FROM B OR C = 1) AND DB = 2"},
        {"comentario de linha no fim", "SELECT * FROM PT_CADPAT WHERE A = 1 OR B = 2 -- nota\n", " AND DB = 2",
         "SELECT * FROM PT_CADPAT WHERE ( A = 1 OR B = 2) -- nota\n AND DB = 2"},
        {"WHERE num texto e num comentario antes", "SELECT * FROM PT_CADPAT /* where */ WHERE NOME = 'where' OR A = 1",
         " AND DB = 2", "SELECT * FROM PT_CADPAT /* where */ WHERE ( NOME = 'where' OR A = 1) AND DB = 2"},
        {"GROUP BY depois do OR", "SELECT A FROM PT_CADPAT WHERE A = 1 OR B = 2 GROUP BY A", " AND DB = 2",
         "SELECT A FROM PT_CADPAT WHERE A = 1 OR B = 2 GROUP BY A AND DB = 2", true},
        {"sem cliente", "SELECT * FROM PT_CADPAT WHERE A = 1 OR B = 2", "",
         "SELECT * FROM PT_CADPAT WHERE A = 1 OR B = 2"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The text built so far comes first and the fragment second.
        const QString r = joinCondition(QString::fromUtf8(c.antes), QString::fromUtf8(c.filtro));
        EXPECT_EQ(r.toStdString(), c.esperado);
        // An empty filter starts with the terminating zero and skips the reading back: that row is
        // expected to come out unchanged, with PT_CADPAT still unlimited. The row that ends in
        // GROUP BY is left out by its flag.
        if (*c.filtro && !c.foraDeCondicao) {
            QString inteira = r;
            // The row with an open sub-select is one parenthesis short, as a text still being
            // built would be. It holds two opening and one closing after the join, so one more is
            // added before it is read. One is enough for a single open level, and the count looks
            // at plain characters, so a row with parentheses inside a string or comment would
            // upset it.
            if (inteira.count(u'(') > inteira.count(u')'))
                inteira += u')';
            // Reading the result back checks the meaning apart from the exact text: with client 2,
            // the added DB = 2 must now limit the tables in it.
            EXPECT_TRUE(checkClientScope(inteira, kClientes, 2).tables.isEmpty()) << inteira.toStdString();
        }
    }
}

// The client condition set into a whole statement goes into each of its
// queries, each part of a UNION, before the clauses that follow a WHERE.
TEST(ClientScope, AConditionSetIntoAStatementLimitsEachOfItsQueries)
{
    // Unlike the joining at the end, an existing condition is bracketed here even without an OR:
    // WHERE A = 1 WITH LOCK becomes WHERE ( A = 1 ) AND DB = 2 WITH LOCK. Queries inside
    // parentheses are left as they are; the UNION within an IN (...) gets nothing, and the outer
    // WHERE around it gets the condition once.
    const struct {
        // The expected texts pin the blanks. A query with no WHERE gets a lower-case " where "
        // ahead of its next clause, and as the original blank stays, two blanks stand before it
        // when a clause follows and one when the text ends there.
        const char *nome, *sql, *esperado;
    } casos[] = {
        {"OR e ORDER BY", "SELECT A FROM PT_CADPAT WHERE A = 1 OR B = 2 ORDER BY A",
         "SELECT A FROM PT_CADPAT WHERE ( A = 1 OR B = 2 ) AND DB = 2 ORDER BY A"},
        {"uniao com OR em cada parte",
         "SELECT A FROM PT_CADPAT WHERE A = 1 OR B = 2 UNION ALL SELECT A FROM PT_MOVBEM WHERE C = 3 OR D = 4 ORDER BY "
         "1",
         "SELECT A FROM PT_CADPAT WHERE ( A = 1 OR B = 2 ) AND DB = 2 UNION ALL SELECT A FROM PT_MOVBEM WHERE ( C = 3 "
         "OR D = 4 ) AND DB = 2 ORDER BY 1"},
        {"uniao com uma parte sem WHERE", "SELECT A FROM PT_CADPAT UNION SELECT A FROM PT_MOVBEM WHERE C = 3",
         "SELECT A FROM PT_CADPAT  where DB = 2 UNION SELECT A FROM PT_MOVBEM WHERE ( C = 3) AND DB = 2 "},
        {"WHERE e uniao dentro de um sub-select",
         "SELECT A FROM PT_CADPAT WHERE A IN (SELECT X FROM T WHERE Y = 1 UNION SELECT Z FROM U) GROUP BY A",
         "SELECT A FROM PT_CADPAT WHERE ( A IN (SELECT X FROM T WHERE Y = 1 UNION SELECT Z FROM U) ) AND DB = 2 GROUP "
         "BY A"},
        {"WHERE num texto e num comentario", "SELECT A FROM PT_CADPAT /* where */ WHERE B = 'union where' ORDER BY A",
         "SELECT A FROM PT_CADPAT /* where */ WHERE ( B = 'union where' ) AND DB = 2 ORDER BY A"},
        {"sem WHERE, com GROUP BY e HAVING", "SELECT A, COUNT(*) FROM PT_CADPAT GROUP BY A HAVING COUNT(*) > 1",
         "SELECT A, COUNT(*) FROM PT_CADPAT  where DB = 2 GROUP BY A HAVING COUNT(*) > 1"},
        {"WITH LOCK", "SELECT A FROM PT_CADPAT WHERE A = 1 WITH LOCK",
         "SELECT A FROM PT_CADPAT WHERE ( A = 1 ) AND DB = 2 WITH LOCK"},
        {"sem WHERE", "SELECT A FROM PT_CADPAT", "SELECT A FROM PT_CADPAT where DB = 2 "},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The condition is given bare, since the function chooses between AND and WHERE for each
        // query. Its trailing blank is what separates it from the next clause: without it the
        // result would run together as DB = 2ORDER BY A. DB can go without an alias because each
        // outer query in these rows reads a single table.
        const QString r = conditionInEachQuery(QString::fromUtf8(c.sql), QStringLiteral("DB = 2 "));
        EXPECT_EQ(r.toStdString(), c.esperado);
        // In a UNION, one part missed by the rewriting would show here as its table still being
        // listed.
        EXPECT_TRUE(checkClientScope(r, kClientes, 2).tables.isEmpty()) << r.toStdString();
    }
}

// The mark is a comment in the SQL itself, in either comment form, and what follows its colon is
// the reason.
TEST(ClientScope, ACrossingMarkNeedsItsReasonAndIsCounted)
{
    // The line form ends at the newline, which must not become part of the reason.
    const auto marcada = checkClientScope(
        QStringLiteral("SELECT COUNT(*) FROM CADCLI -- todos os clientes: quantos clientes a base tem\n"), kClientes);
    // An accepted mark empties the list of tables but still raises this flag, so a deliberate
    // crossing can be told from a limited statement.
    EXPECT_TRUE(marcada.crossing);
    EXPECT_TRUE(marcada.tables.isEmpty());
    EXPECT_EQ(marcada.reason.toStdString(), "quantos clientes a base tem");

    const auto semMotivo =
        checkClientScope(QStringLiteral("SELECT COUNT(*) FROM CADCLI /* todos os clientes: */"), kClientes);
    // With nothing after the colon the mark has no effect, and CADCLI is reported as if the
    // comment were not there.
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
    // No set of names is passed in this test. BENS is a client table because it has a DB column,
    // and LIVRE is not one until the ALTER further down gives it that column.
    c.execute(QStringLiteral("CREATE TABLE BENS (DB INTEGER, CODIGO INTEGER, VALOR NUMERIC(15,2))"));
    c.execute(QStringLiteral("CREATE TABLE LIVRE (CODIGO INTEGER)"));
    std::vector<ClientScopeReport> vistos;
    // The handler holds a reference to a local vector, so it must not stay installed after the
    // test returns.
    auto anterior = setClientScopeHandler([&](const ClientScopeReport &r) { vistos.push_back(r); });
    // -1 stands for no client, the state of a connection before setClient.
    EXPECT_EQ(c.client(), -1);
    const QString antesDoCliente = QStringLiteral("SELECT * FROM BENS WHERE CODIGO = 9");
    // The same text is run before and after the client is set. It must be silent here and reported
    // the second time, so a prepared statement kept from the first run may not carry over an
    // unread state.
    c.query(antesDoCliente);
    EXPECT_TRUE(vistos.empty());
    c.setClient(2);
    // Prepared before the client was known, it is read when used for one.
    c.query(antesDoCliente);
    // LIVRE has no DB at this point, so when this text is run alone the report names BENS and not
    // both tables.
    const QString base = QStringLiteral("SELECT SUM(B.VALOR) FROM BENS B JOIN LIVRE L ON L.CODIGO = B.CODIGO");
    const QString filtro = QStringLiteral(" WHERE B.DB = %1").arg(2);
    // Limited once joined, so it adds no report; read in pieces, the first part would have been
    // one.
    c.query(base + filtro);
    c.query(QStringLiteral("SELECT * FROM LIVRE"));
    c.query(base);
    // Statements run through execute are read as well as those run through query.
    c.execute(QStringLiteral("DELETE FROM BENS WHERE CODIGO = 1"));
    // A crossing with a reason does not reach the handler: the count of four below leaves no room
    // for it.
    c.query(QStringLiteral("SELECT COUNT(*) FROM BENS /* todos os clientes: o teste conta todos */"));
    // A table given its DB later is a client table from then on.
    c.execute(QStringLiteral("ALTER TABLE LIVRE ADD DB INTEGER"));
    // Reading LIVRE gave no report a few lines up. The list of client tables must have been
    // renewed after the ALTER for this to give one.
    c.query(QStringLiteral("SELECT * FROM LIVRE WHERE CODIGO = 2"));
    // Put back before the assertions, because a failed ASSERT leaves the test at once and would
    // skip anything after it, with the handler still referring to the destroyed vector.
    setClientScopeHandler(anterior);
    // Four reports in the order the statements ran: the early text on its second run, the join
    // without its filter, the DELETE, and LIVRE after the ALTER. Fatal on a mismatch, as the lines
    // below index the vector.
    ASSERT_EQ(vistos.size(), 4u);
    EXPECT_EQ(vistos[0].sql.toStdString(), antesDoCliente.toStdString());
    EXPECT_EQ(vistos[1].sql.toStdString(), base.toStdString());
    EXPECT_EQ(vistos[1].tables.join(u',').toStdString(), "BENS");
    EXPECT_EQ(vistos[2].tables.join(u',').toStdString(), "BENS");
    EXPECT_EQ(vistos[3].tables.join(u',').toStdString(), "LIVRE");
}

// Views and selectable procedures that carry DB are client relations; a
// value bound for DB is compared with the client when the statement runs.
TEST(ClientScope, ViewsProceduresAndBoundValuesAreJudgedForTheConnectionsClient)
{
    TestDatabase db;
    auto &c = db.conn();
    // No rows are inserted beforehand: the reports depend on the text and the bound values, not on
    // what a query returns.
    c.execute(QStringLiteral("CREATE TABLE BENS (DB INTEGER, CODIGO INTEGER)"));
    c.execute(QStringLiteral("CREATE VIEW VBENS (DB, CODIGO) AS SELECT DB, CODIGO FROM BENS"));
    // DB is an output column of the procedure, which makes it a client relation; in the string
    // tests PEGA_NUMERO is absent from the set and passes unlimited. Its body reads BENS by CODIGO
    // alone, but it is created before the client is set.
    c.execute(
        QStringLiteral("CREATE PROCEDURE PBENS (C INTEGER) RETURNS (DB INTEGER, CODIGO INTEGER) AS "
                       "BEGIN FOR SELECT DB, CODIGO FROM BENS WHERE CODIGO = :C INTO :DB, :CODIGO DO SUSPEND; END"));
    std::vector<ClientScopeReport> vistos;
    auto anterior = setClientScopeHandler([&](const ClientScopeReport &r) { vistos.push_back(r); });
    c.setClient(2);
    c.query(QStringLiteral("SELECT * FROM VBENS WHERE CODIGO = 1"));
    c.query(QStringLiteral("SELECT * FROM VBENS WHERE DB = 2"));
    c.query(QStringLiteral("SELECT * FROM PBENS(1)"));
    // The DB filter on the alias limits the procedure's rows, so this call is silent while the one
    // before it is reported.
    c.query(QStringLiteral("SELECT * FROM PBENS(1) P WHERE P.DB = 2"));
    const QString doCliente = QStringLiteral("SELECT * FROM BENS WHERE DB = :ENTIDADE");
    // One statement text is run twice with different values: 2 gives no report and 7 gives one.
    // The comparison therefore has to be made at each run and cannot be settled once when the
    // statement is prepared.
    c.query(doCliente, {{QStringLiteral("ENTIDADE"), Value(2)}});
    c.query(doCliente, {{QStringLiteral("ENTIDADE"), Value(7)}});
    // A value to be written is judged like one to be compared. -1 is no exception, although it is
    // also what client() returns when there is none.
    c.execute(QStringLiteral("INSERT INTO BENS (DB, CODIGO) VALUES (:DB, 1)"), {{QStringLiteral("DB"), Value(-1)}});
    setClientScopeHandler(anterior);
    // Reports come from the view and the procedure without a DB filter, then from the bound 7 and
    // the bound -1; the other three statements stay silent.
    ASSERT_EQ(vistos.size(), 4u);
    EXPECT_EQ(vistos[0].tables, QStringList{QStringLiteral("VBENS")});
    EXPECT_EQ(vistos[1].tables, QStringList{QStringLiteral("PBENS")});
    EXPECT_EQ(vistos[2].sql, doCliente);
    // A bound value is shown under its parameter's name with the colon, where a number written in
    // the text is shown under its table, as in DESFOR.DB = 7.
    EXPECT_EQ(vistos[2].values, QStringList{QStringLiteral(":ENTIDADE = 7")});
    EXPECT_EQ(vistos[3].values, QStringList{QStringLiteral(":DB = -1")});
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
    // The handler runs a statement on the connection it receives, so it has to be called once the
    // attachment is usable and not while it is being opened.
    c.setAfterConnect([&](Connection &x) {
        ++vezes;
        // The SELECT is run for its effect: RDB$DATABASE has one row, so the context variable is
        // set once.
        x.scalar(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', '_DB', '7') FROM RDB$DATABASE"));
    });
    c.disconnect();
    c.connect();
    // A count of 1 after the first reconnect also shows that registering the handler does not run
    // it for an attachment that is already open.
    EXPECT_EQ(vezes, 1);
    // This is the variable that the "contexto da sessao" row accepts as a limit; if it were unset,
    // P.DB would be compared with null and match no rows.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') FROM RDB$DATABASE")).toString(),
              QStringLiteral("7"));
    c.disconnect();
    c.connect();
    // The disconnect discarded the first session's variable, so the 7 read below can come only
    // from the handler's second run.
    EXPECT_EQ(vezes, 2);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') FROM RDB$DATABASE")).toString(),
              QStringLiteral("7"));
}

} // namespace
