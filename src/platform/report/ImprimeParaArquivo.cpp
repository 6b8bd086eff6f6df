/*
 * Sets the report's print settings, prints it synchronously, then gives the device and the dialog
 * fixed values, whatever they were before.
 */
#include "platform/report/ImprimeParaArquivo.h"

namespace orb {

void ImprimeParaArquivo(report::Report &report, const QString &deviceType, const QString &fileName)
{
    report.allowPrintToFile = true;
    report.showPrintDialog = false;
    report.deviceType = deviceType;
    report.textFileName = fileName;
    report.pdfSettings.author = QStringLiteral("Varentis");
    report.pdfSettings.title = report.caption.isEmpty() ? QStringLiteral("NUVE") : report.caption;
    report.pdfSettings.openPdfFile = false;
    report.print();
    // Reached only when print returns normally; allowPrintToFile, the file name and the PDF
    // settings stay as set above.
    report.deviceType = QStringLiteral("Screen");
    report.showPrintDialog = true;
}

} // namespace orb
