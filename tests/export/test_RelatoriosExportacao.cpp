// The export's printed lists as a user reads them.

#include "export/RelatoriosExportacao.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportEngine.h"

#include <gtest/gtest.h>

using namespace orb::exporta;

namespace {

orb::db::Column coluna(const char *nome, orb::db::ColumnType tipo, int escala = 0)
{
    orb::db::Column c;
    c.name = c.alias = QString::fromLatin1(nome);
    c.type = tipo;
    c.scale = escala;
    return c;
}

} // namespace

// A check report prints its amounts with thousands points and decimal comma,
// its codes and counts as they are.
TEST(RelatoriosExportacao, CheckReportsPrintAmountsInTheBrazilianFormat)
{
    using orb::db::ColumnType;
    RelatorioVerificacao v{QStringLiteral("VIOLAÇÃO DA REGRA 1.5.1 - VIDUDE/QZ"),
                           {QStringLiteral("FONTE DE RECURSO"), QStringLiteral("VALOR DA RECEITA"),
                            QStringLiteral("VALOR DA DESPESA"), QStringLiteral("CÓDIGO VIDUDE")},
                           {}};
    v.linhas.columns = {coluna("FONGRUPO", ColumnType::Text), coluna("RECEITA", ColumnType::Decimal, 2),
                        coluna("DESPESA", ColumnType::Decimal, 2), coluna("CODAUDESP", ColumnType::Integer)};
    v.linhas.rows = {{orb::Value("500"), orb::Value(orb::Decimal(1890000000, 2)), orb::Value(orb::Decimal(-123450, 2)),
                      orb::Value(1001)}};
    RelatorioPronto p = RelVerificacao(v, CabecalhoCliente{QStringLiteral("2025"), {}, {}, {}});
    const QStringList t = orb::report::layoutReport(*p.relatorio).pageTexts(0);
    for (const char *esperado : {"500", "18.900.000,00", "-1.234,50", "1001"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << ": " << t.join(" | ").toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("18900000,00")));
}

// The printed error list's preview window is captioned for its reader.
TEST(RelatoriosExportacao, TheErrorListsWindowHasAReadableCaption)
{
    orb::ds::ClientDataSet log;
    for (const char *campo : {"TIPO", "ID", "ERRO", "SOLUCAO"})
        log.fieldDefs().add(QString::fromLatin1(campo), orb::ds::FieldType::String, 100);
    log.createDataSet();
    RelatorioPronto p = RelErro(log, CabecalhoCliente{QStringLiteral("2025"), {}, {}, {}});
    EXPECT_EQ(p.relatorio->name, QStringLiteral("Relatório de Erros da Exportação"));
}
