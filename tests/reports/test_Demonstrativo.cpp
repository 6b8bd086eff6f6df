// The health and education demonstratives: values of each line from the
// period's movements, fill order against print order, the payables line,
// the ratios, repeated runs, the client filter and the printed report.

#include "reports/uDmDemonstrativo.h"

#include "platform/report/ReportEngine.h"

#include "RelatoriosFixture.h"

#include "platform/db/ConexaoTeste.h"

namespace {

using Tipo = TdmDemonstrativo::Tipo;

// Builds books from small helpers, each writing the rows of one movement for a given client.
// Within a client a record number may be used only once across receita calls, and once across
// liquidacao and restoAPagar, which both write DESDIS and DESPES.
class DemonstrativoTest : public RelatoriosFixture {
protected:
    DemonstrativoTest() = default;
    // Lets a derived fixture ask for the server database instead of the default one.
    explicit DemonstrativoTest(bool noServidor) : RelatoriosFixture(noServidor) {}
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        // Both clients get the same link groups, each with code 0001, the code that receita and
        // liquidacao put on their rows.
        for (int cliente : {1, 2})
            for (const char *g : {"100", "110", "200", "230", "300", "310"})
                insere("VINCODIGO", cliente, {{"VINGRUPO", V(g)}, {"VINCODIGO", V("0001")}});
    }
    void receita(int cliente, int ficha, const char *codre, const char *vingrupo, const char *fongrupo, int valor)
    {
        // The date is fixed at 10 March, so these receipts fall both in the full year and in the
        // run that ends on 31 March.
        insere("RECDIS", cliente,
               {{"FICHA", orb::Value(ficha)},
                {"CODRE", V(codre)},
                {"VINGRUPO", V(vingrupo)},
                {"VINCODIGO", V("0001")},
                {"FONGRUPO", V(fongrupo)}});
        insere("RECEIT", cliente,
               {{"FICHA", orb::Value(ficha)}, {"DTLAN", orb::Value(QDate(2025, 3, 10))}, {"VAREC", orb::Value(valor)}});
    }
    // A commitment of its own expense record, liquidated on the date.
    void liquidacao(int cliente, int ficha, const char *cfpro, const char *catec, const char *vingrupo,
                    const char *fongrupo, int valor, QDate data = QDate(2025, 4, 15))
    {
        // The record number serves as the commitment key too, which ties the three rows together
        // one to one.
        insere("DESDIS", cliente,
               {{"FICHA", orb::Value(ficha)},
                {"EMPRESA", orb::Value(1)},
                {"CFPRO", V(cfpro)},
                {"CATEC", V(catec)},
                {"FONGRUPO", V(fongrupo)}});
        insere("DESPES", cliente,
               {{"PKEMP", orb::Value(ficha)},
                {"FICHA", orb::Value(ficha)},
                {"VINGRUPO", V(vingrupo)},
                {"VINCODIGO", V("0001")},
                {"VADEM", orb::Value(valor)}});
        // The full commitment is liquidated, and only this row carries a date, so the date alone
        // decides whether the amount falls in the period.
        insere("DESLIQ", cliente,
               {{"PKEMP", orb::Value(ficha)}, {"DATAE", orb::Value(data)}, {"VADEM", orb::Value(valor)}});
    }
    // An unprocessed payable of a '3211' expense record.
    void restoAPagar(int cliente, int ficha, const char *vingrupo, const char *fonte, int valor)
    {
        // Numbered 900 above the expense record, for example 920 for record 20, so that each
        // payable has an EXTRA row of its own.
        insere("EXTRA", cliente, {{"EMPRESA", orb::Value(1)}, {"EXTRA", orb::Value(900 + ficha)}});
        insere("DESDIS", cliente,
               {{"FICHA", orb::Value(ficha)},
                {"EMPRESA", orb::Value(1)},
                {"BALCO", V("321110000")},
                {"FICHA_EXTRA", orb::Value(900 + ficha)}});
        // No DESLIQ row follows, so the whole amount stays unliquidated.
        insere("DESPES", cliente,
               {{"PKEMP", orb::Value(ficha)},
                {"FICHA", orb::Value(ficha)},
                {"VINGRUPO", V(vingrupo)},
                {"FRG", V(fonte)},
                {"VADEM", orb::Value(valor)}});
    }
    void caixa(int cliente, const char *tipo, const char *fongrupo, const char *vingrupo, int saldo)
    {
        // Rows add up for a client even though CONTA is always 1; a test that wants a single
        // balance has to clear DESCON first.
        insere("DESCON", cliente,
               {{"CONTA", V("1")},
                {"TIPO", V(tipo)},
                {"FONGRUPO", V(fongrupo)},
                {"VINGRUPO", V(vingrupo)},
                {"SALDOINICIAL", orb::Value(saldo)}});
    }
    // The health movements of the year worked out by hand below.
    void movimentosSaude(int cliente, int escala = 1)
    {
        // Only source group 001 reaches table 1 of the health report, so it shows 1000 and not
        // 1500.
        receita(cliente, 1, "1112.01.00", "100", "001", 1000 * escala);
        receita(cliente, 2, "1112.01.00", "100", "002", 500 * escala); // another source group
        // The amounts differ from one another so that a sum put on the wrong line shows. Current
        // spending is 200 + 50 + 30 + 20 + 15 = 315 and capital spending is 80.
        liquidacao(cliente, 10, "10.301.0001", "3.3.90.39.00", "300", "001", 200 * escala);
        liquidacao(cliente, 11, "10.122.0001", "3.1.90.01", "300", "001", 50 * escala);
        liquidacao(cliente, 12, "10.302.0001", "4.4.90.52.00", "300", "210", 80 * escala);
        liquidacao(cliente, 13, "10.305.0001", "3.3.90.30.00", "300", "230", 30 * escala);
        liquidacao(cliente, 14, "10.306.0001", "3.3.90.30.00", "310", "220", 20 * escala);
        liquidacao(cliente, 15, "10.331.0001", "3.3.90.39.00", "300", "001", 15 * escala);
        // Not scaled, since it must not appear in any result whatever the scale is.
        liquidacao(cliente, 16, "10.301.0001", "3.3.90.39.00", "300", "001", 999, QDate(2026, 1, 1)); // outside
        restoAPagar(cliente, 20, "300", "001", 300 * escala);
        caixa(cliente, "NV", "001", "300", 120 * escala);
        caixa(cliente, "XX", "001", "300", 1000 * escala); // a kind that does not count
    }
    std::vector<double> valores(TdmDemonstrativo &dem, Tipo tipo, int n, QStringList *textos = nullptr)
    {
        // Table numbers start at 1. The cursor is rewound before reading, so the same table can be
        // read again after an earlier call left it at its end.
        std::vector<double> v;
        auto &t = dem.Tabela(tipo, n);
        for (t.first(); !t.eof(); t.next()) {
            v.push_back(t.fieldByName(QStringLiteral("VALOR")).asFloat());
            if (textos)
                *textos << t.fieldByName(QStringLiteral("DESCRICAO")).asString();
        }
        return v;
    }
    // Monta takes its dates as typed text in day/month/year form, hence strings and not QDate.
    const QString ini = QStringLiteral("01/01/2025");
    const QString fim = QStringLiteral("31/12/2025");
};

