#pragma once
// The window part of the report engine: the preview, from which the user
// prints, and the printer with its dialog.

#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <functional>

class QWidget;

namespace orb::report {

// The preview window over a laid-out report; it owns its printer and pages.
class ReportPreviewDialog : private QPrinter, public QPrintPreviewDialog {
public:
    ReportPreviewDialog(Document doc, const QString &caption, QWidget *parent = nullptr);
    const Document &document() const { return m_doc; }
    QPrinter &printer() { return *this; }

private:
    Document m_doc;
};

// Where a report printed to a PDF file from the preview is proposed: the
// last folder used, which the program keeps in its settings (none: the
// print dialog's own proposal).
struct PdfFolder {
    std::function<QString()> last;
    std::function<void(const QString &)> remember;
};
void setPdfFolder(PdfFolder folder);
// The file the preview proposes for its document name, in the last folder;
// empty without one.
QString proposedPdfFile(const QString &docName);

// Runs the report's preview hook, lays it out and shows the preview (modal).
void showPreview(Report &report, QWidget *parent = nullptr);
// Prints on a printer, through the print dialog when the report asks for it
// (print to file offered when allowed).
void printToPrinter(Report &report, QWidget *parent = nullptr);
// Paints the printer's page range (all when none is chosen).
void printDocument(const Document &doc, QPrinter &printer);

// The two above become the devices "Screen" and "Printer" of Report::print.
void installReportWindows();

} // namespace orb::report
