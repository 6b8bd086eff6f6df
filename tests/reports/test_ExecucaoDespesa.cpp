/*
 * Runs the monthly expense execution report over a hand-made set of 2025 books and compares its
 * lines with amounts worked out from them. SetUp stores four expense records with credits,
 * commitments, liquidations and payments in January and February. The first test varies the month,
 * the entity and the link group in a FiltroDespesa, reads the pipeline from ExecucaoDespesa row by
 * row and compares the amounts as text. The second looks at the statement and the result when
 * filter values contain quotes.
 */
#include "reports/ExecucaoDespesa.h"

#include "AnexosFixture.h"

using namespace orb::anexos;
using namespace orb::anexos::test;
using orb::Value;

namespace {

// The helpers write one row each. Liquidations and payments name only their commitment, so they
// reach an expense record through DESPES; a commitment therefore needs its own key, and its record
// must exist.
class ExecucaoDespesaTest : public BaseAnexos {
protected:
    void SetUp() override
    {
        // Names for the power, the organs and the units that the records below refer to.
        insere("TABPODER", {{"PODER", Value("01")}, {"NOME", Value("EXECUTIVO")}});
        for (const char *o : {"02", "03", "99"})
            insere("TABORGAO", {{"PODER", Value("01")}, {"ORGAO", Value(o)}, {"NOME", Value("ORGAO")}});
        for (const char *u : {"02.01", "03.01", "99.01"})
            insere("TABUNIDADE", {{"CODLO", Value(u)}, {"NOME", Value("UNIDADE")}});
        // Records 1 and 2 share their classification and source: one line.
        ficha(1, 1, "N", "02", "02.01", "110", "1000.00");
        // Marked as extra-budget and without an appropriation of its own, it still adds its
        // commitment of 40 to the line it shares with record 1.
        ficha(2, 1, "S", "02", "02.01", "110", "0.00");
        ficha(3, 1, "N", "99", "99.01", "120", "500.00");
        // The only record of entity 2, so unit 03.01 disappears when the filter asks for entity
        // 01.
        ficha(4, 2, "N", "03", "03.01", "200", "700.00");
        // January nets 200 - 50 = 150. That is the month's credit in January and part of the
        // opening appropriation in February, 1000 + 150 = 1150.
        alteracao(1, QDate(2025, 1, 15), "200.00");
        alteracao(1, QDate(2025, 1, 20), "-50.00");
        alteracao(1, QDate(2025, 2, 10), "100.00");
        empenho(1, 1, QDate(2025, 1, 5), "300.00");
        // A negative commitment goes to the annulment columns and not to the commitment ones, so
        // February shows 40 committed and -100 annulled.
        empenho(2, 1, QDate(2025, 2, 12), "-100.00"); // annulment in February
        empenho(3, 2, QDate(2025, 2, 3), "40.00");    // on the extra-budget record
        empenho(4, 3, QDate(2025, 2, 10), "60.00");   // organ 99
        empenho(5, 4, QDate(2025, 2, 1), "10.00");
        liquidacao(1, QDate(2025, 1, 20), "80.00");
        liquidacao(1, QDate(2025, 2, 15), "120.00");
        // Organ 99 shows no liquidation, so this 60 must not appear although commitment 4 itself
        // does.
        liquidacao(4, QDate(2025, 2, 10), "60.00");
        pagamento(1, QDate(2025, 2, 25), "50.00");
        // Paid on the extra-budget record: February shows 50 paid on that line, not 90.
        pagamento(3, QDate(2025, 2, 3), "40.00");
        pagamento(4, QDate(2025, 2, 11), "60.00");
    }
    void ficha(int n, int empresa, const char *extra, const char *orgao, const char *codlo, const char *grupo,
               const char *dotac)
    {
        // The classification fields not passed in are the same for every record, so lines differ
        // only by organ, unit code and link group.
        insere("DESDIS", {{"FICHA", Value(n)},
                          {"EMPRESA", Value(empresa)},
                          {"EXTRA", Value(extra)},
                          {"PODER", Value("01")},
                          {"ORGAO", Value(orgao)},
                          {"UNIDADE", Value("01")},
                          {"CODLO", Value(codlo)},
                          {"FUNCAO", Value("04")},
                          {"SUBFUNCAO", Value("122")},
                          {"PROGRAMA", Value("0001")},
                          {"PROJATIV", Value("2001")},
                          {"CFPRO", Value("04.122.0001.2001")},
                          {"CATEC", Value("3.3.90.39")},
                          {"FONINDUSO", Value("0")},
                          {"FONGRUPO", Value("100")},
                          {"VINGRUPO", Value(grupo)},
                          {"VINCODIGO", Value("000")},
                          {"FUNDO", Value("")},
                          {"DOTAC", D(dotac)}});
    }
    void alteracao(int ficha, const QDate &d, const char *valor)
    {
        insere("DESALD", {{"FICHA", Value(ficha)}, {"DTLAN", Value(d)}, {"VALOR", D(valor)}, {"IE", Value(2)}});
    }
    void empenho(int pkemp, int ficha, const QDate &d, const char *valor)
    {
        insere("DESPES", {{"PKEMP", Value(pkemp)}, {"FICHA", Value(ficha)}, {"DATAE", Value(d)}, {"VADEM", D(valor)}});
    }
    void liquidacao(int pkemp, const QDate &d, const char *valor)
    {
        // Both liquidations of commitment 1 carry the same NUMSUB, and they are told apart by
        // date.
        insere("DESLIQ", {{"PKEMP", Value(pkemp)}, {"NUMSUB", Value(1)}, {"DATAE", Value(d)}, {"VADEM", D(valor)}});
    }
    void pagamento(int pkemp, const QDate &d, const char *valor)
    {
        insere("RATEIO_PAGAMENTO", {{"PKEMP", Value(pkemp)}, {"DTLAN", Value(d)}, {"VALOR", D(valor)}});
    }
};

} // namespace

