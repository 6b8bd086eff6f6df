#pragma once
// The devices a laid-out report goes to: a PDF file (no dialog) and a printer.

#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"

class QPrinter;

namespace orb::report {

// Writes the pages to fileName (replacing it), fonts embedded, with the
// document's title and author. Raises ReportError when the file cannot be
// written; no partial file is left then.
void writePdf(const Document &doc, const QString &fileName, const QString &title,
              const QString &author);
// Lays the report out and writes it with its pdfSettings.
void writePdf(Report &report, const QString &fileName);

// Paints the printer's page range (all when none is chosen).
void printDocument(const Document &doc, QPrinter &printer);

} // namespace orb::report
