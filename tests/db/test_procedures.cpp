// The stub procedures and views of the year's database answer calls of the
// shapes the program makes, with the meanings written in the definitions.

#include "TestDatabase.h"

#include <gtest/gtest.h>

using orb::Decimal;
using orb::test::TestDatabase;

namespace {

// Decodes as UTF-8, so literals with accents such as "Olá" reach the database and the comparisons
// as the same text.
QString q(const char *s) { return QString::fromUtf8(s); }
// Expected amounts are written as text and parsed by Decimal, so no expected value passes through
// binary floating point and the equality checks can be exact.
Decimal money(const char *s) { return Decimal::fromString(QString::fromUtf8(s)); }

// Two commitments of client 0 on one ficha, one of client 1:
//  1: 1000.00 on 10/01, annulled by 100.00 on 20/01, liquidated 600.00 on
//     15/01 and 300.00 on 10/03, paid 400.00 on 25/01 and 500.00 on 20/03;
//  3: 50.00 on 10/02, nothing else;
//  4: 70.00 on 10/02 (client 1).
// Bank account 123-4 (opening 1000.00, in the register and as the treasury's
// line of 01/01) with a cheque of 300.00 on 30/01, a receipt of 50.00 on
// 31/01 and a payment of 20.00 on 15/01.
class ProceduresTest : public ::testing::Test {
protected:
    // Runs before each test, on that test's own fixture object. It sets no session client, so a
    // test whose result depends on one must call setClient itself.
    void SetUp() override
    {
        // Dates with dots are read by Firebird as day.month.year. Ficha 10 is entered for clients
        // 0 and 1 alike, so a join by FICHA alone would match two rows. DESPES row 2 is the
        // annulment, tied to commitment 1 by PKEMPA with a negative amount: 1000 - 100 = 900. Most
        // expected sums below derive from these rows, so changing an amount or a date here means
        // recalculating them.
        c().executeScript(q(R"(
            INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO, CFPRO, DB) VALUES (10, 1, 'N', '02.01', '04.122.0001.2001', 0);
            INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO, CFPRO, DB) VALUES (10, 1, 'N', '02.01', '04.122.0001.2001', 1);
            INSERT INTO DESPES (PKEMP, FICHA, NEMPG, TPEM, DATAE, VADEM, CODIF, CATEC, CATEGORIA, GRUPO, ELEMENTO, DB)
              VALUES (1, 10, '1/2025', 'OR', '10.01.2025', 1000, 5, '4.4.90.52.00', '4', '4', '52', 0);
            INSERT INTO DESPES (PKEMP, PKEMPA, FICHA, NEMPG, TPEM, DATAE, VADEM, DB)
              VALUES (2, 1, 10, '2/2025', 'AN', '20.01.2025', -100, 0);
            INSERT INTO DESPES (PKEMP, FICHA, NEMPG, TPEM, DATAE, VADEM, CODIF, CATEC, CATEGORIA, GRUPO, ELEMENTO, DB)
              VALUES (3, 10, '3/2025', 'OR', '10.02.2025', 50, 5, '4.4.90.51.00', '4', '4', '51', 0);
            INSERT INTO DESPES (PKEMP, FICHA, NEMPG, TPEM, DATAE, VADEM, CODIF, DB)
              VALUES (4, 10, '4/2025', 'OR', '10.02.2025', 70, 6, 1);
            INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM, DB) VALUES (1, 1, '15.01.2025', 600, 0);
            INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM, DB) VALUES (1, 2, '10.03.2025', 300, 0);
            INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DTPAG, VAPAG, DESCO, DB) VALUES (1, 1, 1, '25.01.2025', 400, 20, 0);
            INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DTPAG, VAPAG, DESCO, DB) VALUES (1, 2, 2, '20.03.2025', 500, 0, 0);
            INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, SALDOINICIAL, BALCO, DB) VALUES ('123-4', 1, '001', '1234', 1000, '311201', 0);
            INSERT INTO ORDCAI (CONTA, DTLAN, NOME, CREDI, DB) VALUES ('123-4', '01.01.2025', 'SALDO DE ABERTURA', 1000, 0);
            INSERT INTO ORDCAI (CONTA, DTLAN, CHEQN, NOME, DEBIT, DB) VALUES ('123-4', '15.01.2025', '000100', 'PAGTO A', 20, 0);
            INSERT INTO ORDCAI (CONTA, DTLAN, CHEQN, NOME, DEBIT, DB) VALUES ('123-4', '30.01.2025', '000123', 'PAGTO B', 300, 0);
            INSERT INTO ORDCAI (CONTA, DTLAN, ORDCRE, NOME, CREDI, DB) VALUES ('123-4', '31.01.2025', 7, 'RECEB', 50, 0);
        )"));
    }
    // The value lives in the session of this one connection and stays until the next call, so it
    // must be set before the query it is meant to govern. It is placed between quotes in the SQL
    // text, so pass plain values without quotes.
    void setClient(const char *db) { c().execute(q("EXECUTE PROCEDURE SET_CONTEXTO('_DB', '%1')").arg(q(db))); }
    // Every statement of a test goes through this same connection, which is what lets a context
    // value set by one statement be seen by the next.
    orb::db::Connection &c() { return m_db.conn(); }
    // A member, so it is constructed before SetUp runs and destroyed with the fixture after each
    // test.
    TestDatabase m_db{q("nuve")};
};

} // namespace

