// The demo municipality: a year whose journal entries balance, touch every
// complement type and agree with the registers they come from; the same
// seed gives the same databases.

#include "DemoData.h"
#include "TestDatabase.h"
#include "platform/dataset/ClientDataSet.h"

#include "components/TEvCheckCNPJ.h"
#include "components/TEvCheckCPF.h"
#include "validation/Verificacoes_Cadastro.h"

#include <QCryptographicHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <map>
#include <set>

using orb::Decimal;
using orb::test::TestDatabase;

namespace {

// Decodes the literal as UTF-8 whatever the platform's 8-bit encoding is, so SQL texts and
// expected values become QString in one way throughout the tests.
QString q(const char *s) { return QString::fromUtf8(s); }

// The three databases are members, so they are built before the constructor body runs and
// generateDemo gets ready connections. The previous year's file name follows from the fiscal year:
// 2025 gives NUVE2025.FDB and NUVE2024.FDB, 2020 gives NUVE2020.FDB and NUVE2019.FDB.
struct Demo {
    TestDatabase year, previous;
    TestDatabase chart{q("pcasp"), q("ORB_PCASP.FDB")};
    orb::demo::DemoSummary summary;
    explicit Demo(std::uint64_t seed, int fiscalYear = 2025)
        : year(q("nuve"), QStringLiteral("NUVE%1.FDB").arg(fiscalYear)),
          previous(q("nuve"), QStringLiteral("NUVE%1.FDB").arg(fiscalYear - 1))
    {
        // The options carry the same fiscal year as the file names above; the two must change
        // together.
        orb::demo::DemoOptions o;
        o.year = fiscalYear;
        o.seed = seed;
        // Lower bounds in the tests lean on this size: more than 2000 lines in the year and more
        // than 100 ordinary movement lines in each of the twelve months. Lowering it can break
        // them without any fault in the generator.
        o.linesPerMonth = 300;
        // The tests that read the court's files build their paths from the same folder and the
        // same DUREDE name, so a change here has to be made there too.
        o.courtTablesFolder = year.dir() + q("/DUREDE");
        summary = orb::demo::generateDemo(year.conn(), &previous.conn(), chart.conn(), o);
    }
};

// The year's rows, table by table in key order, as one digest.
QByteArray digest(orb::db::Connection &c)
{
    // A separator is hashed after each cell, so that cells "1" and "23" give "1|23|" while "12"
    // and "3" give "12|3|". Without it both rows would feed the same bytes.
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The ORDER BY matters: SQL promises no row order without it, and the digest depends on the
    // order in which rows are added. A table missing from this list can differ between two
    // databases without changing the digest.
    for (const char *sql : {"SELECT * FROM CONDIA_ORB ORDER BY SEQUENCIA", "SELECT * FROM DESPES ORDER BY PK_DESPES",
                            "SELECT * FROM DESLIQ ORDER BY PK_DESLIQ", "SELECT * FROM DESSUB ORDER BY PK_DESSUB",
                            "SELECT * FROM RECEIT ORDER BY PK_RECEIT", "SELECT * FROM DESFOR ORDER BY PK_DESFOR",
                            "SELECT * FROM DESDIS ORDER BY PK_DESDIS", "SELECT * FROM ORDCAI ORDER BY PK_ORDCAI",
                            "SELECT * FROM ORBQZ_AGENTEPOLITICO ORDER BY PK_ORBQZ_AGENTEPOLITICO"}) {
        // Rows go from the cursor straight into the hash, so no table has to be collected in
        // memory first.
        orb::db::Cursor cur = c.open(q(sql));
        while (cur.next())
            for (const orb::Value &v : cur.row())
                h.addData((v.toString() + u'|').toUtf8());
    }
    return h.result();
}

// The tests of this suite share one generated demo, because building it for each test would repeat
// the whole generation. A test that writes to the databases must therefore put its rows back, as
// the key test does with its final DELETE.
class DemoTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The fixed seed keeps the data, and so any
    // failure, repeatable from run to run.
    static void SetUpTestSuite() { s_demo = new Demo(7); }
    static void TearDownTestSuite()
    {
        delete s_demo;
        s_demo = nullptr;
    }
    orb::db::Connection &c() { return s_demo->year.conn(); }
    // Brings a total to two decimals so that both sides of a comparison have the same scale. The
    // text goes to the database as it stands, so any %1 has to be filled before the call.
    Decimal sum(const char *sql) { return c().scalar(q(sql)).toDecimal().rescaled(2); }
    static Demo *s_demo;
};
Demo *DemoTest::s_demo = nullptr;

} // namespace

// Most checks here count the offending rows and expect none. Such a count is also zero on an empty
// journal, which is why the number of lines is tested first.
TEST_F(DemoTest, EveryEntryBalancesAndEveryLineHasOneSide)
{
    EXPECT_GT(s_demo->summary.lines, 2000);
    // A line fills only one of the two amounts, so the other is null and is read as 0. An entry
    // with a debit of 100 and credits of 60 and 40 compares 100 with 100 and is not counted; with
    // credits of 60 and 30 it would be.
    EXPECT_EQ(c().scalar(q("SELECT COUNT(*) FROM (SELECT SEQ_VIDUDE FROM CONDIA_ORB GROUP BY SEQ_VIDUDE "
                           "HAVING SUM(COALESCE(DEBIT, 0)) <> SUM(COALESCE(CREDI, 0)))"))
                  .toInt(),
              0);
    // Exactly one side must be set, and COALESCE(DEBIT, CREDI) then picks that side to test that
    // it is above zero. A null SEQ_VIDUDE is refused too, since GROUP BY would put such lines
    // together as if they were one entry.
    EXPECT_EQ(c().scalar(q("SELECT COUNT(*) FROM CONDIA_ORB WHERE SEQ_VIDUDE IS NULL "
                           "OR (DEBIT IS NULL AND CREDI IS NULL) OR (DEBIT IS NOT NULL AND CREDI IS NOT NULL) "
                           "OR COALESCE(DEBIT, CREDI) <= 0"))
                  .toInt(),
              0);
    // one date, entity and movement type per entry
    EXPECT_EQ(c().scalar(q("SELECT COUNT(*) FROM (SELECT SEQ_VIDUDE FROM CONDIA_ORB GROUP BY SEQ_VIDUDE "
                           "HAVING COUNT(DISTINCT DATAE) > 1 OR COUNT(DISTINCT UG) > 1 OR COUNT(DISTINCT IE) > 1)"))
                  .toInt(),
              0);
    // numbered in the order of the dates
    EXPECT_EQ(c().scalar(q("SELECT COUNT(*) FROM CONDIA_ORB A JOIN CONDIA_ORB B ON B.SEQ_VIDUDE = A.SEQ_VIDUDE + 1 "
                           "WHERE B.DATAE < A.DATAE"))
                  .toInt(),
              0);
    // An account that is missing from CONPLA_ORB, or stands there only with a TIPO other than 'A',
    // makes its journal lines count as offending.
    EXPECT_EQ(c().scalar(q("SELECT COUNT(*) FROM CONDIA_ORB A WHERE NOT EXISTS "
                           "(SELECT 1 FROM CONPLA_ORB P WHERE P.BALCO = A.BALCO AND P.TIPO = 'A')"))
                  .toInt(),
              0);
    // The codes the export casts to numbers are never blank.
    EXPECT_EQ(c().scalar(q("SELECT COUNT(*) FROM CONDIA_ORB WHERE TRIM(FONGRUPO) = ''")).toInt(), 0);
}

