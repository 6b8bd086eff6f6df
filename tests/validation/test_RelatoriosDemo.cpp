// Both consistency reports find nothing on the demo municipality, whose
// registers are consistent by construction, and change none of its rows.

#include "RelatoriosFixture.h"

#include "DemoData.h"

using namespace orb::validation::test;

namespace {

class RelatoriosDemo : public BaseRelatorio {};

TEST_F(RelatoriosDemo, ACleanDemoYearHasNoFindings)
{
    orb::demo::DemoOptions o;
    o.year = 2025;
    o.linesPerMonth = 80;
    orb::demo::generateDemo(nuve(), &anterior(), m_pcasp->conn(), o);
    const auto contagem = [&] {
        return valor(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(FICHA), 0) FROM DESPES")).toString()
               + valor(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(CHAR_LENGTH(COALESCE(FONGRUPO, '') || "
                                      "COALESCE(FONCODIGO, '') || COALESCE(FONRO, ''))), 0) FROM EXTRA"))
                     .toString();
    };
    const QString antes = contagem();
    auto v = cria();
    EXPECT_EQ(v->VERIFICACOES_COM_ERRO(), QStringList());
    EXPECT_EQ(v->VERIFICACOES_DESCON_DETALHE(), QStringList());
    EXPECT_EQ(contagem(), antes);
}

} // namespace