// Each amount of a line is checked apart, from the rules: the appropriation
// at the start of the month takes the earlier months' credits, annulments
// lower what is left to pay, organ 99 has no liquidations here and
// extra-budget records no payments.
TEST_F(ExecucaoDespesaTest, LinesPerClassificationAndMonth)
{
    const QStringList colunas = {QStringLiteral("CODLO")};
    // The column list comes from the report code, so its order decides the order of the expected
    // amounts; reordering it means reordering them as well.
    const QStringList valores = ColunasValorExecucaoDespesa();
    // February for 02.01: Saldo is 1150 + 100 - 340 + 100 = 1010, as the annulment gives its
    // amount back. Restos is 340 - 100 - 50 = 190, commitments less annulments and payments. Group
    // 11 selects 110 by its beginning, and group 3 matches no record and gives no lines.
    struct Caso {
        int mes;
        const char *entidade, *grupo;
        std::vector<std::vector<std::string>> esperado; // CODLO, then the amount columns in detail order
    } casos[] = {
        // DotacaoAtu Suplem. EmpMes EmpAcu AnuMes AnuAcu Saldo LiqMes LiqAcu PagMes PagAcu Restos
        {1,
         "00",
         "",
         {{"02.01", "1000.00", "150.00", "300.00", "300.00", "0.00", "0.00", "850.00", "80.00", "80.00", "0.00", "0.00",
           "300.00"},
          {"03.01", "700.00", "0.00", "0.00", "0.00", "0.00", "0.00", "700.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
          {"99.01", "500.00", "0.00", "0.00", "0.00", "0.00", "0.00", "500.00", "0.00", "0.00", "0.00", "0.00",
           "0.00"}}},
        {2,
         "00",
         "",
         {{"02.01", "1150.00", "100.00", "40.00", "340.00", "-100.00", "-100.00", "1010.00", "120.00", "200.00",
           "50.00", "50.00", "190.00"},
          {"03.01", "700.00", "0.00", "10.00", "10.00", "0.00", "0.00", "690.00", "0.00", "0.00", "0.00", "0.00",
           "10.00"},
          {"99.01", "500.00", "0.00", "60.00", "60.00", "0.00", "0.00", "440.00", "0.00", "0.00", "60.00", "60.00",
           "0.00"}}},
        {2,
         "01",
         "",
         {{"02.01", "1150.00", "100.00", "40.00", "340.00", "-100.00", "-100.00", "1010.00", "120.00", "200.00",
           "50.00", "50.00", "190.00"},
          {"99.01", "500.00", "0.00", "60.00", "60.00", "0.00", "0.00", "440.00", "0.00", "0.00", "60.00", "60.00",
           "0.00"}}},
        {2,
         "00",
         "11",
         {{"02.01", "1150.00", "100.00", "40.00", "340.00", "-100.00", "-100.00", "1010.00", "120.00", "200.00",
           "50.00", "50.00", "190.00"}}},
        {2, "00", "3", {}},
    };
    for (const Caso &c : casos) {
        // A fresh filter for each case, so nothing carries over from the one before.
        FiltroDespesa f;
        f.mes = c.mes;
        f.ano = 2025;
        f.codemp = QString::fromLatin1(c.entidade);
        f.vGrupo = QString::fromLatin1(c.grupo);
        orb::report::MemoryPipeline p = ExecucaoDespesa(conn(), f);
        std::vector<std::vector<std::string>> lido;
        for (p.first(); !p.eof(); p.next()) {
            std::vector<std::string> l{p.value(QStringLiteral("CODLO")).toString().toStdString()};
            // Compared as text with two decimals, so an amount that came out empty would not pass
            // for 0.00.
            for (const QString &v : valores)
                l.push_back(valor(p, v.toLatin1().constData()));
            lido.push_back(l);
        }
        EXPECT_EQ(lido, c.esperado) << "mes " << c.mes << " entidade " << c.entidade << " grupo " << c.grupo;
    }
}

// A typed link code or fund is a value, never part of the statement.
TEST_F(ExecucaoDespesaTest, TypedFiltersAreBound)
{
    FiltroDespesa f;
    f.mes = 2;
    f.ano = 2025;
    // No record has this link code, so zero lines is the right answer; read as a condition, the
    // text would match every record.
    f.vCodigo = QStringLiteral("0' OR '1'='1");
    f.vFundo = QStringLiteral("X'");
    QString sql;
    const CondicoesSQL c = SqlExecucaoDespesa(f, sql);
    EXPECT_FALSE(sql.contains(QStringLiteral("'1'='1")));
    // Running the query also shows that the single quote in the fund does not break the statement.
    EXPECT_EQ(ExecucaoDespesa(conn(), f).recordCount(), 0);
}