TEST_F(DemoTest, TheJournalTouchesEveryComplementTypeAndEveryMonth)
{
    // The type is cut from the start of the account's ESPECIFIC: the first four characters,
    // trimmed, turn "(5) text" into "(5)" and "(12) text" into "(12)". An account with no
    // ESPECIFIC counts as "(0)".
    const auto types = c().query(q("SELECT DISTINCT CASE WHEN COALESCE(P.ESPECIFIC, '') = '' THEN '(0)' "
                                   "ELSE TRIM(SUBSTRING(P.ESPECIFIC FROM 1 FOR 4)) END FROM CONDIA_ORB A "
                                   "INNER JOIN CONPLA_ORB P ON P.BALCO = A.BALCO"));
    std::set<QString> seen;
    for (const auto &r : types.rows)
        seen.insert(r[0].toString());
    // Both ends are included, so 22 types must occur. A type outside 0 to 21 would not fail the
    // test; only a missing one does.
    for (int t = 0; t <= 21; ++t)
        EXPECT_TRUE(seen.count(QStringLiteral("(%1)").arg(t))) << t;
    // The second field is a piece of SQL, spliced into the WHERE clause below, so a case can ask
    // for one value, a range or a list.
    struct Case {
        int mes;
        const char *ie;
    } cases[] = {{1, "IE = 1"},          {1, "IE = 2"},  {6, "IE BETWEEN 4 AND 31"}, {12, "IE BETWEEN 4 AND 31"},
                 {13, "IE IN (32, 33)"}, {14, "IE = 34"}};
    for (const Case &k : cases)
        EXPECT_GT(
            c().scalar(q("SELECT COUNT(*) FROM CONDIA_ORB WHERE MES = %1 AND %2").arg(k.mes).arg(q(k.ie))).toInt(), 0)
            << k.mes << " " << k.ie;
    // The cases above ask only for some line in months 1, 6 and 12. This loop asks for more than
    // 100 ordinary movement lines in each calendar month, so a generator that crowds the year into
    // a few months fails.
    for (int m = 1; m <= 12; ++m)
        EXPECT_GT(
            c().scalar(q("SELECT COUNT(*) FROM CONDIA_ORB WHERE MES = %1 AND IE BETWEEN 4 AND 31").arg(m)).toInt(), 100)
            << m;
    // Months 13 and 14 exist only in MES; DATAE needs a real date, and for these closing movements
    // it must be the year's last day. The literal is tied to the fixture's default fiscal year.
    EXPECT_EQ(
        c().scalar(q("SELECT COUNT(*) FROM CONDIA_ORB WHERE IE IN (32, 33, 34) AND DATAE <> '31.12.2025'")).toInt(), 0);
}

TEST_F(DemoTest, TheMunicipalityIsOfTheProgramsState)
{
    const auto cli = c().query(q("SELECT EST, MEXER, DB, EMPRESA FROM CADCLI"));
    // An ASSERT, since the lines below read row 0 and must not run when there is none.
    ASSERT_EQ(cli.rows.size(), 1u);
    EXPECT_EQ(cli.value(0, q("EST")).toString(), q("QZ"));
    EXPECT_EQ(cli.value(0, q("MEXER")).toString(), q("2025"));
    EXPECT_EQ(cli.value(0, q("DB")).toInt(), 1);
    const auto kinds = c().query(q("SELECT TIPO FROM TABEMPRESA ORDER BY TIPO"));
    // The exact count and the sorted query let the three rows be compared by position: kinds 1, 2
    // and 8 and no other.
    ASSERT_EQ(kinds.rows.size(), 3u);
    EXPECT_EQ(kinds.rows[0][0].toInt(), 1);
    EXPECT_EQ(kinds.rows[1][0].toInt(), 2);
    EXPECT_EQ(kinds.rows[2][0].toInt(), 8);
    // Every entity is registered as a supplier, every document is valid.
    EXPECT_EQ(c().scalar(q("SELECT COUNT(*) FROM TABEMPRESA E WHERE NOT EXISTS "
                           "(SELECT 1 FROM DESFOR F WHERE F.INSMF = E.CGC)"))
                  .toInt(),
              0);
    orb::TEvCheckCPF cpf;
    orb::TEvCheckCNPJ cnpj;
    const auto docs = c().query(q("SELECT INSMF, AUDESP_NUMERO FROM DESFOR"));
    int persons = 0;
    for (const auto &r : docs.rows) {
        const QString d = r[0].toString();
        // Documents are stored with their punctuation: a CPF such as 111.222.333-44 has 14
        // characters, a CNPJ has 18. The length alone therefore picks the validator, and anything
        // that is not 14 characters long is tried as a CNPJ.
        const bool isCpf = d.size() == 14;
        persons += isCpf ? 1 : 0;
        EXPECT_TRUE(isCpf ? cpf.IsValid(d) : cnpj.IsValid(d)) << d.toStdString();
        // AUDESP_NUMERO must be the same document with its digits only, so 111.222.333-44 is
        // expected as 11122233344. The removal works on a copy, leaving d as it was for the
        // failure message.
        EXPECT_EQ(r[1].toString(), QString(d).remove(QRegularExpression(q("[^0-9]"))));
    }
    // Both kinds of document have to occur; otherwise one of the two validators would never have
    // run and the loop would prove nothing about it.
    EXPECT_GT(persons, 0);
    EXPECT_GT(int(docs.rows.size()) - persons, 0);
    for (const char *t : {"TABUNIDADE", "TABPROGRAMA", "TABPROJATIV", "DESCON", "ORBQZ_AGENTEPOLITICO", "ORBQZ_GESTOR",
                          "ORBQZ_ORDENADOR", "PPA_CADASTRO", "LDO_META", "EXTRA", "RECTAB", "CADDECRETO", "DESALD",
                          "ORDPAG", "SUBORD", "TRANSFERENCIA"})
        EXPECT_GT(c().scalar(q("SELECT COUNT(*) FROM %1").arg(q(t))).toInt(), 0) << t;
}

