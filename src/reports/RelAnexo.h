#pragma once
// Boxed table columns of the execution annexes: centred headings over
// several lines (or under a heading of their group), the detail fields, a
// text wrapping onto more lines rather than shrinking, and totals restarted
// at a group's break (the annex frame's own columns are unboxed, one line,
// whole report).

#include "platform/report/Report.h"

#include <QString>
#include <vector>

namespace orb::anexos {

struct Coluna {
    QString titulo; // "\n" breaks the heading
    QString campo;
    double largura;
    QString formato; // display format; empty: the value's own
    bool total = false;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    // A heading over this column and the next ones of the same group; the
    // columns' own headings go below it. Defaulted, so that the positional
    // initializers that leave it out stay warning-free.
    QString grupo = {};
};
// Headings at y of a band or region and the detail fields into another
// (heights are the caller's).
void Colunas(orb::report::Container &cabecalho, orb::report::Container &detalhe, double y, double altura,
             const std::vector<Coluna> &colunas, double x0 = 0);
// Headings at y of the band (of the given height) and the detail fields of
// the report's detail band; answers the x after the last column.
void Colunas(orb::report::Report &r, orb::report::Band &cabecalho, double y, double altura,
             const std::vector<Coluna> &colunas, double x0 = 0);
// The sums of the columns marked total, at y of the band, restarted at each
// break of `grupo` (null: over the whole report), after the label.
void Totais(orb::report::Band &b, double y, const std::vector<Coluna> &colunas, const orb::report::Group *grupo,
            const QString &rotulo, double x0 = 0);

// "#,0.00;-#,0.00"
extern const QString kValor;
// The width (mm) of an amount column: its detail and its bold total hold
// -999.999.999.999,99 at the columns' 7 points, a half millimetre off each
// border. Narrower texts give way to it, never an amount.
double LarguraValor();
// A group's caption from a field, " (continuação)" after it on the pages
// the group goes on to.
orb::report::Expression LegendaGrupo(const QString &campo);

} // namespace orb::anexos
