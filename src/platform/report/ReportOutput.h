#pragma once
// The devices a laid-out report goes to: a PDF file (no dialog) here; the
// screen and the printer through the windows the window part sets.

#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"

#include <functional>

namespace orb::report {

// Writes the pages to fileName (replacing it), fonts embedded, with the
// document's title and author. Raises ReportError when the file cannot be
// written; no partial file is left then.
void writePdf(const Document &doc, const QString &fileName, const QString &title, const QString &author);
// Lays the report out and writes it with its pdfSettings.
void writePdf(Report &report, const QString &fileName);

// The preview and the printer with its dialog, for the devices "Screen" and
// "Printer": set by platform/widgets/ReportPreview.h (installReportWindows)
// in the program and the tests, so that the engine links without widgets.
struct ReportWindows {
    std::function<void(Report &)> preview;
    std::function<void(Report &)> printer;
};
// Sets the windows; answers the earlier ones.
ReportWindows setReportWindows(ReportWindows windows);

} // namespace orb::report