// Reads the variable back with RDB$GET_CONTEXT on the same connection, so the test shows that the
// procedure writes to the USER_SESSION namespace and not to the transaction's.
TEST_F(ProceduresTest, SetContextoStoresTheSessionValue)
{
    // Each pass overwrites the value of the one before. The values include a negative number and a
    // letter, since the variable holds text and is compared as text.
    for (const char *v : {"-1", "5", "S"}) {
        c().execute(q("EXECUTE PROCEDURE SET_CONTEXTO('_DB', '%1');").arg(q(v)));
        EXPECT_EQ(c().scalar(q("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') FROM RDB$DATABASE")).toString(), q(v));
    }
    // A second variable name shows that the procedure takes the name from its first argument and
    // is not tied to _DB; the comma in the value must come back unchanged.
    c().execute(q("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_EXCEPT_TABLES', 'CADCLI,DESPES')"));
    EXPECT_EQ(c().scalar(q("SELECT RDB$GET_CONTEXT('USER_SESSION', 'SESSION_EXCEPT_TABLES') AS SESSION_EXCEPT_TABLES "
                           "FROM RDB$DATABASE"))
                  .toString(),
              q("CADCLI,DESPES"));
}

TEST_F(ProceduresTest, AddLogWritesALineWithTheSessionClient)
{
    // The client has to be set before ADDLOG is called: the procedure has no client argument, and
    // the DB column checked below must come out as 3 from the session.
    setClient("3");
    c().execute(q("EXECUTE PROCEDURE ADDLOG(:TEXTOLOG, 'INCLUIU', 'DESPES', 2);"),
                {{q("TEXTOLOG"), q("Empenho 1/2025")}});
    // NULL for the table must be stored as NULL, and the accented text must survive the trip to
    // the database and back.
    c().execute(q("EXECUTE PROCEDURE ADDLOG(:TEXTOLOG, 'MSG', NULL, 2);"), {{q("TEXTOLOG"), q("Olá")}});
    // Ordering by the key makes row 0 the INCLUIU line and row 1 the MSG line. The count of
    // exactly two also shows that the inserts of SetUp and the setting of the client leave no
    // lines in the log.
    const auto r = c().query(q("SELECT DB, ACAO, TABELA, EMPRESA, TEXTO FROM LOG_NUVE ORDER BY PK_LOG_NUVE"));
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.value(0, q("DB")).toInt(), 3);
    EXPECT_EQ(r.value(0, q("ACAO")).toString(), q("INCLUIU"));
    EXPECT_EQ(r.value(0, q("TABELA")).toString(), q("DESPES"));
    // EMPRESA comes from the fourth argument, 2, while DB comes from the session, 3; the differing
    // numbers would reveal a mix-up of the two.
    EXPECT_EQ(r.value(0, q("EMPRESA")).toInt(), 2);
    EXPECT_TRUE(r.value(1, q("TABELA")).isNull());
    EXPECT_EQ(r.value(1, q("TEXTO")).toString(), q("Olá"));
}