// Lines 4 to 6 of table 3 are summed into line 3 before it is written, yet
// the table prints 1 to 10; every total follows from the movements.
TEST_F(DemonstrativoTest, HealthValuesAndPrintOrder)
{
    movimentosSaude(1);
    TdmDemonstrativo dem(*d);
    dem.Monta(Tipo::Saude, ini, fim);
    EXPECT_EQ(valores(dem, Tipo::Saude, 1), (std::vector<double>{1000}));
    EXPECT_EQ(valores(dem, Tipo::Saude, 2), (std::vector<double>{315, 80}));
    QStringList textos;
    EXPECT_EQ(valores(dem, Tipo::Saude, 3, &textos), (std::vector<double>{50, 15, 130, 80, 30, 20, 0, 180, 0, 375}));
    // Guards the indexing below.
    ASSERT_EQ(textos.size(), 10);
    EXPECT_EQ(textos[2], QStringLiteral(" ( - ) Despesas Custeadas com Outros Recursos"));
    EXPECT_EQ(textos[3], QStringLiteral("      ( - ) Recursos de Transferências do Sistema Único de Saúde - SUS"));
    // Spending 315 + 80 = 395, less the 375 deducted in table 3, leaves 20.
    EXPECT_EQ(valores(dem, Tipo::Saude, 4), (std::vector<double>{395, 375, 20}));
    // The third line is a percentage, 20 / 1000 = 2 %. The last is the distance from the 15 %
    // minimum of 150, negative when spending falls short.
    EXPECT_EQ(valores(dem, Tipo::Saude, 5), (std::vector<double>{1000, 20, 2, 20 - 150}));
}

