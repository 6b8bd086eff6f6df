/*
 * Builds two printed models out of sub-reports, one for each stored table, placed in the detail
 * band of a main report. Each PreparaDados loads its tables if they are not open, draws the page
 * header and headings, adds its blocks through Bloco and ends with the signatures. Bloco puts the
 * pipelines it creates in m_blocos, which keeps them alive while the sub-reports point to them.
 * Amounts in the totals are worked out while the layout is built and written as fixed text, so the
 * tables must be loaded before that.
 */
#include "reports/RelModelosManuais.h"

#include "core/BaseDados.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/FormatFloat.h"
#include "reports/ConsultaAnexo.h"

namespace orb::anexos {

using namespace orb::report;

QString EmReais(const orb::Decimal &valor) { return QStringLiteral("R$ ") + orb::formatFloat(u",#0.00", valor); }

namespace {

// A sub-report of one table under its heading, with a frame around group lines.
Report &Bloco(std::vector<std::unique_ptr<ReportPipeline>> &guarda, Band &onde, double y, double largura,
              const QString &titulo, orb::ds::ClientDataSet &tabela, const std::vector<Coluna> &colunas, bool grupos)
{
    // The caller gives each block its own strip, 1 high, in the parent band: y is 0, 1 or 2 in a
    // detail band 3 high.
    SubReport &sub = onde.addSubReport({0, y, largura, 1});
    Report &r = sub.report();
    // The report gets only a raw pointer, so the vector has to outlive it. Each pipeline is
    // allocated on its own, so the pointers stay good when the vector grows.
    guarda.push_back(std::make_unique<DataSetPipeline>(tabela));
    r.pipeline = guarda.back().get();
    Label &t = r.title.addLabel({0, 1, largura, 5}, titulo);
    t.font.bold = true;
    t.alignment = Qt::AlignHCenter;
    r.title.height = 7;
    // After the loop x holds the sum of the column widths, which the group frame below uses as its
    // width.
    double x = 0;
    for (const Coluna &c : colunas) {
        FieldText &f = r.detail.addField({x + 1, 0.5, c.largura - 2, 4}, c.campo, c.formato);
        f.font.pointSize = 8;
        f.alignment = c.alinhamento | Qt::AlignVCenter;
        x += c.largura;
    }
    r.detail.height = 5;
    if (grupos) {
        Box &moldura = r.detail.addBox({0, 0, x, 5});
        moldura.name = QStringLiteral("ppMolduraGrupo");
        // Runs before each line is printed. Frame and bold are set both ways, on for nivel 1 and
        // off for the rest, because the same elements serve every line and would otherwise keep
        // the state of the line before.
        r.detail.beforePrint = [&moldura](Band &b, const ReportContext &ctx) {
            moldura.visible = ctx.value(QStringLiteral("nivel")).toInt() == 1;
            for (const auto &e : b.elements())
                if (auto *f = dynamic_cast<FieldText *>(e.get()))
                    f->font.bold = moldura.visible;
        };
    }
    return r;
}

// Closes a block with its two totals, aligned under the last two columns, which are 40 wide each.
// With largura 190 the amounts start at 110 and 150, and their width of 39 leaves a gap of 1 at
// the right.
void Subtotal(Report &bloco, double largura, const TdmModeloXXVIII::Totais &t)
{
    bloco.summary.height = 6;
    Label &l = bloco.summary.addLabel({0, 0.5, largura - 80, 5}, QStringLiteral("SUBTOTAL"));
    l.font.bold = true;
    l.alignment = Qt::AlignRight;
    for (const auto &[x, v] : {std::pair{largura - 80, t.capitalizacao}, {largura - 40, t.reparticao}}) {
        Label &s = bloco.summary.addLabel({x, 0.5, 39, 5}, EmReais(v));
        s.font.bold = true;
        s.alignment = Qt::AlignRight;
    }
    // A block without lines still prints its subtotal.
    bloco.summaryWhenEmpty = true;
}

} // namespace

bool TdmModeloXXVIII::PreparaDados()
{
    // Tables that are already open are used as they stand; loading happens only when the first one
    // is closed.
    if (!CdsBlocoED.active())
        CARREGAR_XML();
    TdmModeloXXVIII &m = *this;
    auto &rel = m_blocos;
    Report &r = relatorio;
    TituloLinha[0] = TituloLinha[1] = QStringLiteral("Base de cálculo de incid. das alíq. de contrib. do RPPS por "
                                                     "plano, nos mesmos valores da base enviada ao CADPREV");
    const double w = LarguraUtil();
    double y = MontaCabecalho(r.pageHeader);
    // The two amount columns take 80 and the unit takes w - 80. The shared caption, the subtotals
    // and the grand total repeat these figures, so they must change together.
    const std::vector<Coluna> colunas = {
        {QStringLiteral("UNIDADE ORÇAMENTÁRIA"), QStringLiteral("descricao"), w - 80, {}},
        {QStringLiteral("FUNDO EM\nCAPITALIZAÇÃO"), QStringLiteral("valor_c"), 40, kValor, false, Qt::AlignRight},
        {QStringLiteral("FUNDO EM\nREPARTIÇÃO"), QStringLiteral("valor_r"), 40, kValor, false, Qt::AlignRight}};
    // Headings: the unit, and the calculation base over the two plans.
    Label &base = r.pageHeader.addLabel({w - 80, y, 80, 4}, QStringLiteral("BASE DE CÁLCULO (R$)"));
    base.font.bold = true;
    base.font.pointSize = 7;
    base.alignment = Qt::AlignHCenter;
    r.pageHeader.addBox({w - 80, y, 80, 4}).weight = 0.5;
    double x = 0;
    for (const Coluna &c : colunas) {
        // The unit heading runs the full 12 from y. The amount headings start 4 lower, under the
        // shared caption, and are 8 high, so all of them end at y + 12.
        const double topo = c.campo == u"descricao" ? y : y + 4;
        Label &t = r.pageHeader.addLabel({x, topo, c.largura, y + 12 - topo}, c.titulo);
        t.font.bold = true;
        t.font.pointSize = 7;
        t.wordWrap = true;
        t.alignment = Qt::AlignCenter;
        r.pageHeader.addBox({x, topo, c.largura, y + 12 - topo}).weight = 0.5;
        x += c.largura;
    }
    r.pageHeader.height = y + 13;

    r.detail.height = 3;
    Subtotal(Bloco(rel, r.detail, 0, w, QStringLiteral("PODER EXECUTIVO - ADMINISTRAÇÃO DIRETA"), m.CdsBlocoED, colunas,
                   true),
             w, TdmModeloXXVIII::TotalBloco(m.CdsBlocoED));
    Subtotal(Bloco(rel, r.detail, 1, w, QStringLiteral("PODER EXECUTIVO - ADMINISTRAÇÃO INDIRETA"), m.cdsBlocoEI,
                   colunas, true),
             w, TdmModeloXXVIII::TotalBloco(m.cdsBlocoEI));
    // This block gets no subtotal line, so the report returned by Bloco is not used.
    Bloco(rel, r.detail, 2, w, QStringLiteral("PODER LEGISLATIVO"), m.cdsBlocoL, colunas, true);

    // The grand total comes from the model's own sum, not from adding up the subtotal labels
    // printed above.
    const TdmModeloXXVIII::Totais geral = m.TotalGeral();
    Label &tg = r.summary.addLabel({0, 2, w - 80, 5}, QStringLiteral("TOTAL GERAL"));
    tg.font.bold = true;
    tg.alignment = Qt::AlignRight;
    Label &gc = r.summary.addLabel({w - 80, 2, 39, 5}, EmReais(geral.capitalizacao));
    gc.name = QStringLiteral("ppTotalGeralC");
    Label &gr = r.summary.addLabel({w - 40, 2, 39, 5}, EmReais(geral.reparticao));
    gr.name = QStringLiteral("ppTotalGeralR");
    for (Label *l : {&gc, &gr}) {
        l->font.bold = true;
        l->alignment = Qt::AlignRight;
    }
    MontaAssinaturas(r.summary, 14);
    return true;
}

bool TdmModeloX::PreparaDados()
{
    // An empty cbmes leaves mes with the value it already had.
    if (!cbmes.isEmpty())
        mes = NumeroMes();
    if (!CdsRREO.active())
        CARREGAR_XML();
    TdmModeloX &m = *this;
    auto &rel = m_blocos;
    Report &r = relatorio;
    // Set before the usable width is read and the header is built, since every position below is
    // worked out from that width.
    r.orientation = QPageLayout::Landscape;
    TituloLinha[0] = TituloLinha[1] = QStringLiteral("DEMONSTRATIVO DE PUBLICAÇÕES DA LRF");
    // The publications are the municipality's: no entity line.
    MostraEntidade = false;
    const double w = LarguraUtil();
    const double y = MontaCabecalho(r.pageHeader);
    // The first four columns take 30 + 80 + 30 + 25 = 165 and the link gets the rest: with w at
    // 277 it is 112 wide.
    const std::vector<Coluna> colunas = {
        {QStringLiteral("DEMONSTRATIVO"), QStringLiteral("ANEXO"), 30, {}, false, Qt::AlignHCenter},
        {QStringLiteral("NOME DO INFORMATIVO PUBLICADO"), QStringLiteral("LOCAL"), 80, {}},
        {QStringLiteral("NÚMERO DO\nINFORMATIVO"), QStringLiteral("NUMERO"), 30, {}},
        {QStringLiteral("DATA\nPUBLICAÇÃO"), QStringLiteral("DATA"), 25, {}, false, Qt::AlignHCenter},
        {QStringLiteral("LINK DA PUBLICAÇÃO"), QStringLiteral("LINK"), w - 165, {}}};
    double x = 0;
    for (const Coluna &c : colunas) {
        Label &t = r.pageHeader.addLabel({x, y, c.largura, 8}, c.titulo);
        t.font.bold = true;
        t.font.pointSize = 7;
        t.wordWrap = true;
        t.alignment = Qt::AlignCenter;
        r.pageHeader.addBox({x, y, c.largura, 8}).weight = 0.5;
        x += c.largura;
    }
    r.pageHeader.height = y + 9;
    r.detail.height = 3;
    // The last argument is false, so these lines get neither the group frame nor the bold
    // switching, and nivel is not read.
    Bloco(rel, r.detail, 0, w, QStringLiteral("RREO - RELATÓRIO RESUMIDO DA EXECUÇÃO ORÇAMENTÁRIA"), m.CdsRREO, colunas,
          false);
    // The fiscal management report only every four months.
    if (m.TemRGF())
        Bloco(rel, r.detail, 1, w, QStringLiteral("RGF - RELATÓRIO DE GESTÃO FISCAL"), m.cdsRGF, colunas, false);
    MontaAssinaturas(r.summary, 8);
    return true;
}

} // namespace orb::anexos
