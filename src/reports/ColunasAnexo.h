#pragma once
// Column layouts of the annexes' tables: the heading over each column, the
// field in the detail band and, where asked, its total in a footer.

#include "platform/base/Value.h"
#include "platform/report/Report.h"

#include <QString>
#include <vector>

struct ColunaAnexo {
    QString titulo;  // heading; "\n" splits it over two lines
    QString campo;   // field of the report's pipeline
    double largura;  // millimetres
    QString formato; // display mask; numbers are right-aligned
    bool total = false;
};

// The money mask of the annexes.
inline const QString kFormatoValor = QStringLiteral("#,0.00;-#,0.00");

struct LayoutColunas {
    orb::report::Band *cabecalho = nullptr;
    double topoCabecalho = 0;
    double alturaCabecalho = 8;
    orb::report::Band *detalhe = nullptr;
    double alturaLinha = 4.5;
    double fonte = 7;
};

// Headings, fields and (for columns marked total) totals, placed side by
// side from x = 0. The totals go into each footer given, at its top,
// restarting at the footer's group (null: the report's start). Answers the
// detail fields in column order.
std::vector<orb::report::FieldText *> MontaColunas(const LayoutColunas &l, const std::vector<ColunaAnexo> &colunas,
                                                   const std::vector<std::pair<orb::report::Band *, const orb::report::Group *>> &totais = {},
                                                   const QString &rotuloTotal = {});

// A label of the annexes' texts.
orb::report::Label &Texto(orb::report::Band &band, const QRectF &mm, const QString &texto, double pontos = 8,
                          bool negrito = false, Qt::Alignment alinhamento = Qt::AlignLeft);

// Rows of a memory pipeline from values.
inline orb::Value V(const QString &s)
{
    return orb::Value(s);
}