TEST_F(DemoTest, TheJournalAgreesWithTheRegisters)
{
    // Limits a register to budget lines. It refers to the outer query's alias E, so a statement
    // that takes it through %1 must name DESPES as E.
    const char *budget = " AND EXISTS (SELECT 1 FROM DESDIS F WHERE F.FICHA = E.FICHA AND F.EXTRA = 'N')";
    // Each case works out one total twice, from the journal and from the registers. Annulments are
    // stored as negative amounts, so the register side turns the sign: a VADEM of -50 answers a
    // journal debit of 50. Both withholding cases use the same journal sum, which also forces the
    // payments' deductions and the extra-budget receipts to agree with each other.
    struct Case {
        const char *what, *journal, *registers;
    } cases[] = {
        {"commitments", "SELECT SUM(CREDI) FROM CONDIA_ORB WHERE BALCO = '622130100' AND IE = 5",
         "SELECT SUM(VADEM) FROM DESPES E WHERE TPEM <> 'AN' AND DATAE >= '01.01.2025'%1"},
        {"annulments", "SELECT SUM(DEBIT) FROM CONDIA_ORB WHERE BALCO = '622139900'",
         "SELECT -SUM(VADEM) FROM DESPES E WHERE TPEM = 'AN' AND PKEMPA IN (SELECT PKEMP FROM DESPES WHERE PKEMPE IS "
         "NULL)%1"},
        {"liquidations", "SELECT SUM(CREDI) FROM CONDIA_ORB WHERE BALCO = '622130300' AND IE = 7",
         "SELECT SUM(L.VADEM) FROM VIEWLIQ L JOIN DESPES E ON E.PKEMP = L.PKEMP WHERE L.DATAE >= '01.01.2025'%1"},
        {"payments", "SELECT SUM(CREDI) FROM CONDIA_ORB WHERE BALCO = '622130400'",
         "SELECT SUM(S.VAPAG) FROM DESSUB S JOIN DESPES E ON E.PKEMP = S.PKEMP WHERE 1 = 1%1"},
        {"receipts",
         "SELECT SUM(COALESCE(CREDI, 0) - COALESCE(DEBIT, 0)) FROM CONDIA_ORB WHERE BALCO = '621200000' AND IE = 4",
         "SELECT SUM(R.VAREC) FROM RECEIT R JOIN RECDIS D ON D.FICHA = R.FICHA WHERE D.EXTRA = 'N'"},
        {"withholdings", "SELECT SUM(CREDI) FROM CONDIA_ORB WHERE BALCO LIKE '2188%' AND IE IN (9, 12)",
         "SELECT SUM(DESCO) FROM DESSUB"},
        {"withholdings received", "SELECT SUM(CREDI) FROM CONDIA_ORB WHERE BALCO LIKE '2188%' AND IE IN (9, 12)",
         "SELECT SUM(R.VAREC) FROM RECEIT R JOIN RECDIS D ON D.FICHA = R.FICHA WHERE D.EXTRA = 'S'"},
        {"carried over at the start", "SELECT SUM(DEBIT) FROM CONDIA_ORB WHERE BALCO IN ('531100000', '532100000')",
         "SELECT SUM(VADEM) FROM CALCULA_APAGAR('01.01.2025')"},
    };
    for (const Case &k : cases) {
        const Decimal j = sum(k.journal);
        // Two sides that are both empty or zero would agree, so the journal's total must be
        // positive before the comparison means anything.
        EXPECT_GT(j, Decimal(0, 2)) << k.what;
        QString registers = QString::fromUtf8(k.registers);
        // Some register statements carry no %1. Calling arg() on them would only make Qt warn
        // about a missing marker, so they are left as they are.
        if (registers.contains(u"%1"))
            registers = registers.arg(q(budget));
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid while sum() runs. Keeping the pointer in a variable first would leave it
        // dangling.
        EXPECT_EQ(j, sum(registers.toUtf8().constData())) << k.what;
    }
    // Month 13 inscribes what CALCULA_APAGAR still finds to pay at the year's
    // end for the year's own commitments, split the same way.
    EXPECT_EQ(sum("SELECT SUM(CREDI) FROM CONDIA_ORB WHERE BALCO = '622130500' AND IE = 32"),
              sum("SELECT SUM(NPROCESSADO) FROM CALCULA_APAGAR('31.12.2025') A JOIN DESPES E ON E.PKEMP = A.PKEMP "
                  "WHERE E.PKEMPE IS NULL AND E.TPEM <> 'EX'"));
    // The part under NPROCESSADO is compared with account 622130500 above, the part under
    // PROCESSADO with 622130600 here. Checking them apart means that an amount put in the wrong
    // half fails both, although the sum of the two would still be right.
    EXPECT_EQ(sum("SELECT SUM(CREDI) FROM CONDIA_ORB WHERE BALCO = '622130600' AND IE = 32"),
              sum("SELECT SUM(PROCESSADO) FROM CALCULA_APAGAR('31.12.2025') A JOIN DESPES E ON E.PKEMP = A.PKEMP "
                  "WHERE E.PKEMPE IS NULL AND E.TPEM <> 'EX'"));
    // Each bank account moves in the journal as in the treasury's books, its
    // opening balance too: the treasury's line of 1 January, which the
    // register's SALDOINICIAL repeats.
    const auto accounts = c().query(q("SELECT CONTA, BALCO_ORB, SALDOINICIAL FROM DESCON"));
    for (const auto &a : accounts.rows) {
        // Both values are bound for statements that filter by account and ledger code. The
        // treasury's statements have no :B, so they get only the first pair.
        const orb::db::Params p{{q("C"), a[0]}, {q("B"), a[1]}};
        // The two books have opposite sides: money coming in is a DEBIT in the journal and a CREDI
        // in ORDCAI. Taking debit minus credit here and credit minus debit there gives a deposit
        // of 500 as +500 in both.
        const Decimal journal = c().scalar(q("SELECT SUM(COALESCE(DEBIT, 0) - COALESCE(CREDI, 0)) FROM CONDIA_ORB "
                                             "WHERE CONTA = :C AND BALCO = :B"),
                                           p)
                                    .toDecimal();
        const Decimal books = c().scalar(q("SELECT SUM(COALESCE(CREDI, 0) - COALESCE(DEBIT, 0)) FROM ORDCAI "
                                           "WHERE CONTA = :C"),
                                         {p[0]})
                                  .toDecimal();
        EXPECT_EQ(journal.rescaled(2), books.rescaled(2)) << a[0].toString().toStdString();
        // Only the IE = 1 lines are summed, so this is the opening alone, while the comparison
        // before it took in the whole year.
        const Decimal opening = c().scalar(q("SELECT SUM(DEBIT) FROM CONDIA_ORB WHERE CONTA = :C AND BALCO = :B "
                                             "AND IE = 1"),
                                           p)
                                    .toDecimal();
        EXPECT_EQ(opening.rescaled(2), a[2].toDecimal().rescaled(2)) << a[0].toString().toStdString();
        // The outer COALESCE is for an account with no line on 1 January: its SUM is null and is
        // read as 0, which then has to match an opening balance of zero.
        const Decimal firstDay = c().scalar(q("SELECT COALESCE(SUM(COALESCE(CREDI, 0) - COALESCE(DEBIT, 0)), 0) "
                                              "FROM ORDCAI WHERE CONTA = :C AND DTLAN = '01.01.2025'"),
                                            {p[0]})
                                     .toDecimal();
        // Together with the check above, this ties three sources to one figure: the journal's
        // opening, the register's SALDOINICIAL and the treasury's first day.
        EXPECT_EQ(firstDay.rescaled(2), a[2].toDecimal().rescaled(2)) << a[0].toString().toStdString();
    }
    // The creditors the journal names are registered suppliers.
    EXPECT_EQ(c().scalar(q("SELECT COUNT(*) FROM CONDIA_ORB A WHERE A.FORN_IDENT IS NOT NULL AND NOT EXISTS "
                           "(SELECT 1 FROM DESFOR F WHERE F.AUDESP_NUMERO = A.FORN_IDENT)"))
                  .toInt(),
              0);
}

