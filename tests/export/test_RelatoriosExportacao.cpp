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

// The budget-against-execution report groups its rows by kind: each group
// names its amount columns after the kind, and only the records whose
// amounts differ show the difference, budget less execution.
TEST(RelatoriosExportacao, TheBudgetRecordsReportNamesItsAmountsPerKindAndShowsTheDifferenceOnlyForAmounts)
{
    using orb::db::ColumnType;
    using orb::Decimal;
    orb::db::ResultSet linhas;
    linhas.columns = {coluna("SEQ", ColumnType::Integer), coluna("TIPO", ColumnType::Text),
                      coluna("FICHA", ColumnType::Integer), coluna("EMPRESA", ColumnType::Integer),
                      coluna("ORCAMENTO", ColumnType::Decimal, 2), coluna("EXECUCAO", ColumnType::Decimal, 2)};
    const QString valor = QStringLiteral("DOTAÇÃO COM VALOR DIFERENTE");
    // The kinds come blank-padded to the longest of the union.
    const orb::Value fonte(QStringLiteral("FONTE").leftJustified(valor.size()));
    const struct {
        int seq, ficha;
        orb::Value orcamento, execucao, diferenca;
    } casos[] = {
        {6, 12, {}, {}, {}},
        {7, 30, Decimal(15000, 2), Decimal(10000, 2), Decimal(5000, 2)},
        {7, 31, Decimal(100000, 2), Decimal(123456, 2), Decimal(-23456, 2)},
        // No budget amount: the whole execution is the difference.
        {7, 32, {}, Decimal(8000, 2), Decimal(-8000, 2)},
    };
    for (const auto &c : casos)
        linhas.rows.push_back({c.seq, c.seq == 6 ? fonte : orb::Value(valor), c.ficha, 1, c.orcamento, c.execucao});

    const RelatorioVerificacao v = RelatorioCaracteristicasFicha(linhas);
    const int diferenca = v.linhas.columnIndex(QStringLiteral("DIFERENCA"));
    ASSERT_GE(diferenca, 0);
    for (std::size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(v.linhas.rows[i][std::size_t(diferenca)], casos[i].diferenca) << casos[i].ficha;

    RelatorioPronto p = RelVerificacao(v, CabecalhoCliente{QStringLiteral("2025"), {}, {}, {}});
    const QStringList t = orb::report::layoutReport(*p.relatorio).pageTexts(0);
    const QStringList colunas{"SEQ", "TIPO", "FICHA", "ENTIDADE"};
    // Under the title, each group's headings and then its lines; a blank
    // amount is an empty text, a hidden one is no text at all.
    const QStringList esperado =
        QStringList{v.titulo} + colunas + QStringList{"FONTE ORÇAMENTO", "FONTE EXECUÇÃO"}
        + QStringList{"6", fonte.toString(), "12", "1", "", ""} + colunas
        + QStringList{valor + " ORÇAMENTO", valor + " EXECUÇÃO", "DIFERENÇA"}
        + QStringList{"7", valor, "30", "1", "150,00", "100,00", "50,00"}
        + QStringList{"7", valor, "31", "1", "1.000,00", "1.234,56", "-234,56"}
        + QStringList{"7", valor, "32", "1", "", "80,00", "-80,00"};
    EXPECT_EQ(t.mid(t.indexOf(v.titulo)), esperado) << t.join(" | ").toStdString();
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
