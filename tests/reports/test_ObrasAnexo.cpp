// The printed works annex: its filters, lines, element groups and totals.

#include "reports/uDM_ANEXO_OBRAS.h"

#include "platform/report/ReportEngine.h"

#include "RelatoriosFixture.h"

namespace {

class ObrasAnexoTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        insere("TABELEMENTO", 1, {{"ELEMENTO", V("51")}, {"NOME", V("OBRAS E INSTALACOES")}});
        insere("TABELEMENTO", 1, {{"ELEMENTO", V("52")}, {"NOME", V("EQUIPAMENTOS")}});
        // Entity 1: a work of 1000 and equipment of 300 and 0; entity 2:
        // equipment of 50 in another link.
        investimento(1, 1, "51", 1000, "100", "0001");
        investimento(2, 1, "52", 300, "100", "0001");
        investimento(3, 1, "52", 0, "100", "0001");
        investimento(4, 2, "52", 50, "200", "0002");
    }
    void investimento(int n, int empresa, const char *elemento, int valor, const char *vingrupo,
                      const char *vincodigo)
    {
        insere("DESDIS", 1, {{"FICHA", orb::Value(n)}, {"EMPRESA", orb::Value(empresa)},
                             {"CFPRO", V("15.451.0001.1001")}, {"CODLO", V("020100")}});
        insere("DESPES", 1, {{"PKEMP", orb::Value(n)}, {"FICHA", orb::Value(n)}, {"NEMPG", orb::Value(QString::number(n))},
                             {"CATEGORIA", V("4")}, {"GRUPO", V("4")}, {"ELEMENTO", V(elemento)},
                             {"CATEC", orb::Value(QStringLiteral("4.4.90.%1.00").arg(QString::fromLatin1(elemento)))},
                             {"DATAE", orb::Value(QDate(2021, 3, 10))}, {"VADEM", orb::Value(valor)},
                             {"VINGRUPO", V(vingrupo)}, {"VINCODIGO", V(vincodigo)}});
    }
    QStringList paginas(TDM_ANEXO_OBRAS &o)
    {
        const orb::report::Document doc = orb::report::layoutReport(o.relatorio());
        QStringList t;
        for (int i = 0; i < doc.pageCount(); ++i)
            t << doc.pageTexts(i);
        return t;
    }
    QStringList empenhos(TDM_ANEXO_OBRAS &o)
    {
        QStringList l;
        auto &c = o.cdsAnalitico.cds;
        for (c.first(); !c.eof(); c.next())
            l << c.fieldByName(QStringLiteral("NEMPG")).asString();
        return l;
    }
};

TEST_F(ObrasAnexoTest, EntityAndLinkFilters)
{
    const struct {
        const char *vinc, *ving, *ent;
        QStringList esperados;
    } casos[] = {
        {"", "", "00", {"1", "2", "3", "4"}},
        {"", "", "", {"1", "2", "3", "4"}},
        {"", "", "01", {"1", "2", "3"}},
        {"", "200", "00", {"4"}},
        {"0001", "100", "00", {"1", "2", "3"}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.ent);
        TDM_ANEXO_OBRAS o(*d);
        o.AbreAnalitico(QStringLiteral("'31.12.2021'"), QString::fromLatin1(k.vinc), QString::fromLatin1(k.ving),
                        QString::fromLatin1(k.ent));
        QStringList obtidos = empenhos(o);
        obtidos.sort();
        EXPECT_EQ(obtidos, k.esperados);
    }
    TDM_ANEXO_OBRAS o(*d);
    EXPECT_THROW(o.AbreAnalitico(QStringLiteral("'31.12.2021'"), {}, {}, QStringLiteral("1' OR '1'='1")),
                 orb::ConversionError);
}

TEST_F(ObrasAnexoTest, GroupsByElementWithTotalsAndHidesEmptyLines)
{
    TDM_ANEXO_OBRAS o(*d);
    o.AbreAnalitico(QStringLiteral("'31.12.2021'"), {}, QStringLiteral("100"), QStringLiteral("00"));
    const QStringList t = paginas(o);
    EXPECT_TRUE(t.contains(QStringLiteral("ANEXO OBRAS")));
    EXPECT_TRUE(t.contains(QStringLiteral("PREFEITURA DE UM")));
    EXPECT_TRUE(t.contains(QStringLiteral("Elemento: 51 OBRAS E INSTALACOES")));
    EXPECT_TRUE(t.contains(QStringLiteral("Elemento: 52 EQUIPAMENTOS")));
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAIS")));
    EXPECT_TRUE(t.contains(QStringLiteral("1.300,00"))); // committed, all elements
    EXPECT_TRUE(t.contains(QStringLiteral("1.000,00")));
    // Commitment 3 holds only zeros: its line is not printed.
    EXPECT_TRUE(t.contains(QStringLiteral("2")));
    EXPECT_FALSE(t.contains(QStringLiteral("3")));
    EXPECT_FALSE(t.contains(QStringLiteral("Sem Movimento no Período")));
}

TEST_F(ObrasAnexoTest, NoInvestmentsPrintsNoMovement)
{
    TDM_ANEXO_OBRAS o(*d);
    o.Entidade = QStringLiteral("01 - PREFEITURA");
    o.AbreAnalitico(QStringLiteral("31.12.2021"), {}, QStringLiteral("999"), QStringLiteral("00"));
    const QStringList t = paginas(o);
    EXPECT_TRUE(t.contains(QStringLiteral("Sem Movimento no Período")));
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAIS")));
    EXPECT_TRUE(t.contains(QStringLiteral("01 - PREFEITURA")));
}

} // namespace