// The payables line is what the cash of the listed kinds does not cover.
TEST_F(DemonstrativoTest, PayablesLineNeverNegative)
{
    restoAPagar(1, 20, "300", "001", 300);
    restoAPagar(1, 21, "300", "999", 700); // a source that is not listed
    const struct {
        int caixa;
        double linha;
    } casos[] = {{0, 300}, {120, 180}, {300, 0}, {500, 0}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caixa);
        // Balances add up, so without this the case of 300 would also hold the 120 of the case
        // before it.
        conn().execute(QStringLiteral("DELETE FROM DESCON"));
        // Kind, source and group all differ from those of the payable, and the cash still covers
        // it: balances are pooled, not matched source by source.
        caixa(1, "SD", "220", "310", k.caixa);
        TdmDemonstrativo dem(*d);
        dem.Monta(Tipo::Saude, ini, fim);
        EXPECT_EQ(valores(dem, Tipo::Saude, 3)[7], k.linha);
    }
}

TEST_F(DemonstrativoTest, RatiosWithZeroDenominators)
{
    TdmDemonstrativo dem(*d);
    dem.Monta(Tipo::Saude, ini, fim);
    // With no revenue the percentage is 0 instead of a division error.
    EXPECT_EQ(valores(dem, Tipo::Saude, 5), (std::vector<double>{0, 0, 0, 0}));
    dem.Monta(Tipo::Ensino, ini, fim);
    EXPECT_EQ(valores(dem, Tipo::Ensino, 5), (std::vector<double>{0, 0, 0}));
    // Here the zero case differs: with nothing received the percentage counts as 100. Once 400
    // comes in and 100 is spent, it is 100 / 400 = 25.
    EXPECT_EQ(valores(dem, Tipo::Ensino, 6), (std::vector<double>{0, 0, 100}));
    receita(1, 1, "1758.01.1.1.01", "100", "110", 400);
    liquidacao(1, 10, "12.361.0001", "3.1.90.11.00", "230", "110", 100);
    dem.Monta(Tipo::Ensino, ini, fim);
    EXPECT_EQ(valores(dem, Tipo::Ensino, 6), (std::vector<double>{400, 100, 25}));
}

TEST_F(DemonstrativoTest, EducationDeductionsAndLimit)
{
    receita(1, 1, "1718.01.3.1", "100", "001", 2000); // in A by the two prefixes health lacks
    receita(1, 2, "1758.01.1.1", "100", "110", 600);  // FUNDEB received
    receita(1, 3, "1758.01.2.1", "100", "110", 50);   // the Union's complement
    receita(1, 4, "1321.00.1.1", "100", "110", 10);   // FUNDEB's financial yield
    // A receipt of zero is enough to create record 5, which the deduction below has to name.
    receita(1, 5, "1718.01.2.1", "100", "001", 0);    // the deducted record
    insere("RECTAB", 1, {{"CODRE", V("1718.01.2.1")}});
    // The entry is posted on record 1 and names record 5 as the deducted one, so it works twice:
    // it lowers A by 400 and is also the FD taken from the FUNDEB received.
    insere("RECEIT", 1,
           {{"FICHA", orb::Value(1)},
            {"FICHADEDUZ", orb::Value(5)},
            {"DTLAN", orb::Value(QDate(2025, 3, 10))},
            {"VAREC", orb::Value(-400)}});
    // Link group 200 leads to the first line of table 2 and group 230 to the second.
    liquidacao(1, 10, "12.365.0001", "3.3.90.39.00", "200", "001", 700);
    liquidacao(1, 11, "12.361.0001", "3.1.90.11.00", "230", "110", 300);
    restoAPagar(1, 20, "200", "001", 90);
    caixa(1, "ED", "001", "200", 40);
    TdmDemonstrativo dem(*d);
    dem.Monta(Tipo::Ensino, ini, fim);
    // A: 2000 less the deduction entry of 400 on the same record.
    EXPECT_EQ(valores(dem, Tipo::Ensino, 1), (std::vector<double>{1600}));
    EXPECT_EQ(valores(dem, Tipo::Ensino, 2), (std::vector<double>{700, 300}));
    // FR - FD = 600 - 400; payables 90 - 40.
    EXPECT_EQ(valores(dem, Tipo::Ensino, 3), (std::vector<double>{200, 50, 10, 0, 0, 50, 0, 310}));
    // 700 + 300 = 1000 spent, less the 310 that table 3 totals as 200 + 50 + 10 + 50.
    EXPECT_EQ(valores(dem, Tipo::Ensino, 4), (std::vector<double>{1000, 310, 690}));
    // 690 / 1600 as a percentage.
    EXPECT_DOUBLE_EQ(valores(dem, Tipo::Ensino, 5)[2], 43.125);
    const std::vector<double> t6 = valores(dem, Tipo::Ensino, 6);
    // FUNDEB received with its complement and yield: 600 + 50 + 10.
    EXPECT_EQ(t6[0], 660);
    EXPECT_EQ(t6[1], 300);
    EXPECT_DOUBLE_EQ(t6[2], 45.4545); // held to four decimals
}

