/*
 * Turns a list of Coluna into the boxed headings, detail fields and totals of a report table.
 * Colunas and Totais both walk the list from x0 and add up the widths, so headings, amounts and
 * sums line up only when they get the same list and the same x0. The band heights are only ever
 * raised here, so space reserved earlier by the caller is kept.
 */
#include "reports/RelAnexo.h"

#include "platform/report/ReportEngine.h"

#include <QStringList>
#include <cmath>

namespace orb::anexos {

using namespace orb::report;

const QString kValor = QStringLiteral("#,0.00;-#,0.00");

// Measured once, at the first call, and kept for the program's life. The extra millimetre covers
// the half millimetre that Colunas and Totais leave at each side: a text of 22.3 mm gives
// ceil(23.3) = 24.
double LarguraValor()
{
    Font total;
    total.pointSize = 7;
    total.bold = true;
    static const double largura = std::ceil(amountWidthMm(total, kValor) + 1);
    return largura;
}

Expression LegendaGrupo(const QString &campo)
{
    // The field name is captured by value because the expression is evaluated at print time, long
    // after this call.
    return [campo](const ReportContext &c) {
        return Value(c.value(campo).toString() + (c.continued() ? QStringLiteral(" (continuação)") : QString()));
    };
}

void Colunas(Report &r, Band &cabecalho, double y, double altura, const std::vector<Coluna> &colunas, double x0)
{
    Colunas(cabecalho, r.detail, y, altura, colunas, x0);
    cabecalho.height = std::max(cabecalho.height, y + altura);
    r.detail.height = std::max(r.detail.height, 5.0);
}

namespace {

// A boxed heading, its text kept off the box's borders.
void Titulo(Container &cabecalho, const QRectF &caixa, const QString &texto)
{
    Label &t = cabecalho.addLabel(caixa.adjusted(0.5, 0, -0.5, 0), texto);
    t.font.bold = true;
    t.font.pointSize = 7;
    t.wordWrap = true;
    t.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    cabecalho.addBox(caixa).weight = 0.5;
}

} // namespace

void Colunas(Container &cabecalho, Container &detalhe, double y, double altura, const std::vector<Coluna> &colunas,
             double x0)
{
    double x = x0;
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        const Coluna &c = colunas[i];
        double topo = y, alto = altura;
        if (!c.grupo.isEmpty()) {
            // A grouped column splits the heading in two: with y = 0 and altura = 9, the group's
            // title fills 0 to 4.5 and the column's own 4.5 to 9.
            alto = altura / 2;
            topo = y + alto;
            // Only the first column of a run draws the group's box, as wide as the whole run. The
            // same group name after a different column starts a new box.
            if (i == 0 || colunas[i - 1].grupo != c.grupo) {
                double largura = 0;
                for (std::size_t j = i; j < colunas.size() && colunas[j].grupo == c.grupo; ++j)
                    largura += colunas[j].largura;
                Titulo(cabecalho, {x, y, largura, alto}, c.grupo);
            }
        }
        Titulo(cabecalho, {x, topo, c.largura, alto}, c.titulo);
        FieldText &f = detalhe.addField({x + 0.5, 0.5, c.largura - 1, 4}, c.campo, c.formato);
        f.font.pointSize = 7;
        f.alignment = c.alinhamento | Qt::AlignVCenter;
        // A long name or history goes on in a second line.
        if (c.formato.isEmpty() && !(c.alinhamento & (Qt::AlignRight | Qt::AlignHCenter)))
            f.wordWrap = f.stretch = true;
        x += c.largura;
    }
}

void Totais(Band &b, double y, const std::vector<Coluna> &colunas, const Group *grupo, const QString &rotulo, double x0)
{
    double x = x0, inicio = -1;
    for (const Coluna &c : colunas) {
        if (c.total) {
            // The label goes in once, at the first total column, and ends 1 mm before it. If that
            // column is the first one, the label's width is held at 0 and its text has no room.
            if (inicio < 0) {
                inicio = x;
                Label &l = b.addLabel({x0, y, std::max(0.0, x - x0 - 1), 5}, rotulo);
                l.font.bold = true;
                l.font.pointSize = 7;
                l.alignment = Qt::AlignRight | Qt::AlignVCenter;
            }
            Total &t =
                b.addTotal({x + 0.5, y, c.largura - 1, 5}, c.campo, c.formato.isEmpty() ? kValor : c.formato, grupo);
            t.font.bold = true;
            t.font.pointSize = 7;
            t.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        x += c.largura;
    }
    b.addLine({x0, y, x - x0, 0.3});
    b.height = std::max(b.height, y + 6);
}

} // namespace orb::anexos
