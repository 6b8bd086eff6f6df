/*
 * Prints budget execution by budget unit in landscape, with a subtotal for each unit and a grand
 * total. The list valores drives everything: it yields the amount columns, and the acumulados
 * lambda walks it again to put the year-to-date figures under the month's in the detail, the unit
 * footer and the summary. The two passes agree only while both use the same order and the same
 * width v.
 */
#include "reports/ExecucaoDespesa.h"
#include "reports/RelAnexosExecucao.h"

#include <iterator>

namespace orb::anexos {

using namespace orb::report;

TFAnexoVI::TFAnexoVI() : TModuloAnexo(QStringLiteral("TFAnexoVI"))
{
    relatorio.orientation = QPageLayout::Landscape;
    TituloLinha[0] = QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA");
}

bool TFAnexoVI::PreparaDados()
{
    // This filter is filled field by field: the month and year come from the frame's reference,
    // the rest from the module's own selection.
    FiltroDespesa f;
    f.mes = NumeroMes();
    f.ano = Exercicio().toInt();
    f.codemp = codemp;
    f.vGrupo = vGrupo;
    f.vCodigo = vCodigo;
    f.vFundo = vFundo;
    cdsDados = ExecucaoDespesa(Conexao(), f);
    Report &r = relatorio;
    r.pipeline = &cdsDados;
    const double w = LarguraUtil();
    // Twelve amounts side by side would print below the report's size: each
    // kind's month and year-to-date figures share a column, the month's on
    // top, and every column holds the widest amount at the totals' size.
    const double v = LarguraValor();
    const Qt::Alignment dir = Qt::AlignRight;
    struct Valor {
        QString titulo, mes, acumulado; // acumulado empty: one figure
    };
    const Valor valores[] = {
        {QStringLiteral("Total de\nCréditos\nDisponíveis"), QStringLiteral("DotacaoAtu"), {}},
        {QStringLiteral("Créditos\nAdicionais"), QStringLiteral("Suplementacao"), {}},
        {QStringLiteral("Despesa Empenhada"), QStringLiteral("EMPMES"), QStringLiteral("EMPACU")},
        {QStringLiteral("Despesa Anulada"), QStringLiteral("EMPANUMES"), QStringLiteral("EMPANUACU")},
        {QStringLiteral("Saldo dos\nCréditos\nDisponíveis"), QStringLiteral("SaldoDisponivel"), {}},
        {QStringLiteral("Despesa Liquidada"), QStringLiteral("EMPLIQMES"), QStringLiteral("EMPLIQACU")},
        {QStringLiteral("Despesa Paga"), QStringLiteral("EMPPAGMES"), QStringLiteral("EMPPAGACU")},
        {QStringLiteral("Saldo do\nEmpenho ou\nRestos à Pagar"), QStringLiteral("RestosPagar"), {}},
    };
    // With eight amount columns this is w - 8 * v, the space for the text columns. It is also the
    // x at which the first amount starts, which acumulados relies on.
    const double textos = w - v * double(std::size(valores));
    // The first five widths add up to 59, so the last text column ends exactly at textos.
    std::vector<Coluna> colunas = {{QStringLiteral("FR"), QStringLiteral("FONTERECURSO"), 12, {}},
                                   {QStringLiteral("Função"), QStringLiteral("FUNCAO"), 10, {}},
                                   {QStringLiteral("Sub-\nFunção"), QStringLiteral("SUBFUNCAO"), 11, {}},
                                   {QStringLiteral("Programa"), QStringLiteral("PROGRAMA"), 13, {}},
                                   {QStringLiteral("Projeto/\nAtividade"), QStringLiteral("PROJATIV"), 13, {}},
                                   {QStringLiteral("Elemento\nde Despesa"), QStringLiteral("CATEC"), textos - 59, {}}};
    for (const Valor &c : valores)
        colunas.push_back(c.acumulado.isEmpty()
                              ? Coluna{c.titulo, c.mes, v, kValor, true, dir}
                              : Coluna{QStringLiteral("No Mês\nAté o Mês"), c.mes, v, kValor, true, dir, c.titulo});
    // The headings on every page, the totals' page too.
    const double y = MontaCabecalho(r.pageHeader) + 1;
    Colunas(r, r.pageHeader, y, 12, colunas);
    r.pageHeader.height += 1;
    r.detail.height = 8.5;
    // The year-to-date figures under the month's, and their totals.
    const auto acumulados = [&](Band &b, double topo, const Group *g) {
        double x = textos;
        for (const Valor &c : valores) {
            if (!c.acumulado.isEmpty()) {
                // The detail and the summary both come with a null group, so the band's address
                // tells them apart: the detail prints the row's own value, the others a sum.
                if (!g && &b == &r.detail) {
                    FieldText &f = b.addField({x + 0.5, 4.5, v - 1, 4}, c.acumulado, kValor);
                    f.font.pointSize = 7;
                    f.alignment = dir | Qt::AlignVCenter;
                } else {
                    orb::report::Total &t = b.addTotal({x + 0.5, topo, v - 1, 5}, c.acumulado, kValor, g);
                    t.font.pointSize = 7;
                    t.font.bold = true;
                    t.alignment = dir | Qt::AlignVCenter;
                }
            }
            // Columns with one figure are stepped over as well, or the later figures would slip to
            // the left.
            x += v;
        }
        // The band only grows. The detail, set to 8.5 above, becomes 4.5 + 5.5 = 10 here so that
        // the second row of figures fits.
        b.height = std::max(b.height, topo + 5.5);
    };
    acumulados(r.detail, 4.5, nullptr);
    Group &g = r.addGroup(QStringLiteral("CODLO"));
    // A unit that runs on to another page takes its name along.
    g.reprintHeader = true;
    Label &u = g.header.addLabel({0, 1, 34, 4.5}, QStringLiteral("Unidade Orçamentária"));
    u.font.bold = true;
    u.font.pointSize = 8;
    CalcText &nome = g.header.addCalc({35, 1, 145, 4.5}, LegendaGrupo(QStringLiteral("NOMEUNIDADE")));
    nome.font.pointSize = 8;
    Label &c = g.header.addLabel({185, 1, 15, 4.5}, QStringLiteral("Código"));
    c.font.bold = true;
    c.font.pointSize = 8;
    g.header.addField({200, 1, 30, 4.5}, QStringLiteral("CODLO")).font.pointSize = 8;
    g.header.height = 6;
    // The month totals come first, at 0.5, and the year-to-date ones 4.5 lower, at 5, in the same
    // columns.
    Totais(g.footer, 0.5, colunas, &g, QStringLiteral("TOTAL DA UNIDADE"));
    acumulados(g.footer, 5, &g);
    Totais(r.summary, 1, colunas, nullptr, QStringLiteral("TOTAL GERAL"));
    acumulados(r.summary, 5.5, nullptr);
    MontaAssinaturas(r.summary, 12);
    r.noDataText = QStringLiteral("Nenhum dado encontrado");
    // Without rows the summary still prints, so the signatures are there beside the no-data text.
    r.summaryWhenEmpty = true;
    return true;
}

} // namespace orb::anexos