// A second run holds only its own lines, for its own period.
TEST_F(DemonstrativoTest, SecondRunShowsOnlyItsLines)
{
    movimentosSaude(1);
    TdmDemonstrativo dem(*d);
    dem.Monta(Tipo::Saude, ini, fim);
    dem.Monta(Tipo::Saude, QStringLiteral("01/01/2025"), QStringLiteral("31/03/2025"));
    // Line counts of tables 1 to 5. Rows left over from the first run would double them.
    const int linhas[] = {1, 2, 10, 3, 4};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(dem.Tabela(Tipo::Saude, n).recordCount(), linhas[n - 1]) << n;
    // No liquidation up to March: a D of minus C.
    EXPECT_EQ(valores(dem, Tipo::Saude, 2), (std::vector<double>{0, 0}));
    // The payable carries no date and still counts as 180, so with nothing liquidated the
    // difference is 0 - 180.
    EXPECT_EQ(valores(dem, Tipo::Saude, 4), (std::vector<double>{0, 180, -180}));
    EXPECT_EQ(dem.ppdtFim, QStringLiteral("31/03/2025"));
}

TEST_F(DemonstrativoTest, AnotherClientsRowsAreNeverSummed)
{
    movimentosSaude(1);
    // Same record numbers as client 1 but seven times the amounts, so a join or sum that ignored
    // the client would change the figures.
    movimentosSaude(2, 7);
    TdmDemonstrativo dem(*d);
    dem.Monta(Tipo::Saude, ini, fim);
    EXPECT_EQ(valores(dem, Tipo::Saude, 1), (std::vector<double>{1000}));
    EXPECT_EQ(valores(dem, Tipo::Saude, 3), (std::vector<double>{50, 15, 130, 80, 30, 20, 0, 180, 0, 375}));
    // The same data module is kept: the current client is taken up at the next Monta, not when the
    // object is built.
    cliente(2);
    dem.Monta(Tipo::Saude, ini, fim);
    EXPECT_EQ(valores(dem, Tipo::Saude, 1), (std::vector<double>{7000}));
    EXPECT_EQ(valores(dem, Tipo::Saude, 2), (std::vector<double>{315 * 7, 80 * 7}));
}

TEST_F(DemonstrativoTest, TypedDatesMustBeDates)
{
    TdmDemonstrativo dem(*d);
    // In turn a day that does not exist, another date order, text after a valid date, and an
    // unfilled input mask.
    for (const char *t : {"31/02/2025", "2025-01-01", "01/01/2025' OR '1'='1", "  /  /    "})
        EXPECT_THROW(dem.Monta(Tipo::Saude, QString::fromLatin1(t), fim), orb::ConversionError) << t;
}

