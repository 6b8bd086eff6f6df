/*
 * Prints how much of the authorised supplementary credit limit has been used, in landscape. The
 * title band holds a boxed table of calculated figures, and the detail lists the decrees excluded
 * from the calculation. Both parts are loaded for the same end date and entity, so they describe
 * the same position. The figures arrive ready from CalculaLimite; the formulas in the captions are
 * text only.
 */
#include "reports/LimiteSuplementacao.h"
#include "reports/RelAnexosExecucao.h"

namespace orb::anexos {

using namespace orb::report;

TAnexoXXXV::TAnexoXXXV() : TModuloAnexo(QStringLiteral("TAnexoXXXV"))
{
    relatorio.orientation = QPageLayout::Landscape;
    TituloLinha[0] = QStringLiteral("DEMOSNTRATIVO DE APURAÇÃO DO LIMITE DE CRÉDITOS SUPLEMENTARES");
}

bool TAnexoXXXV::PreparaDados()
{
    Report &r = relatorio;
    cdsDecretos = DecretosExcluidos(Conexao(), dtFim, codemp);
    r.pipeline = &cdsDecretos;
    memoria = CalculaLimite(Conexao(), dtFim, codemp);
    const MemoriaCalculo &m = memoria;
    const double w = LarguraUtil();
    MontaCabecalho(r.pageHeader);
    Band &t = r.title;
    Label &mem = t.addLabel({0, 1, w - 50, 5}, QStringLiteral("MEMÓRIA DE CÁLCULO"));
    Label &val = t.addLabel({w - 50, 1, 50, 5}, QStringLiteral("VALORES (R$)"));
    for (Label *l : {&mem, &val}) {
        l->font.bold = true;
        l->alignment = Qt::AlignHCenter;
    }
    // The letters in the captions refer to the rows above them, so the order of this table is part
    // of its meaning.
    const struct {
        const char *nome, *texto;
        orb::Decimal valor;
    } figuras[] = {{"ppOrcado", "Orçamento Inicial (A)", m.orcado},
                   {"ppSuplementado", "Valor Total das Suplementações (B)", m.suplementado},
                   {"ppExcluido", "Total das Suplementações a serem excluídas (C)", m.excluido},
                   {"ppSaldo", "Suplementações a serem consideradas para o limite (D=B-C)", m.saldo},
                   {"ppApurado", "% Apurado (D/A)", m.apurado},
                   {"ppAutorizado", "% Autorizado na LOA/LDO", m.autorizado}};
    // yy ends at 6.5 + 6 * 5.5 = 39.5 after the six figures, and the column headings follow from
    // it at 41.5. A further figure pushes them down by itself.
    double yy = 6.5;
    for (const auto &f : figuras) {
        t.addLabel({2, yy, w - 54, 5}, QString::fromUtf8(f.texto)).font.pointSize = 9;
        Label &v = t.addLabel({w - 50, yy, 48, 5}, FormataFigura(f.valor));
        v.name = QString::fromLatin1(f.nome);
        v.alignment = Qt::AlignRight;
        v.font.pointSize = 9;
        // The box starts 0.5 above its text and is as high as the step between rows, so
        // neighbouring boxes meet without a gap: the first runs from 6 to 11.5, where the second
        // begins.
        t.addBox({0, yy - 0.5, w, 5.5}).weight = 0.3;
        yy += 5.5;
    }
    const Qt::Alignment centro = Qt::AlignHCenter;
    // The eleven fixed widths add up to 220 and the last column takes the rest, so w must be well
    // above that. The landscape page gives the room.
    const std::vector<Coluna> colunas = {
        {QStringLiteral("Nº\nDECRETO"), QStringLiteral("DECRETONUM"), 16, {}, false, centro},
        {QStringLiteral("DATA\nPUBLICAÇÃO"), QStringLiteral("DATAPUB"), 21, QStringLiteral("dd/mm/yyyy"), false,
         centro},
        {QStringLiteral("DIÁRIO OFICIAL\n(Especificar) Nº"), QStringLiteral("DIARIO"), 35, {}},
        {QStringLiteral("CÓDIGO\nUNIDADE\nORÇAMENTÁRIA"), QStringLiteral("CODLO"), 23, {}, false, centro},
        {QStringLiteral("FUNÇÃO"), QStringLiteral("FUNCAO"), 13, {}, false, centro},
        {QStringLiteral("SUBFUNÇÃO"), QStringLiteral("SUBFUNCAO"), 18, {}, false, centro},
        {QStringLiteral("PROGRAMA"), QStringLiteral("PROGRAMA"), 18, {}, false, centro},
        {QStringLiteral("PROJETO/\nATIVIDADE"), QStringLiteral("PROJATIV"), 18, {}, false, centro},
        {QStringLiteral("AÇÃO"), QStringLiteral("ACAO"), 12, {}, false, centro},
        {QStringLiteral("ELEMENTO\nDE DESPESA"), QStringLiteral("CATEC"), 22, {}, false, centro},
        {QStringLiteral("VALOR A SER\nEXCLUÍDO DO\nCÁLCULO"), QStringLiteral("VALOR"), 24, kValor, false,
         Qt::AlignRight},
        {QStringLiteral("ARTIGO/PARÁGRAFO/\nINCISO/ALÍNEA DA\nLOA/LDO EM QUE SE\nENQUADRA A EXCLUSÃO"),
         QStringLiteral("ARTIGO"),
         w - 220,
         {}}};
    // These headings go into the title band, under the figures, and not into the page header.
    Colunas(r, t, yy + 2, 15, colunas);
    MontaAssinaturas(r.summary, 8);
    // With no excluded decree the signatures still print under the figures.
    r.summaryWhenEmpty = true;
    return true;
}

} // namespace orb::anexos