// The court's lists read the works and the plan's actions as the program
// codes them: a work's number and year make its contract "number/year" and
// its status digit says under way; an action's liquidations, summed over its
// rows by source and category, are all of its budget lines' liquidations.
TEST_F(DemoTest, WorksAndActionsReadAsTheCourtsListsDo)
{
    const auto works = c().query(q("SELECT NUMERO || '/' || ANO, SITUACAO FROM CADOBRA ORDER BY SEQUENCIAL"));
    ASSERT_FALSE(works.rows.empty());
    // Anchored at both ends, so "12/2025" passes while "12/2024" or a contract without its number
    // fails.
    const QRegularExpression contract(q("^[0-9]+/2025$"));
    for (const auto &w : works.rows) {
        EXPECT_TRUE(contract.match(w[0].toString()).hasMatch()) << w[0].toString().toStdString();
        // 2 stopped, 4 not started, 5 cancelled, 6 concluded; any other digit under way.
        const QString status = w[1].toString();
        EXPECT_TRUE(status.endsWith(q("EM ANDAMENTO")));
        // Only the first character is looked up: a status beginning with 3 passes, one beginning
        // with 4 fails even if it ends in the right words.
        EXPECT_FALSE(q("2456").contains(status.left(1))) << status.toStdString();
    }

    // For each plan row the inner SELECT adds up the liquidations of the budget lines that agree
    // with it in all the listed columns. Two plan rows with the same columns would count the same
    // liquidations twice, so the comparison below also shows that no such repeated rows distort
    // the sums.
    const auto byRows = c().query(
        q("SELECT PP.PROGRAMA, B.PROJATIV, SUM((SELECT SUM(L.VADEM) FROM VIEWLIQ L "
          "INNER JOIN DESPES P ON P.PKEMP = L.PKEMP INNER JOIN DESDIS Q ON Q.FICHA = P.FICHA "
          "WHERE Q.EMPRESA = B.EMPRESA AND Q.PODER = B.PODER AND Q.ORGAO = B.ORGAO AND Q.FONGRUPO = B.FONGRUPO "
          "AND Q.FONCODIGO = B.FONCODIGO AND Q.CATEGORIA = B.CATEGORIA AND Q.UNIDADE = B.UNIDADE "
          "AND Q.PROJATIV = B.PROJATIV AND Q.PROGRAMA = PP.PROGRAMA)) "
          "FROM PPA_ACOES B INNER JOIN PPA_PROGRAMA PP ON PP.CODPROG = B.CODPROG GROUP BY 1, 2 ORDER BY 1, 2"));
    // The direct way to the same totals: liquidations grouped by the budget line's own programme
    // and action, without going through the plan. The extra columns serve the checks on functions
    // and categories.
    const auto byLines = c().query(
        q("SELECT Q.PROGRAMA, Q.PROJATIV, SUM(L.VADEM), MAX(Q.FUNCAO), COUNT(DISTINCT Q.CATEGORIA) FROM VIEWLIQ L "
          "INNER JOIN DESPES P ON P.PKEMP = L.PKEMP INNER JOIN DESDIS Q ON Q.FICHA = P.FICHA "
          "WHERE Q.EXTRA = 'N' GROUP BY 1, 2 ORDER BY 1, 2"));
    // Keyed by programme and action joined with a dot. An action without liquidations has a null
    // sum and is stored as 0.00.
    QMap<QString, Decimal> actions;
    for (const auto &a : byRows.rows)
        actions.insert(a[0].toString() + u'.' + a[1].toString(),
                       a[2].isNull() ? Decimal(0, 2) : a[2].toDecimal().rescaled(2));
    QSet<QString> functions;
    bool capital = false;
    // Goes from the budget lines to the plan, so an action that has liquidations but is missing
    // from the plan stops the test. Plan actions without liquidations are not visited.
    for (const auto &l : byLines.rows) {
        const QString action = l[0].toString() + u'.' + l[1].toString();
        // QMap::value() returns a default for an unknown key, which would show up below as a wrong
        // amount; this names the missing action instead.
        ASSERT_TRUE(actions.contains(action)) << action.toStdString();
        EXPECT_EQ(actions.value(action), l[2].toDecimal().rescaled(2)) << action.toStdString();
        // A function counts only if something was liquidated under it, not because a budget line
        // merely mentions it.
        if (l[2].toDecimal() > Decimal(0, 2))
            functions << l[3].toString();
        capital = capital || l[4].toInt() > 1;
    }
    EXPECT_TRUE(functions.contains(q("10")) && functions.contains(q("12"))); // health and education
    EXPECT_TRUE(capital);                                                    // an action with current and capital lines
    // Every plan year's reached goal and final appropriation are filled.
    EXPECT_EQ(c().scalar(q("SELECT COUNT(*) FROM PPA_ACOES_EXEC WHERE META1_FINAL IS NULL OR META2_FINAL IS NULL "
                           "OR META3_FINAL IS NULL OR META4_FINAL IS NULL OR ANO1_FINAL IS NULL OR ANO2_FINAL IS NULL "
                           "OR ANO3_FINAL IS NULL OR ANO4_FINAL IS NULL"))
                  .toInt(),
              0);
    // With no rows at all, the count of unfilled goals above would be zero as well.
    EXPECT_GT(c().scalar(q("SELECT COUNT(*) FROM PPA_ACOES_EXEC")).toInt(), 0);
}