TEST_F(DemonstrativoTest, PrintedReportShowsHeaderTablesAndAmounts)
{
    movimentosSaude(1);
    TdmDemonstrativo dem(*d);
    dem.Monta(Tipo::Saude, ini, fim);
    const orb::report::Document doc = orb::report::layoutReport(dem.Relatorio(Tipo::Saude));
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.pageTexts(0);
    // Joined text finds a phrase inside a longer printed text, while a lookup in the list itself
    // needs the exact text of one item.
    const QString tudo = t.join(u'\n');
    for (const char *s : {"PREFEITURA DE UM", "DEMONSTRATIVO DA SAÚDE POR FONTE DE RECURSO", "Exercício: 2025",
                          "Despesas com Ações Típicas de ASPS", " ( + ) Total das Despesas com Saúde (B)",
                          "Limite Mínimo de 15% das Receitas de Impostos e Trasnferências em ASPS"})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(tudo.contains(QStringLiteral("01/01/2025")));
    // One amount heading for each of the five health tables.
    EXPECT_EQ(t.count(QStringLiteral("Valor(R$)")), 5);
    // Table 2's total follows its lines; amounts in the report's format.
    const int total = int(t.indexOf(QStringLiteral(" ( + ) Total das Despesas com Saúde (B)")));
    // indexOf gives -1 when the text is missing, and the next line would then read the first item
    // of the page.
    ASSERT_GE(total, 0);
    EXPECT_EQ(t.value(total + 1), QStringLiteral("395,00"));
    // The shortfall against the 15 % minimum, from the last line of table 5.
    EXPECT_TRUE(t.contains(QStringLiteral("-130,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("1.000,00")));
    // Table 3 prints by SEQ: line 3 before its parts 4 to 6.
    EXPECT_LT(t.indexOf(QStringLiteral(" ( - ) Despesas Custeadas com Outros Recursos")),
              t.indexOf(QStringLiteral("      ( - ) Recursos de Operações de Créditos")));
}

} // namespace

namespace {

// The second user is the test database's own connection.
class DemonstrativoServidor : public DemonstrativoTest {
protected:
    DemonstrativoServidor() : DemonstrativoTest(true) {}
    void SetUp() override
    {
        // Checked before the base SetUp, so without a server no database work is attempted and the
        // test is skipped.
        if (!Servidor())
            GTEST_SKIP() << "Firebird server not available (ORB_TEST_FB_SERVER unset)";
        DemonstrativoTest::SetUp();
    }
};

} // namespace

// A colleague doubles every liquidation while the health demonstrative is
// being built, after its revenue lines, before its first liquidations' line:
// every line is the books before the save; the next run's are after it.
TEST_F(DemonstrativoServidor, AColleaguesCommitDuringTheRunChangesNoneOfItsLines)
{
    movimentosSaude(1);
    TdmDemonstrativo dem(*d);
    // Reads the tables of the latest run by value, so the copy kept from one run stays unchanged
    // when Monta fills them again.
    const auto tabelas = [&] {
        std::vector<std::vector<double>> t;
        for (int n = 1; n <= dem.Tabelas(Tipo::Saude); ++n)
            t.push_back(valores(dem, Tipo::Saude, n));
        return t;
    };
    dem.Monta(Tipo::Saude, ini, fim);
    const auto antes = tabelas();
    ASSERT_EQ(antes[1], (std::vector<double>{315, 80}));
    bool salvou = false;
    // The hook sees each statement before it runs. The flag limits the save to the first one that
    // reads VIEWLIQ; a second doubling would turn the final 630 into 1260.
    orb::db::teste::AntesDeCadaInstrucao([&](const QString &sql) {
        if (!salvou && sql.contains(QStringLiteral("VIEWLIQ"))) {
            salvou = true;
            EXPECT_GT(conn().execute(QStringLiteral("UPDATE DESLIQ SET VADEM = VADEM * 2 WHERE DB = 1")), 0);
        }
    });
    dem.Monta(Tipo::Saude, ini, fim);
    // Takes the hook out before the last run; its lambda refers to local variables and must not
    // outlive this test.
    orb::db::teste::AntesDeCadaInstrucao({});
    // Without this check the comparison below would also pass if the save had never happened.
    ASSERT_TRUE(salvou);
    EXPECT_EQ(tabelas(), antes);
    dem.Monta(Tipo::Saude, ini, fim);
    EXPECT_EQ(valores(dem, Tipo::Saude, 2), (std::vector<double>{630, 160}));
}
