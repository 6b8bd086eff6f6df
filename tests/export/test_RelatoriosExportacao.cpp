// The export's printed lists as a user reads them.

#include "export/RelatoriosExportacao.h"
#include "export/VerificacoesExportacao.h"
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
    using orb::Decimal;
    using orb::db::ColumnType;
    orb::db::ResultSet linhas;
    linhas.columns = {coluna("SEQ", ColumnType::Integer),          coluna("TIPO", ColumnType::Text),
                      coluna("FICHA", ColumnType::Integer),        coluna("EMPRESA", ColumnType::Integer),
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
    const QStringList esperado = QStringList{v.titulo} + colunas + QStringList{"FONTE ORÇAMENTO", "FONTE EXECUÇÃO"}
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

// The check reports give each column the room its heading and values ask
// for: no heading runs into the next one, and the entity names and error
// texts print at the report's size on one line, not shrunk to fit a column
// of an equal share.
TEST(RelatoriosExportacao, CheckReportsGiveNamesTheirRoomAndKeepHeadingsApart)
{
    using orb::Value;
    using orb::db::ColumnType;
    const struct {
        const char *nome;
        QStringList cabecalhos;
        std::vector<orb::db::Column> colunas;
        std::vector<std::vector<Value>> linhas;
        QStringList inteiros; // texts printed whole at the designed size
    } casos[] = {
        {"units",
         {"UNIDADE", "CÓD. VIDUDE", "EMPENHO", "DATA", "ENTIDADE", "NOME DA ENTIDADE", "CPF DO GESTOR", "AÇÃO"},
         {coluna("CODLO", ColumnType::Text), coluna("UNIDADE", ColumnType::Integer),
          coluna("EMPENHO", ColumnType::Integer), coluna("DATA", ColumnType::Date),
          coluna("ENTIDADE", ColumnType::Integer), coluna("NOME_ENTIDADE", ColumnType::Text),
          coluna("CPF", ColumnType::Text), coluna("ACAO", ColumnType::Text)},
         {{Value("02.01"), Value(201), Value(0), Value(QDate(2025, 1, 1)), Value(1),
           Value(QString::fromUtf8("PREFEITURA MUNICIPAL DE VILA SERENA")), Value("592.673.602-13"), Value("OK")},
          {Value("02.01"), Value(201), Value(0), Value(QDate(2025, 1, 1)), Value(2),
           Value(QString::fromUtf8("CÂMARA MUNICIPAL DE VILA SERENA")), Value("592.673.602-13"), Value("OK")}},
         {"PREFEITURA MUNICIPAL DE VILA SERENA", "CÂMARA MUNICIPAL DE VILA SERENA"}},
        {"bank accounts",
         {"ORDEM", "ENTIDADE", "BANCO", "AGENCIA", "CONTA", "CONTA COMPLETA", "CAIXA", "CLASSIFICAÇÃO ORB/QZ", "ERRO"},
         {coluna("ORDEM", ColumnType::Integer), coluna("EMPRESA", ColumnType::Integer),
          coluna("BANCO", ColumnType::Text), coluna("AGENCIA", ColumnType::Text), coluna("CONTA", ColumnType::Text),
          coluna("CONTAC", ColumnType::Text), coluna("CAIXA", ColumnType::Text), coluna("CLASSQZ", ColumnType::Text),
          coluna("ERRO", ColumnType::Text)},
         {{Value(1), Value(1), Value("001"), Value("1234-5"), Value("12345-6"), Value("001 1234-5 12345-6"),
           Value("NAO"), Value(""), Value(QString::fromUtf8("CONTA BANCÁRIA SEM CLASSIFICAÇÃO ORB/QZ"))},
          {Value(2), Value(1), Value("000"), Value("0000"), Value("0"), Value("CAIXA"), Value("SIM"), Value("5"),
           Value(QString::fromUtf8("CONTA CAIXA COM CLASSIFICAÇÃO ORB/QZ ERRADO"))}},
         {"CONTA BANCÁRIA SEM CLASSIFICAÇÃO ORB/QZ", "CONTA CAIXA COM CLASSIFICAÇÃO ORB/QZ ERRADO",
          "CLASSIFICAÇÃO ORB/QZ"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        RelatorioVerificacao v{QStringLiteral("RELATÓRIO"), c.cabecalhos, {}};
        v.linhas.columns = c.colunas;
        v.linhas.rows = c.linhas;
        RelatorioPronto p = RelVerificacao(v, CabecalhoCliente{QStringLiteral("2025"), {}, {}, {}});
        const orb::report::Document d = orb::report::layoutReport(*p.relatorio);
        ASSERT_GE(d.pageCount(), 1);
        std::vector<QRectF> cabecalhos;
        QStringList vistos;
        for (const orb::report::DrawItem &i : d.pages[0].items) {
            if (i.kind != orb::report::DrawItem::Kind::Text)
                continue;
            // The headings, in the order they stand (a value may read as one).
            if (cabecalhos.size() < std::size_t(c.cabecalhos.size()) && i.text == c.cabecalhos[int(cabecalhos.size())])
                cabecalhos.push_back(i.rect);
            if (c.inteiros.contains(i.text)) {
                vistos << i.text;
                EXPECT_GE(d.fonts[std::size_t(i.font)].pixelSize(), qRound(10 * orb::report::kUnitsPerPoint))
                    << i.text.toStdString();
                EXPECT_LT(i.rect.height(), 6 * orb::report::kUnitsPerMm) << i.text.toStdString() << " on one line";
            }
        }
        ASSERT_EQ(int(cabecalhos.size()), int(c.cabecalhos.size()));
        for (std::size_t k = 1; k < cabecalhos.size(); ++k)
            EXPECT_LT(cabecalhos[k - 1].right(), cabecalhos[k].left()) << c.cabecalhos[int(k)].toStdString();
        vistos.removeDuplicates();
        EXPECT_EQ(vistos.size(), c.inteiros.size()) << vistos.join(" | ").toStdString();
    }
}