TEST_F(DemoTest, ThePreviousYearHoldsTheCommitmentsCarriedOver)
{
    auto &prev = s_demo->previous.conn();
    EXPECT_EQ(prev.scalar(q("SELECT MEXER FROM CADCLI")).toString(), q("2024"));
    // A filled PKEMPE marks a commitment carried over from the previous year and holds its key
    // there. Both lists are sorted by that key, so row i of one belongs to row i of the other.
    const auto carried = c().query(q("SELECT PKEMPE FROM DESPES WHERE PKEMPE IS NOT NULL ORDER BY PKEMPE"));
    const auto made = prev.query(q("SELECT PKEMP FROM DESPES ORDER BY PKEMP"));
    ASSERT_FALSE(carried.rows.empty());
    // Has to stop the test on a difference, because the loop below indexes both lists with the
    // size of the first. It also means the previous year holds no commitment that was not carried
    // over.
    ASSERT_EQ(carried.rows.size(), made.rows.size());
    for (std::size_t i = 0; i < carried.rows.size(); ++i)
        EXPECT_EQ(carried.rows[i][0].toInt(), made.rows[i][0].toInt());
    // what the previous year left unpaid is what this year carries
    EXPECT_EQ(prev.scalar(q("SELECT SUM(VADEM) FROM CALCULA_APAGAR('31.12.2024')")).toDecimal().rescaled(2),
              sum("SELECT SUM(VADEM) FROM DESPES WHERE PKEMPE IS NOT NULL"));
    EXPECT_EQ(prev.scalar(q("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")).toInt(),
              c().scalar(q("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO")).toInt());
    auto &chart = s_demo->chart.conn();
    EXPECT_EQ(chart.scalar(q("SELECT UTILIZA_PLANO_PADRAO FROM ESTADOS_PCASP WHERE UF = 'QZ'")).toString(), q("N"));
    // ANO is compared as text, and the year must be the fixture's.
    EXPECT_GT(chart.scalar(q("SELECT COUNT(*) FROM TABCATEC WHERE UF = 'QZ' AND ANO = '2025'")).toInt(), 0);
    EXPECT_GT(chart.scalar(q("SELECT COUNT(*) FROM TABRECEITA WHERE UF = 'QZ' AND ANO = '2025'")).toInt(), 0);
}

// The court's files of the year hold the codes the registers use.
TEST_F(DemoTest, TheCourtsParameterFilesHoldTheCodesInUse)
{
    // Each case names a court file, the field that holds its codes, and a query for the codes the
    // year really uses. The year in a file's name is not always the demo's: the application codes
    // of 2025 are read from the 2022 file.
    struct Case {
        const char *file, *field, *used;
    } cases[] = {
        {"ORBQZ_FONTE_RECURSO_2025.XML", "CODIGO",
         "SELECT DISTINCT FONGRUPO FROM CONDIA_ORB WHERE FONGRUPO IS NOT NULL"},
        {"ORBQZ_CODIGO_APLICACAO_2022.XML", "CODIGO", "SELECT DISTINCT VINGRUPO FROM DESPES"},
        {"ORBQZ_RECEITAORC_2025.XML", "CODIGO", "SELECT DISTINCT COD_ORB FROM RECDIS WHERE EXTRA = 'N'"},
        {"ORBQZ_SUBELEMDESP_2025.XML", "ELEMENTO", "SELECT DISTINCT ELEMENTO FROM DESPES WHERE ELEMENTO IS NOT NULL"},
    };
    for (const Case &k : cases) {
        orb::ds::ClientDataSet cds;
        cds.loadFromFile(s_demo->year.dir() + q("/DUREDE/") + q(k.file));
        // Codes are trimmed on the file's side only. A code padded with blanks in the registers
        // would therefore not be found.
        std::set<QString> codes;
        for (cds.first(); !cds.eof(); cds.next())
            codes.insert(cds.fieldByName(q(k.field)).value().toString().trimmed());
        const auto used = c().query(q(k.used));
        // An empty result would skip the loop and let the case pass without comparing any code.
        ASSERT_FALSE(used.rows.empty()) << k.file;
        for (const auto &r : used.rows)
            EXPECT_TRUE(codes.count(r[0].toString())) << k.file << " " << r[0].toString().toStdString();
    }
}

TEST_F(DemoTest, KeysGoOnAfterTheGeneratedRows)
{
    // Taken before the insert, so that the new key can be compared with the highest generated one.
    const int max = c().scalar(q("SELECT MAX(PK_DESPES) FROM DESPES")).toInt();
    // The key -1 asks the database to assign the next one. If it were stored as given, the maximum
    // would not move and the check below would fail. PKEMP 0 marks the row so that it can be
    // deleted at the end.
    c().execute(q("INSERT INTO DESPES (PK_DESPES, PKEMP) VALUES (-1, 0)"));
    EXPECT_GT(c().scalar(q("SELECT MAX(PK_DESPES) FROM DESPES")).toInt(), max);
    const int seq = c().scalar(q("SELECT MAX(SEQ_VIDUDE) FROM CONDIA_ORB")).toInt();
    // GEN_ID with a step of 1 advances the generator and returns its new value; RDB$DATABASE
    // serves as a table with exactly one row. The value must lie beyond the entries already
    // written, or the next entry would take a number in use.
    EXPECT_GT(c().scalar(q("SELECT CAST(GEN_ID(GEN_CONPLA_VIDUDE_ID, 1) AS INTEGER) AS COD FROM RDB$DATABASE")).toInt(),
              seq);
    // Takes the row out again for the other tests of the suite. The generators stay advanced,
    // since Firebird does not turn them back on a delete.
    c().execute(q("DELETE FROM DESPES WHERE PKEMP = 0"));
}

TEST(DemoData, TheSameSeedGivesTheSameDatabases)
{
    // Two demos with one seed and a third with another. The third shows that the digest does react
    // to the data; equal digests alone would also come from a generator that ignores its seed.
    Demo a(11), b(11), other(12);
    const QByteArray da = digest(a.year.conn());
    EXPECT_EQ(da, digest(b.year.conn()));
    EXPECT_EQ(digest(a.previous.conn()), digest(b.previous.conn()));
    EXPECT_NE(da, digest(other.year.conn()));
}

