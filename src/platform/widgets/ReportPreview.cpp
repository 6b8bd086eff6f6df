#include "platform/widgets/ReportPreview.h"

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportProgress.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QScreen>

namespace orb::report {

ReportPreviewDialog::ReportPreviewDialog(Document doc, const QString &caption, QWidget *parent)
    : QPrinter(QPrinter::HighResolution), QPrintPreviewDialog(static_cast<QPrinter *>(this), parent),
      m_doc(std::move(doc))
{
    printer().setPageLayout(m_doc.pageLayout());
    printer().setFullPage(true); // after the layout, which resets it
    printer().setDocName(caption);
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Visualização") : caption);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { printDocument(m_doc, *p); });
}

void showPreview(Report &report, QWidget *parent)
{
    if (report.onPreviewFormCreate)
        report.onPreviewFormCreate();
    ReportPreviewDialog dialog(layoutReport(report), report.caption.isEmpty() ? report.name : report.caption, parent);
    // Sized to the screen too: without a window manager the maximized state
    // is ignored and the preview would open at its tiny default size.
    if (const QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.setGeometry(tela->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    if (ProgressWatcher *w = currentProgress())
        w->pause();
    dialog.exec();
}

void printToPrinter(Report &report, QWidget *parent)
{
    const Document doc = layoutReport(report);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(doc.pageLayout());
    printer.setFullPage(true);
    printer.setDocName(report.name);
    if (report.showPrintDialog) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, report.allowPrintToFile);
        dialog.setMinMax(1, doc.pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    printDocument(doc, printer);
}

void printDocument(const Document &doc, QPrinter &printer)
{
    printer.setPageLayout(doc.pageLayout());
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Não foi possível iniciar a impressão"));
    int from = 0;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    doc.paint(painter, printer, from, to);
    painter.end();
}

void installReportWindows()
{
    setReportWindows({[](Report &r) { showPreview(r); }, [](Report &r) { printToPrinter(r); }});
}

} // namespace orb::report