TEST_F(ProceduresTest, PegaNumeroKeepsTheDigits)
{
    // Input and expected digits are both text: "0012X" must give "0012", and a numeric result
    // would lose the leading zeros.
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"123.456.789-09", "12345678909"},
        {"12.345.678/0001-95", "12345678000195"},
        {"12345-6", "123456"},
        {"0012X", "0012"},
        {"", ""},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(c().scalar(q("SELECT X.NUMERO FROM PEGA_NUMERO(:T) X"), {{q("T"), q(k.in)}}).toString(), q(k.out))
            << k.in;
    }
    // NULL is kept apart from text without digits: it must come back as NULL.
    EXPECT_TRUE(c().scalar(q("SELECT X.NUMERO FROM PEGA_NUMERO(NULL) X")).isNull());
}

// No client is set here, so rows of clients 0 and 1 are both expected. A commitment appears only
// once it is dated on or before the given date and while something is still owed on it.
TEST_F(ProceduresTest, CalculaApagarGivesTheCommitmentsStillToPay)
{
    // The amounts are tied together: processado is liquidated less paid, nprocessado is committed
    // less liquidated, and apagar is their sum. For commitment 1 at the end of January that is 600
    // - 400 = 200, 900 - 600 = 300, and 500 in all. The discount of 20 in DESCO does not alter the
    // 400 paid.
    struct Row {
        int pkemp;
        const char *apagar, *processado, *nprocessado;
    };
    // The date is an SQL expression and carries its own quotes, so that a plain literal and a CAST
    // over a concatenation can both be tried as the argument.
    struct Case {
        const char *date;
        std::vector<Row> rows;
    } cases[] = {
        // 900 committed, 600 liquidated, 400 paid; 3 and 4 not yet committed.
        {"'31.01.2025'", {{1, "500.00", "200.00", "300.00"}}},
        {"'28.02.2025'",
         {{1, "500.00", "200.00", "300.00"}, {3, "50.00", "0.00", "50.00"}, {4, "70.00", "0.00", "70.00"}}},
        // all of 1 paid by March.
        {"CAST('31.12.' || '2025' AS DATE)", {{3, "50.00", "0.00", "50.00"}, {4, "70.00", "0.00", "70.00"}}},
        {"'01.01.2025'", {}},
    };
    for (const Case &k : cases) {
        const auto r = c().query(q("SELECT PKEMP, FICHA, CODIF, NEMPG, CATEC, VADEM, APAGAR, PROCESSADO, NPROCESSADO "
                                   "FROM CALCULA_APAGAR(%1) ORDER BY PKEMP")
                                     .arg(q(k.date)));
        // An ASSERT, because the loop below indexes the result by the expected rows and must not
        // run when the counts differ.
        ASSERT_EQ(r.rows.size(), k.rows.size()) << k.date;
        for (std::size_t i = 0; i < k.rows.size(); ++i) {
            EXPECT_EQ(r.value(i, q("PKEMP")).toInt(), k.rows[i].pkemp) << k.date;
            EXPECT_EQ(r.value(i, q("FICHA")).toInt(), 10);
            // VADEM here is the amount still to pay, the same as APAGAR, and not the amount
            // committed: 500.00 for commitment 1 in January, though 900.00 stands committed.
            EXPECT_EQ(r.value(i, q("VADEM")).toDecimal(), money(k.rows[i].apagar)) << k.date;
            EXPECT_EQ(r.value(i, q("APAGAR")).toDecimal(), money(k.rows[i].apagar)) << k.date;
            EXPECT_EQ(r.value(i, q("PROCESSADO")).toDecimal(), money(k.rows[i].processado)) << k.date;
            EXPECT_EQ(r.value(i, q("NPROCESSADO")).toDecimal(), money(k.rows[i].nprocessado)) << k.date;
        }
    }
}