// Clients of one database: the demo's second client beside the first holds
// the same rows as the second client alone in its database, table by table;
// its amounts are twice the first's, its people's and firms' names others.
namespace {

// A client's rows of every table with a client column, without that column,
// each table's rows sorted.
// The tables with a client column, as the definitions made them.
QStringList clientTables(orb::db::Connection &c)
{
    // Read from Firebird's system tables, so a new table with the column joins the tests by
    // itself. Names there are padded with blanks, hence the TRIM. Views are left out by their
    // RDB$VIEW_BLR, system tables by their flag, where null counts as 0.
    QStringList out;
    for (const auto &t :
         c.query(q("SELECT TRIM(F.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS F JOIN RDB$RELATIONS R ON "
                   "R.RDB$RELATION_NAME = F.RDB$RELATION_NAME WHERE TRIM(F.RDB$FIELD_NAME) = 'DB' AND "
                   "R.RDB$VIEW_BLR IS NULL AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"))
             .rows)
        out << t[0].toString();
    return out;
}

std::map<QString, QStringList> rowsOf(orb::db::Connection &c, int client)
{
    std::map<QString, QStringList> out;
    for (const QString &table : clientTables(c)) {
        orb::db::Cursor cur = c.open(QStringLiteral("SELECT * FROM %1 WHERE DB = %2").arg(table).arg(client));
        QStringList rows;
        // The column's position is looked up for each table, as it need not be the same in all of
        // them.
        const int dbColumn = cur.columnIndex(q("DB"));
        while (cur.next()) {
            QStringList cells;
            for (int i = 0; i < int(cur.row().size()); ++i)
                if (i != dbColumn)
                    cells << cur.row()[size_t(i)].toString();
            rows << cells.join(u'|');
        }
        // The SELECT has no ORDER BY, so the rows are sorted here and two databases compare equal
        // whatever order they return them in. Repeated rows are kept, so a duplicate on one side
        // only is still a difference.
        rows.sort();
        // A table without rows for the client still gets an entry, with an empty list. Looking up
        // a table by name therefore works for both databases as long as they have the same tables.
        out[table] = rows;
    }
    return out;
}

// Writes the given clients one after another into the same databases. Despite the name, the list
// may have any length: the tests use it with one, two and three clients.
struct TwoClients {
    TestDatabase year{q("nuve"), q("NUVE2025.FDB")}, previous{q("nuve"), q("NUVE2024.FDB")};
    TestDatabase chart{q("pcasp"), q("ORB_PCASP.FDB")};
    explicit TwoClients(const std::vector<int> &clients)
    {
        for (size_t i = 0; i < clients.size(); ++i) {
            orb::demo::DemoOptions o;
            // The same seed for each client; the second client's amounts can be exactly twice the
            // first's only because both start from the same draw.
            o.seed = 5;
            o.linesPerMonth = 200;
            o.client = clients[i];
            // True for the first client of the list, whatever its number: {1, 2} sets it for
            // client 1 only, while {2} sets it for client 2.
            o.sharedDatabases = i == 0;
            orb::demo::generateDemo(year.conn(), &previous.conn(), chart.conn(), o);
        }
    }
};

} // namespace

TEST(DemoData, ASecondClientIsTheFirstsCopyWithOtherAmountsAndNames)
{
    // Three sets are needed: both clients together, and each of them alone. Comparing the shared
    // database with the single ones shows that neither client's rows depend on the other's
    // presence.
    TwoClients both({1, 2}), alone({2}), first({1});
    // The current year goes first, then the previous one; the pointer is compared further down to
    // choose the matching database of the first client.
    for (auto [db, other] : {std::pair{&both.year, &alone.year}, std::pair{&both.previous, &alone.previous}}) {
        const auto mine = rowsOf(db->conn(), 2), own = rowsOf(other->conn(), 2);
        ASSERT_FALSE(mine.empty());
        // at() throws on a table that the shared database lacks, which ends the test as a failure
        // instead of comparing with an empty list.
        for (const auto &[table, rows] : own)
            EXPECT_EQ(mine.at(table), rows) << table.toStdString();
        // The first client's rows are the one-client demo's, untouched.
        const auto one = rowsOf(db == &both.year ? first.year.conn() : first.previous.conn(), 1);
        for (const auto &[table, rows] : one)
            EXPECT_EQ(rowsOf(db->conn(), 1).at(table), rows) << table.toStdString();
    }
    orb::db::Connection &c = both.year.conn();
    // Puts the client's number in place of %1 and returns the result as text, so counts and names
    // can be compared alike.
    auto scalar = [&](const char *sql, int client) { return c.scalar(QString::fromUtf8(sql).arg(client)).toString(); };
    for (const char *sql : {"SELECT CAST(SUM(VADEM) AS NUMERIC(18,2)) FROM DESPES WHERE DB = %1",
                            "SELECT CAST(SUM(DEBIT) AS NUMERIC(18,2)) FROM CONDIA_ORB WHERE DB = %1",
                            "SELECT CAST(SUM(VAREC) AS NUMERIC(18,2)) FROM RECEIT WHERE DB = %1"}) {
        SCOPED_TRACE(sql);
        const Decimal one = c.scalar(QString::fromUtf8(sql).arg(1)).toDecimal();
        const Decimal two = c.scalar(QString::fromUtf8(sql).arg(2)).toDecimal();
        EXPECT_GT(one, Decimal(0, 2));
        // Exact decimal arithmetic with no tolerance: 1234.50 for the first client requires
        // 2469.00 for the second. The first client's total must be above zero, since twice zero
        // would prove nothing.
        EXPECT_EQ(two, one * Decimal(2, 0));
    }
    // The same documents and codes, other names.
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM DESFOR A JOIN DESFOR B ON B.CODIF = A.CODIF AND B.INSMF = A.INSMF AND B.DB = 2 "
               "WHERE A.DB = %1",
               1),
        scalar("SELECT COUNT(*) FROM DESFOR WHERE DB = %1", 1));
    // Suppliers are paired by CODIF. The check before this one requires a partner with the same
    // document for each of the first client's suppliers; here no pair may share its name. The
    // second client is fixed as 2 inside the join, so %1 only sets the first.
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM DESFOR A JOIN DESFOR B ON B.CODIF = A.CODIF AND B.NOME = A.NOME AND B.DB = 2 "
               "WHERE A.DB = %1",
               1),
        q("0"));
    EXPECT_NE(scalar("SELECT CLNT1 FROM CADCLI WHERE DB = %1", 1), scalar("SELECT CLNT1 FROM CADCLI WHERE DB = %1", 2));
}

