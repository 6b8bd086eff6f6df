#pragma once
// Lays a report out into pages: runs the bands over the pipelines, breaks
// groups and pages, stretches and splits what grows, runs the sub-reports.

#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"

namespace orb::report {

// Raises ReportError on an unknown field or a failing expression.
Document layoutReport(Report &report);

// The widest amount a column prints: 999.999.999.999,99, negative, in the
// column's display format.
QString widestAmount(const QString &format);
// The width (mm) of a text box that holds the widest amount of the format
// at the font's own size, so that no amount ever prints smaller.
double amountWidthMm(const Font &font, const QString &format);

} // namespace orb::report