// At the end of the year commitment 1 is fully paid, which leaves 3 for client 0 and 4 for client
// 1. Each client should therefore see one row, and the value -1 should lift the restriction and
// show both.
TEST_F(ProceduresTest, CalculaApagarKeepsToTheSessionClient)
{
    setClient("1");
    auto r = c().query(q("SELECT PKEMP, DB FROM CALCULA_APAGAR('31.12.2025')"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.value(0, q("PKEMP")).toInt(), 4);
    setClient("-1");
    r = c().query(q("SELECT PKEMP FROM CALCULA_APAGAR('31.12.2025')"));
    EXPECT_EQ(r.rows.size(), 2u);
    // Joined the way the callers join it.
    setClient("0");
    // Ficha 10 exists for both clients, so the join to DESDIS must match DB as well; by FICHA
    // alone commitment 3 would come out twice and the count of one would fail.
    r = c().query(q("SELECT P.NEMPG, D.CODLO FROM CALCULA_APAGAR('31.12.2025') C "
                    "INNER JOIN DESDIS D ON D.FICHA = C.FICHA AND D.DB = C.DB "
                    "INNER JOIN DESPES P ON P.PKEMP = C.PKEMP WHERE C.VADEM > 0"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.value(0, q("NEMPG")).toString(), q("3/2025"));
}

// Unlike CALCULA_APAGAR, this procedure still returns a commitment that is fully paid. The three
// sums reach 900 by different routes: 1000 - 100 committed, 600 + 300 liquidated and 400 + 500
// paid.
TEST_F(ProceduresTest, CalculaSituacaoGivesCommittedLiquidatedAndPaid)
{
    const auto r = c().query(q("SELECT PKEMP, NEMPG, TPEM, FICHA, DB, VADEM, VALIQ, VAPAG "
                               "FROM CALCULA_SITUACAO('31.12.2025') WHERE PKEMP = 1"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.value(0, q("VADEM")).toDecimal(), money("900.00"));
    EXPECT_EQ(r.value(0, q("VALIQ")).toDecimal(), money("900.00"));
    EXPECT_EQ(r.value(0, q("VAPAG")).toDecimal(), money("900.00"));
    // The type is that of the original commitment, even though an AN row has been netted into its
    // amount.
    EXPECT_EQ(r.value(0, q("TPEM")).toString(), q("OR"));
    // The annulment row is no commitment of its own.
    EXPECT_EQ(c().scalar(q("SELECT COUNT(*) FROM CALCULA_SITUACAO('31.12.2025') WHERE TPEM = 'AN'")).toInt(), 0);
}

// The three rows are the balance, group 0, and two open items, groups 1 and 2. The opening line
// and the payment of the 15th count towards the balance but are not listed as items.
TEST_F(ProceduresTest, ConciliaGivesTheBalanceAndTheOpenItems)
{
    const auto r = c().query(q("SELECT CONTA, GRUPO, NOME, DTLAN, CHEQN, CREDI, DEBIT, SALDO "
                               "FROM CONCILIA('31.01.2025') ORDER BY GRUPO"));
    ASSERT_EQ(r.rows.size(), 3u);
    // 1000 - 20 - 300 + 50
    EXPECT_EQ(r.value(0, q("GRUPO")).toInt(), 0);
    // The balance line carries its amount in DEBIT as well as in SALDO, and is dated with the day
    // asked for.
    EXPECT_EQ(r.value(0, q("DEBIT")).toDecimal(), money("730.00"));
    EXPECT_EQ(r.value(0, q("SALDO")).toDecimal(), money("730.00"));
    EXPECT_EQ(r.value(0, q("DTLAN")).toDate(), QDate(2025, 1, 31));
    // the cheque of the month's last three days; the one of the 15th is cleared
    EXPECT_EQ(r.value(1, q("GRUPO")).toInt(), 1);
    EXPECT_EQ(r.value(1, q("CHEQN")).toString(), q("000123"));
    // The sides are turned round from the register: the cheque, a DEBIT of 300 in ORDCAI, is
    // listed under CREDI, and the receipt, a CREDI of 50, under DEBIT.
    EXPECT_EQ(r.value(1, q("CREDI")).toDecimal(), money("300.00"));
    EXPECT_EQ(r.value(2, q("GRUPO")).toInt(), 2);
    EXPECT_EQ(r.value(2, q("DEBIT")).toDecimal(), money("50.00"));
    // The export's shape: joined to the account, cash by its BALCO.
    EXPECT_EQ(c().scalar(q("SELECT COUNT(*) FROM CONCILIA('31.01.2025') A INNER JOIN DESCON B ON B.CONTA = A.CONTA "
                           "WHERE A.GRUPO <= 4 AND B.BALCO NOT LIKE '3111%'"))
                  .toInt(),
              3);
}

// Works from the same register lines as CONCILIA but with its own layout. The date is written with
// slashes, which Firebird reads as month/day/year, so '01/31/2025' is the last day of January.
TEST_F(ProceduresTest, ConciliacaoGivesTheAnnexGroups)
{
    const auto r = c().query(q("SELECT CONTA, GRUPO, DATA, CHEQUE, NOME, CREDIT, DEBIT, SALDO "
                               "FROM CONCILIACAO('01/31/2025') ORDER BY GRUPO"));
    ASSERT_EQ(r.rows.size(), 4u);
    // The numbering has gaps, so rows are matched to their groups in ascending order. Here the
    // receipt is group 2 and the cheque group 3, the reverse of the order in CONCILIA.
    const int groups[] = {1, 2, 3, 6};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.value(i, q("GRUPO")).toInt(), groups[i]);
    // bank = book - receipts not credited + cheques not debited
    EXPECT_EQ(r.value(0, q("DEBIT")).toDecimal(), money("980.00"));
    // With the book at 730, the bank line above is 730 - 50 + 300 = 980. In this procedure the
    // receipt stays under CREDIT and the cheque under DEBIT, as in the register.
    EXPECT_EQ(r.value(1, q("CREDIT")).toDecimal(), money("50.00"));
    EXPECT_EQ(r.value(2, q("DEBIT")).toDecimal(), money("300.00"));
    // every line, the bank's too, carries the book balance
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.value(i, q("SALDO")).toDecimal(), money("730.00")) << i;
}

TEST_F(ProceduresTest, LivroCaixaListsThePeriodsLinesInOrder)
{
    // The period runs from 20 to 31 January in month/day form. It leaves out the opening of the
    // 1st and the payment of the 15th, and takes in the receipt dated on its last day.
    const auto r = c().query(q("SELECT L.CONTA, L.DB, L.DATA, L.NTRANSF, L.CREDIT, L.DEBIT, L.HISTO, L.NLANC "
                               "FROM LIVRO_CAIXA('01/20/2025', '01/31/2025') L "
                               "INNER JOIN DESCON D ON D.CONTA = L.CONTA AND D.DB = L.DB ORDER BY L.NLANC"));
    ASSERT_EQ(r.rows.size(), 2u);
    // Money leaves an account as DEBIT and enters it as CREDI.
    EXPECT_EQ(r.value(0, q("HISTO")).toString(), q("PAGTO B"));
    EXPECT_EQ(r.value(0, q("DEBIT")).toDecimal(), money("300.00"));
    EXPECT_EQ(r.value(1, q("CREDIT")).toDecimal(), money("50.00"));
    // Numbers must rise with the date: the cheque of the 30th comes before the receipt of the
    // 31st.
    EXPECT_LT(r.value(0, q("NLANC")).toInt(), r.value(1, q("NLANC")).toInt());
}

TEST_F(ProceduresTest, ReceitaNivelGivesTheLevelsAndTheAmounts)
{
    // Names are given only for levels 1 and 2, so that a level without a RECTAB row can be seen
    // too. One receipt falls before the period and one inside it, which separates the period's
    // total from the running one.
    c().executeScript(q(R"(
        INSERT INTO RECTAB (CODRE, NOMRE, DB) VALUES ('1', 'RECEITAS CORRENTES', 0);
        INSERT INTO RECTAB (CODRE, NOMRE, DB) VALUES ('1.1', 'IMPOSTOS', 0);
        INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, TOTOR, DB) VALUES (1, 1, 'N', '1.1.1.2.50.0.1', 1000, 0);
        INSERT INTO RECALP (FICHA, DTLAN, VALOR, DB) VALUES (1, '05.02.2025', 200, 0);
        INSERT INTO RECEIT (FICHA, DTLAN, VAREC, DB) VALUES (1, '10.01.2025', 300, 0);
        INSERT INTO RECEIT (FICHA, DTLAN, VAREC, DB) VALUES (1, '10.02.2025', 1000, 0);
    )"));
    const auto r = c().query(q("SELECT * FROM RECEITA_NIVEL('01.02.2025', '28.02.2025') "
                               "INNER JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.value(0, q("N1")).toString(), q("1"));
    EXPECT_EQ(r.value(0, q("NOME1")).toString(), q("RECEITAS CORRENTES"));
    EXPECT_EQ(r.value(0, q("N2")).toString(), q("1.1"));
    EXPECT_EQ(r.value(0, q("NOME2")).toString(), q("IMPOSTOS"));
    // Level n is the first n parts of the code, dots included, so the seven parts of
    // 1.1.1.2.50.0.1 fill N1 to N7. A level missing from RECTAB keeps its code and has a NULL
    // name.
    EXPECT_EQ(r.value(0, q("N4")).toString(), q("1.1.1.2"));
    EXPECT_TRUE(r.value(0, q("NOME4")).isNull());
    EXPECT_EQ(r.value(0, q("N7")).toString(), q("1.1.1.2.50.0.1"));
    // The current budget is 1000 + 200 = 1200. MES takes only the receipt of February, 1000, while
    // ATUAL adds January's 300 to give 1300. The excess of 1300 - 1200 = 100 goes to DIF_MAIS, and
    // DIF_MENOS stays at zero instead of turning negative.
    EXPECT_EQ(r.value(0, q("ORCADA_ATUAL")).toDecimal(), money("1200.00"));
    EXPECT_EQ(r.value(0, q("MES")).toDecimal(), money("1000.00"));
    EXPECT_EQ(r.value(0, q("ATUAL")).toDecimal(), money("1300.00"));
    EXPECT_EQ(r.value(0, q("DIF_MAIS")).toDecimal(), money("100.00"));
    EXPECT_EQ(r.value(0, q("DIF_MENOS")).toDecimal(), money("0.00"));
    // A short code leaves the deeper levels empty.
    c().execute(q("UPDATE RECDIS SET CODRE = '1.1'"));
    EXPECT_TRUE(c().scalar(q("SELECT N3 FROM RECEITA_NIVEL('01.02.2025', '28.02.2025')")).isNull());
}

// Commitments 1 and 3 differ in ELEMENTO: the one with 52 has its 900 under INCORPORAVEL, the one
// with 51 its 50 under USOCOMUM. Commitment 4 has no category fields and is not among the rows.
TEST_F(ProceduresTest, SumarioInvestimentosSplitsWorksFromGoods)
{
    const auto r = c().query(q("SELECT NEMPG, CFPRO, CODLO, INCORPORAVEL, USOCOMUM, VADEM, APAGAR, EMPRESA "
                               "FROM SUMARIO_INVESTIMENTOS('31.12.2025') ORDER BY NEMPG"));
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.value(0, q("NEMPG")).toString(), q("1/2025"));
    EXPECT_EQ(r.value(0, q("INCORPORAVEL")).toDecimal(), money("900.00"));
    EXPECT_EQ(r.value(0, q("USOCOMUM")).toDecimal(), money("0.00"));
    // The amount stays in the summary after it is paid; only APAGAR falls to zero.
    EXPECT_EQ(r.value(0, q("APAGAR")).toDecimal(), money("0.00"));
    EXPECT_EQ(r.value(0, q("CFPRO")).toString(), q("04.122.0001.2001"));
    EXPECT_EQ(r.value(1, q("USOCOMUM")).toDecimal(), money("50.00"));
    EXPECT_EQ(r.value(1, q("APAGAR")).toDecimal(), money("50.00"));
}

TEST_F(ProceduresTest, ViewsGiveLiquidationsAndPayments)
{
    auto r = c().query(q("SELECT W.PKEMP, W.NUMSUB, W.DATAE, CAST(W.VADEM AS NUMERIC(14,2)) AS VADEM "
                         "FROM VIEWLIQ W INNER JOIN DESPES A ON A.PKEMP = W.PKEMP ORDER BY W.NUMSUB"));
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.value(1, q("VADEM")).toDecimal(), money("300.00"));
    // The month is compared with the text '03', which Firebird converts to a number. Only the
    // payment of 20 March qualifies, not the 400 of January.
    r = c().query(q("SELECT PKEMP, SUM(VAPAG) FROM VIEWVAPAG WHERE EXTRACT(MONTH FROM VIEWVAPAG.DTPAG) = '03' "
                    "GROUP BY PKEMP"));
    ASSERT_EQ(r.rows.size(), 1u);
    // The sum has no alias in the query, so it is read by position and not by name.
    EXPECT_EQ(r.rows[0][1].toDecimal(), money("500.00"));
}

TEST_F(ProceduresTest, PlanListsGiveGoalsAndActions)
{
    // Two executions of the same goal, 40 in June and 85 in December, let the date argument decide
    // which one is reported.
    c().executeScript(q(R"(
        INSERT INTO PPA_CADUNIMEDIDA (CODIGO, DESCRICAO, DB) VALUES (1, 'PERCENTUAL', 0);
        INSERT INTO PPA_METAS (CODMETA, CODPROG, CODCADUNIMEDIDA, DESCRICAO, INDICER, DB) VALUES (7, 1, 1, 'COBERTURA', 90, 0);
        INSERT INTO PPA_METAS_EXEC (CODMETA, INDICEF, DATA_EXEC, DB) VALUES (7, 40, '30.06.2025', 0);
        INSERT INTO PPA_METAS_EXEC (CODMETA, INDICEF, DATA_EXEC, DB) VALUES (7, 85, '31.12.2025', 0);
        INSERT INTO TABPROJATIV (PROJATIV, NOME, DB) VALUES ('2001', 'MANUTENCAO DO GABINETE', 0);
        INSERT INTO PPA_ACOES (CODACAO, CODPROG, PROJATIV, DB) VALUES (3, 1, '2001', 0);
    )"));
    auto r = c().query(q("SELECT * FROM PPA_LISTA_METAS('A', '31.12.' || '2025')"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.value(0, q("UNIDADE")).toString(), q("PERCENTUAL"));
    EXPECT_EQ(r.value(0, q("INDICER_FINAL")).toDecimal(), money("90"));
    EXPECT_EQ(r.value(0, q("INDICEF_FINAL")).toDecimal(), money("85"));
    // By July only the execution of June has happened, so the final index is 40. At the end of the
    // year it is 85 and not 125: executions are not added up.
    EXPECT_EQ(c().scalar(q("SELECT INDICEF_FINAL FROM PPA_LISTA_METAS('A', '31.07.2025')")).toDecimal(), money("40"));
    r = c().query(q("SELECT CODACAO, PROJATIV, NOMEPROJATIV FROM PPA_LISTA_ACOES('A', '31.12.2025')"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.value(0, q("NOMEPROJATIV")).toString(), q("MANUTENCAO DO GABINETE"));
}

// A second client with the same codes: each client's lists take its own
// unit, final amount and action name.
TEST_F(ProceduresTest, PlanListsKeepToTheSessionClient)
{
    // The clients share the goal, unit, project and action codes and differ only in DB and
    // contents. A lookup that left out DB would find the other client's row as well, giving extra
    // rows or the wrong name.
    c().executeScript(q(R"(
        INSERT INTO PPA_CADUNIMEDIDA (CODIGO, DESCRICAO, DB) VALUES (1, 'PERCENTUAL', 1);
        INSERT INTO PPA_CADUNIMEDIDA (CODIGO, DESCRICAO, DB) VALUES (1, 'UNIDADES', 2);
        INSERT INTO PPA_METAS (CODMETA, CODPROG, CODCADUNIMEDIDA, DESCRICAO, INDICER, DB) VALUES (7, 1, 1, 'COBERTURA', 90, 1);
        INSERT INTO PPA_METAS (CODMETA, CODPROG, CODCADUNIMEDIDA, DESCRICAO, INDICER, DB) VALUES (7, 1, 1, 'VAGAS', 300, 2);
        INSERT INTO PPA_METAS_EXEC (CODMETA, INDICEF, DATA_EXEC, DB) VALUES (7, 85, '30.06.2025', 1);
        INSERT INTO PPA_METAS_EXEC (CODMETA, INDICEF, DATA_EXEC, DB) VALUES (7, 120, '31.05.2025', 2);
        INSERT INTO TABPROJATIV (PROJATIV, NOME, DB) VALUES ('2001', 'MANUTENCAO DO GABINETE', 1);
        INSERT INTO TABPROJATIV (PROJATIV, NOME, DB) VALUES ('2001', 'CONSTRUCAO DE CRECHES', 2);
        INSERT INTO PPA_ACOES (CODACAO, CODPROG, PROJATIV, DB) VALUES (3, 1, '2001', 1);
        INSERT INTO PPA_ACOES (CODACAO, CODPROG, PROJATIV, DB) VALUES (3, 1, '2001', 2);
    )"));
    const struct {
        const char *cliente, *unidade, *indiceR, *indiceF, *acao;
    } casos[] = {{"1", "PERCENTUAL", "90", "85", "MANUTENCAO DO GABINETE"},
                 {"2", "UNIDADES", "300", "120", "CONSTRUCAO DE CRECHES"}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.cliente);
        setClient(k.cliente);
        auto r = c().query(q("SELECT UNIDADE, INDICER_FINAL, INDICEF_FINAL FROM PPA_LISTA_METAS('A', '31.12.2025')"));
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.value(0, q("UNIDADE")).toString(), q(k.unidade));
        EXPECT_EQ(r.value(0, q("INDICER_FINAL")).toDecimal(), money(k.indiceR));
        EXPECT_EQ(r.value(0, q("INDICEF_FINAL")).toDecimal(), money(k.indiceF));
        r = c().query(q("SELECT NOMEPROJATIV FROM PPA_LISTA_ACOES('A', '31.12.2025')"));
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.value(0, q("NOMEPROJATIV")).toString(), q(k.acao));
    }
}

// On a database of several clients a connection that names no client gets
// no client's rows from the procedures that keep to the session's client;
// on a database of one, every row is that client's.
TEST_F(ProceduresTest, WithoutASessionClientSeveralClientsGiveNoRows)
{
    // Counts the rows anew at each call, under whatever client and CADCLI rows are in force then.
    // With a full view there are two, commitments 3 and 4.
    const auto linhas = [&] { return c().query(q("SELECT PKEMP FROM CALCULA_APAGAR('31.12.2025')")).rows.size(); };
    c().execute(q("INSERT INTO CADCLI (DB, CLNT1) VALUES (0, 'UM')"));
    setClient("-1");
    // Commitment 4 belongs to client 1, which CADCLI does not list yet, and is still counted: with
    // a single client registered, no filter by DB is applied.
    EXPECT_EQ(linhas(), 2u) << "one client row";
    c().execute(q("INSERT INTO CADCLI (DB, CLNT1) VALUES (1, 'DOIS')"));
    // The value -1, which gave two rows a moment ago, must give none once a second client is
    // registered. A value that is no number, such as S, gives none either, while 0 and 1 each
    // bring back that client's single open commitment.
    const struct {
        const char *contexto;
        size_t linhas;
    } casos[] = {{"-1", 0}, {"", 0}, {"S", 0}, {"0", 1}, {"1", 1}};
    for (const auto &k : casos) {
        setClient(k.contexto);
        EXPECT_EQ(linhas(), k.linhas) << "contexto '" << k.contexto << "'";
    }
}