// Every table with a client column, as the definitions list it, holds rows
// of every client of a demo of three, so that a statement of the program
// that reads another client's rows finds some; those that must stay empty
// are named with their reason. A later client holds more rows than the
// one before it in the registers whose number a command shows.
TEST(DemoData, EveryClientTableHoldsRowsOfEveryClientAndLaterClientsHoldMore)
{
    // The text is the reason a table stays empty and is printed when rows turn up there. These
    // tables must have exactly zero rows, so one that starts to be filled has to leave this list.
    const std::map<QString, const char *> empty = {
        {q("LOG_NUVE"), "the session log: the program writes it, no statement reads it"},
        {q("VIDUDE_CONCILIA"), "the export's staging, which each client's run fills for itself"},
        {q("VIDUDE_FORNECEDOR"), "the export's staging, which each client's run fills for itself"},
        {q("XMLFORFILES"), "the program's stored files (signatories, manual annexes), written for the client by the "
                           "program on their first use"},
    };
    TwoClients three({1, 2, 3});
    orb::db::Connection &c = three.year.conn();
    const QStringList tables = clientTables(c);
    // Guards the loop: if the query for client tables found few or none, there would be little to
    // check and the test would pass.
    ASSERT_GT(tables.size(), 90);
    for (const QString &table : tables) {
        SCOPED_TRACE(table.toStdString());
        for (int client = 1; client <= 3; ++client) {
            const qint64 n =
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DB = %2").arg(table).arg(client)).toInt64();
            if (empty.count(table))
                EXPECT_EQ(n, 0) << "client " << client << ": " << empty.at(table);
            else
                EXPECT_GT(n, 0) << "client " << client;
        }
    }
    // Catches a name in the list above that no longer matches a table, since the main loop would
    // never come across it.
    for (const auto &[table, why] : empty)
        EXPECT_TRUE(tables.contains(table)) << table.toStdString() << " is no client table";
    // Only these registers have to grow from client to client; for the others, having some rows is
    // enough.
    for (const char *table : {"PT_CADPAT",
                              "PT_MOVBEM",
                              "PT_CADPATS",
                              "CADOBRA",
                              "CONTRATOS",
                              "TABCATEC_SUB",
                              "OBJETIVO_ODS",
                              "META_ODS",
                              "VEICULO",
                              "CENTROCUSTO",
                              "REQUI",
                              "ICADREQ",
                              "CADEST",
                              "DESTINO",
                              "CADCONV",
                              "CADCONV_DETALHE",
                              "CADLICITACAO",
                              "CADFUNDO",
                              "DESALD_EXCECAO_JUST",
                              "RECALP",
                              "STN_SQL",
                              "TABMUNICIPIO",
                              "EVCODIGO"}) {
        SCOPED_TRACE(table);
        // Starting from 0 makes the first client hold at least one row, and each later one
        // strictly more than the one before: counts of 3, 4, 5 pass, while 3, 3, 5 fail at client
        // 2.
        qint64 before = 0;
        for (int client = 1; client <= 3; ++client) {
            const qint64 n =
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DB = %2").arg(q(table)).arg(client)).toInt64();
            EXPECT_GT(n, before) << "client " << client;
            before = n;
        }
    }
    // A later client's own works are those of its first investment
    // commitments; every commitment's work is one of its client's.
    for (int client = 2; client <= 3; ++client) {
        // Works numbered above 3 are the client's own: client 2 must have one of them and client 3
        // two, counted by distinct number however many commitments refer to the same work.
        SCOPED_TRACE(client);
        EXPECT_EQ(
            c.scalar(
                 QStringLiteral("SELECT COUNT(DISTINCT CODOBRA) FROM DESPES WHERE DB = %1 AND CODOBRA > 3").arg(client))
                .toInt64(),
            client - 1);
    }
    // Commitments without a work are skipped. The match includes the client column, so a work that
    // exists only for another client counts as missing.
    EXPECT_EQ(c.scalar(q("SELECT COUNT(*) FROM DESPES P WHERE P.CODOBRA IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                         "CADOBRA O WHERE O.SEQUENCIAL = P.CODOBRA AND O.DB = P.DB)"))
                  .toInt64(),
              0);
}

TEST(DemoData, RefusesAYearWithoutLines)
{
    TestDatabase y(q("nuve")), c(q("pcasp"));
    orb::demo::DemoOptions o;
    // The only option changed from its defaults. The test accepts nothing but
    // std::invalid_argument; another exception type fails it just as no exception does.
    o.linesPerMonth = 0;
    EXPECT_THROW(orb::demo::generateDemo(y.conn(), nullptr, c.conn(), o), std::invalid_argument);
}

// Up to 2021 the court takes the funding sources of before 2022 (groups such
// as 001, 116, 214, 410 with their application groups); the demo of such a
// year writes what the validation of that year accepts, asked as the export
// asks it.
namespace {

// What the January export of 2020 does to the journal before reading it.
void relabelAsTheJanuary2020Export(orb::db::Connection &c)
{
    // Group and FONTE_STN are set together so that the two columns keep naming the same source.
    // The change stays in the database, so the caller needs a demo of its own and not the suite's
    // shared one.
    c.execute(q("UPDATE CONDIA_ORB SET FONGRUPO = '116', FONTE_STN = '1.116.0000' WHERE BALCO IN "
                "('721120000', '721110000', '721130000', '821110100', '821130100', '821130200') "
                "AND FONGRUPO IN ('110', '112', '113', '114')"));
    // This list has five accounts: 821130100 is relabelled above but not here. The opening test
    // further down keeps the same two lists and has to follow any change.
    c.execute(q("UPDATE CONDIA_ORB SET FONGRUPO = '979', FONTE_STN = '1.979.0000' WHERE BALCO IN "
                "('721120000', '721110000', '821110100', '721130000', '821130200') AND FONGRUPO = '970'"));
}

std::set<QString> courtCodes(const Demo &d, const QString &file)
{
    // Gives the file's CODIGO values, trimmed, as a set, so codes repeated over several rows count
    // once. The name is relative to the folder the demo wrote its court tables to.
    orb::ds::ClientDataSet cds;
    cds.loadFromFile(d.year.dir() + q("/DUREDE/") + file);
    std::set<QString> codes;
    for (cds.first(); !cds.eof(); cds.next())
        codes.insert(cds.fieldByName(q("CODIGO")).value().toString().trimmed());
    return codes;
}

} // namespace

TEST(DemoBefore2022, TheCourtOfTheYearAcceptsItsSourcesAndApplicationCodes)
{
    for (int y : {2021, 2020}) {
        SCOPED_TRACE(y);
        // A new demo for each year, so the relabelling done for 2020 cannot reach 2021.
        Demo d(5, y);
        auto &c = d.year.conn();
        if (y == 2020)
            relabelAsTheJanuary2020Export(c);
        // The validator gets the databases by path and not through the test's connection. It is
        // made after the relabelling, so it judges the journal as the export would see it.
        TVerificacoesCadastro v(nullptr, QString(), d.year.path(), d.chart.path(), false, 1);
        // the object checks by the year's table: the groups of 2022 are refused
        EXPECT_FALSE(v.VALIDA_GRUPO_FR(q("500")));

        // The first three sets start empty and are filled below by position; the fourth is ready
        // from the court's file of the year.
        struct Groups {
            const char *where;
            std::set<QString> codes;
        } groups[] = {
            {"journal", {}},
            {"expense records", {}},
            {"revenue records", {}},
            {"court's sources", courtCodes(d, QStringLiteral("ORBQZ_FONTE_RECURSO_%1.XML").arg(y))},
        };
        // The order must be that of the first three groups above, since the loop uses one index
        // for both arrays.
        const char *sql[] = {"SELECT DISTINCT FONGRUPO FROM CONDIA_ORB WHERE FONGRUPO IS NOT NULL",
                             "SELECT DISTINCT FONGRUPO FROM DESDIS", "SELECT DISTINCT FONGRUPO FROM RECDIS"};
        for (int i = 0; i < 3; ++i)
            for (const auto &r : c.query(q(sql[i])).rows)
                groups[i].codes.insert(r[0].toString());
        for (const Groups &g : groups) {
            // An empty set would make the loop below pass without asking the validator anything.
            EXPECT_FALSE(g.codes.empty()) << g.where;
            for (const QString &code : g.codes)
                EXPECT_TRUE(v.VALIDA_GRUPO_FR(code)) << g.where << " " << code.toStdString();
        }

        // Commitments: the source of their record (their own for the carried
        // ones), the application group and the complement, by entity type.
        const auto pairs = c.query(
            q("SELECT B.FONGRUPO, A.VINGRUPO, COALESCE(A.FONRO, '9999'), E.TIPO FROM DESPES A "
              "JOIN DESDIS B ON B.FICHA = A.FICHA JOIN TABEMPRESA E ON E.EMPRESA = B.EMPRESA WHERE B.EXTRA = 'N' "
              "UNION SELECT A.FRG, A.VINGRUPO, COALESCE(A.FONRO, '9999'), E.TIPO FROM DESPES A "
              "JOIN DESDIS B ON B.FICHA = A.FICHA JOIN TABEMPRESA E ON E.EMPRESA = B.EMPRESA WHERE A.PKEMPE IS NOT "
              "NULL"));
        // The UNION removes repeated rows, so these are distinct combinations of group,
        // application group, complement and entity type. A missing complement is read as '9999',
        // so it too goes through the complement's check.
        ASSERT_GT(pairs.rows.size(), 2u);
        // Both years are checked against the 2019 file of application codes, unlike the sources,
        // whose file follows the year.
        const std::set<QString> applications = courtCodes(d, q("ORBQZ_CODIGO_APLICACAO_2019.XML"));
        for (const auto &r : pairs.rows) {
            const QString grupo = r[0].toString(), vingrupo = r[1].toString(), fonro = r[2].toString(),
                          tipo = r[3].toString();
            // Names the combination in the failure messages, in the order group, application
            // group, complement, entity type, as in "001-110-9999/1".
            const std::string what = (grupo + u'-' + vingrupo + u'-' + fonro + u'/' + tipo).toStdString();
            // Handed to both checks below and printed with a failure, so the validator's own text
            // appears beside the combination.
            QString msg;
            EXPECT_TRUE(v.VALIDA_GRUPO_FR(grupo)) << what;
            EXPECT_TRUE(v.VALIDA_VINGRUPO_VIDUDE_QZ(grupo, vingrupo, msg)) << what << " " << msg.toStdString();
            EXPECT_TRUE(v.VALIDA_COMPL_FONTE_VIDUDE_QZ(grupo, fonro, msg, tipo)) << what << " " << msg.toStdString();
            EXPECT_TRUE(applications.count(vingrupo)) << what;
        }
        // The two codes must occur together in one VINCODIGO row. Each of them being known on its
        // own is not enough.
        EXPECT_EQ(c.scalar(q("SELECT COUNT(*) FROM DESPES A WHERE NOT EXISTS (SELECT 1 FROM VINCODIGO V "
                             "WHERE V.VINGRUPO = A.VINGRUPO AND V.VINCODIGO = A.VINCODIGO)"))
                      .toInt(),
                  0);
    }
}

// 2020 opens with availability still under groups of 2019, on the accounts
// the January export relabels; a group 2020 refuses stays out of the rows it
// does not relabel, and the opening's availability balances group by group.
TEST(DemoBefore2022, The2020OpeningHoldsTheGroupsTheJanuaryExportRelabels)
{
    // The relabelling is not run here: the test looks at the opening as generated, with the groups
    // the export has yet to change.
    Demo d(5, 2020);
    auto &c = d.year.conn();
    TVerificacoesCadastro v(nullptr, QString(), d.year.path(), d.chart.path(), false, 1);
    // The accounts of the two UPDATE statements above, once for the groups that become 116 and
    // once for 970. If they differed, the test would look for the old groups in places the export
    // does not touch.
    const char *fundeb = "'721120000', '721110000', '721130000', '821110100', '821130100', '821130200'";
    const char *other = "'721120000', '721110000', '821110100', '721130000', '821130200'";
    struct Case {
        const char *grupo, *accounts;
    } cases[] = {{"110", fundeb}, {"112", fundeb}, {"113", fundeb}, {"114", fundeb}, {"970", other}};
    int refused = 0;
    for (const Case &k : cases) {
        // both sides of the availability
        EXPECT_GE(c.scalar(q("SELECT COUNT(*) FROM CONDIA_ORB WHERE FONGRUPO = '%1' AND MES = 1 AND BALCO IN (%2)")
                               .arg(q(k.grupo), q(k.accounts)))
                      .toInt(),
                  2)
            << k.grupo;
        // A group that 2020 still accepts may also stand on other lines, so only a refused one
        // goes on to the stricter check below.
        if (v.VALIDA_GRUPO_FR(q(k.grupo)))
            continue;
        ++refused;
        // Counts lines of a refused group outside the opening month or outside the relabelled
        // accounts: a line under 110 in month 3 would be one.
        EXPECT_EQ(
            c.scalar(q("SELECT COUNT(*) FROM CONDIA_ORB WHERE FONGRUPO = '%1' AND NOT (MES = 1 AND BALCO IN (%2))")
                         .arg(q(k.grupo), q(k.accounts)))
                .toInt(),
            0)
            << k.grupo;
    }
    // Makes sure the stricter check ran for these two groups. If the validator accepted them all,
    // the loop would skip it without a word.
    EXPECT_EQ(refused, 2); // 110 and 970
    // Balancing per entry is not enough here. A debit of 100 under 110 against a credit of 100
    // under 970 balances as an entry, yet grouped by FONGRUPO it gives two rows, 100 against 0 and
    // 0 against 100, and both count.
    EXPECT_EQ(c.scalar(q("SELECT COUNT(*) FROM (SELECT SEQ_VIDUDE, FONGRUPO FROM CONDIA_ORB "
                         "WHERE IE = 1 AND BALCO IN ('721110000', '821110100') GROUP BY SEQ_VIDUDE, FONGRUPO "
                         "HAVING SUM(COALESCE(DEBIT, 0)) <> SUM(COALESCE(CREDI, 0)))"))
                  .toInt(),
              0);
    // The opening debit, taken over all groups, must equal the bank accounts' opening balances, so
    // splitting it into old groups neither adds nor loses money.
    EXPECT_EQ(
        c.scalar(q("SELECT SUM(DEBIT) FROM CONDIA_ORB WHERE BALCO = '721110000' AND IE = 1")).toDecimal().rescaled(2),
        c.scalar(q("SELECT SUM(SALDOINICIAL) FROM DESCON")).toDecimal().rescaled(2));
}
