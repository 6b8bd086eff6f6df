/*
 * Lays a report out and either shows it in a modal preview or sends it to a printer. Both ways end
 * in printDocument: the preview reaches it when its dialog asks to be painted, direct printing
 * after the optional print dialog. The two callbacks behind pdfFolder are shared state, read when
 * a preview opens to propose a PDF file and called when it closes to keep the folder used, so
 * setPdfFolder has to run before a preview that is to propose one.
 */
#include "platform/widgets/ReportPreview.h"

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportProgress.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QScreen>

namespace orb::report {

namespace {

PdfFolder &pdfFolder()
{
    // Both callbacks are empty until setPdfFolder fills them, so each use tests the function
    // first; calling an empty std::function throws.
    static PdfFolder f;
    return f;
}

// The preview's own dialogs fill their file boxes as they are built: once
// one shows, it gets the last folder instead of the home folder. Without a
// printer the preview exports through a file dialog; with one, through the
// print dialog's file box.
class PropoePasta : public QObject {
public:
    PropoePasta(QWidget *preview, QString file) : QObject(preview), m_preview(preview), m_file(std::move(file))
    {
        // The dialogs are built inside the preview and can't be reached beforehand, so the filter
        // sits on the application and sees the events of all its objects. The preview owns this
        // object, and Qt drops the filter when it is destroyed.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        // Only direct children of this preview count; other windows of the program keep their own
        // proposals.
        if (!w || w->parentWidget() != m_preview)
            return false;
        if (auto *f = qobject_cast<QFileDialog *>(w)) {
            // The folder goes first: selectFile gets a bare name, which is looked up in the
            // dialog's current folder.
            f->setDirectory(QFileInfo(m_file).absolutePath());
            f->selectFile(QFileInfo(m_file).fileName());
        } else if (qobject_cast<QPrintDialog *>(w)) {
            if (auto *box = w->findChild<QLineEdit *>(QStringLiteral("filename")))
                box->setText(m_file);
        }
        // False lets the show event go on to the dialog, which would not appear properly
        // otherwise.
        return false;
    }

private:
    QWidget *m_preview;
    QString m_file;
};

} // namespace

void setPdfFolder(PdfFolder folder) { pdfFolder() = std::move(folder); }

QString proposedPdfFile(const QString &docName)
{
    const QString last = pdfFolder().last ? pdfFolder().last() : QString();
    // A remembered folder that was deleted or is on an absent drive gives no proposal.
    if (last.isEmpty() || !QFileInfo(last).isDir())
        return {};
    // The extension goes and characters that file names can't hold become "_": "Contas: maio.rpt"
    // gives "Contas_ maio.pdf", and an empty name gives "print.pdf".
    QString name = QFileInfo(docName.trimmed()).completeBaseName();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    return QDir(last).filePath((name.isEmpty() ? QStringLiteral("print") : name) + QStringLiteral(".pdf"));
}

// QPrinter is the first base so that it is already built when the preview dialog takes its
// pointer. m_doc is built after both bases, which is why the page layout is set in the body.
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
    // Runs before the layout, so what the hook changes in the report is what the preview shows.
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
    QPrinter &printer = dialog.printer();
    // The dialog is the parent and deletes the object; no proposal means no filter at all.
    if (const QString proposto = proposedPdfFile(printer.docName()); !proposto.isEmpty())
        new PropoePasta(&dialog, proposto);
    dialog.exec();
    // The result of exec is not used: the printer's own state tells whether a PDF file was chosen.
    // Only its folder is kept, not its name.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() && pdfFolder().remember)
        pdfFolder().remember(QFileInfo(printer.outputFileName()).absolutePath());
}

void printToPrinter(Report &report, QWidget *parent)
{
    // Laid out before the dialog, which needs the page count as the upper limit of its page range.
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
    // Set again because a dialog may have changed the printer since, and before begin because the
    // layout can't change while painting.
    printer.setPageLayout(doc.pageLayout());
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Não foi possível iniciar a impressão"));
    // Both stay 0 unless a page range was chosen; pages 2 to 4 reach paint as 2 and 4.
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
    // No parent is passed, so a preview opened this way is sized to the primary screen.
    setReportWindows({[](Report &r) { showPreview(r); }, [](Report &r) { printToPrinter(r); }});
}

} // namespace orb::report
