#pragma once
// Prints a report to a file without showing anything, then puts the report
// back to the screen with its print dialog for the next interactive print.

#include "platform/report/Report.h"

namespace orb {

// deviceType: callers pass "PDF". The document is titled with the report's
// caption ("NUVE" without one). Errors of the report engine travel to the
// caller; the report then keeps the file settings.
void ImprimeParaArquivo(report::Report &report, const QString &deviceType, const QString &fileName);

} // namespace orb
