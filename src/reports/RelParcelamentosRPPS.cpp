/*
 * Prints two forms to be filled in by hand: a page header, a row of headings over tall empty
 * boxes, and the signatures. No query is run, and the two classes differ only in their titles and
 * headings. FormularioEmBranco draws the grid in the title band and turns on the summary for a
 * report without lines, which is where the signatures go.
 */
#include "reports/RelAnexosExecucao.h"

namespace orb::anexos {

using namespace orb::report;

namespace {

// The headings of a blank form over an empty detail area.
void FormularioEmBranco(Report &r, double w, double y, const QStringList &titulos)
{
    // The width is shared equally: 190 over five headings gives 38 each. The list must not be
    // empty, since its size is the divisor.
    const double col = w / titulos.size();
    for (int i = 0; i < titulos.size(); ++i) {
        Label &t = r.title.addLabel({i * col + 0.5, y, col - 1, 10}, titulos[i]);
        t.font.bold = true;
        t.font.pointSize = 7;
        t.wordWrap = true;
        t.alignment = Qt::AlignCenter;
        r.title.addBox({i * col, y, col, 10}).weight = 0.5;
        // The writing space starts where the heading box ends and is 80 high. With y at 1 it runs
        // from 11 to 91, inside the title height of 93.
        r.title.addBox({i * col, y + 10, col, 80}).weight = 0.5;
    }
    r.title.height = y + 92;
    r.summaryWhenEmpty = true;
}

} // namespace

TanexoXIX::TanexoXIX() : TModuloAnexo(QStringLiteral("TanexoXIX"))
{
    TituloLinha[0] = QStringLiteral("RELAÇÃO DOS PARCELAMENTOS E/OU REPARCELAMENTOS EM VIGOR");
}

bool TanexoXIX::PreparaDados()
{
    Report &r = relatorio;
    // The returned position is not needed: the form lies in the title band, which has its own
    // origin.
    MontaCabecalho(r.pageHeader);
    FormularioEmBranco(r, LarguraUtil(), 1,
                       {QStringLiteral("Nº DO\nACORDO"), QStringLiteral("DATA DO\nACORDO"),
                        QStringLiteral("VENCIMENTO DA\n1ª PARCELA"), QStringLiteral("Nº DA PARCELA PAGA"),
                        QStringLiteral("REFERÊNCIA DO ACORDO")});
    MontaAssinaturas(r.summary, 4);
    return true;
}

TanexoXXI::TanexoXXI() : TModuloAnexo(QStringLiteral("TanexoXXI"))
{
    TituloLinha[0] = QStringLiteral("SITUAÇÃO DA DÍVIDA PARCELADA A PAGAR ATÉ A DATA DA PUBLICAÇÃO "
                                    "DA LEI DE EXTINÇÃO DO RPPS");
    LarguraEntidade = 100;
}

bool TanexoXXI::PreparaDados()
{
    Report &r = relatorio;
    MontaCabecalho(r.pageHeader);
    FormularioEmBranco(r, LarguraUtil(), 1,
                       {QStringLiteral("Nº DO\nACORDO"), QStringLiteral("DATA DO\nACORDO"),
                        QStringLiteral("QUANTIDADE DE \nPARCELAS ACORDADAS"),
                        QStringLiteral("MOTANTE ACORDADO\n(SEGUNDO CADA DCP)"), QStringLiteral("MONTANTE\nPAGO"),
                        QStringLiteral("MONTANTE\nA PAGAR")});
    MontaAssinaturas(r.summary, 4);
    return true;
}

} // namespace orb::anexos
