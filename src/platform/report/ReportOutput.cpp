/*
 * Sends a report to its device: a PDF made here, or the preview or printer window through
 * callbacks kept in one shared set. For a PDF, the report is laid out, each page is painted into a
 * memory buffer, the author is appended to the finished bytes, and only then does the whole go to
 * the file writer. Report::print picks the path by the device name. The window callbacks must be
 * set before a report is printed to the screen or the printer; without them print raises
 * ReportError.
 */
#include "platform/report/ReportOutput.h"

#include "platform/base/GravadorArquivo.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportProgress.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QUrl>

#include <utility>

namespace orb::report {
namespace {

QByteArray pdfTextString(const QString &text)
{
    // UTF-16BE with its mark, as hex: safe for any character.
    QByteArray out = "<FEFF";
    // Goes by UTF-16 units, so a character outside the basic plane gives its two surrogates, as
    // UTF-16BE wants. Each unit is padded to four digits: "Aé" becomes <FEFF004100E9>.
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

// Qt's writer has no author entry: add it to the document information by an
// incremental update (a new version of the information object appended with
// its own cross-reference section), leaving the written bytes untouched.
bool addAuthor(QByteArray &pdf, const QString &author)
{
    const qsizetype trailerPos = pdf.lastIndexOf("trailer");
    const qsizetype startPos = pdf.lastIndexOf("startxref");
    // Also catches a missing startxref, whose -1 is below any trailer position.
    if (trailerPos < 0 || startPos < trailerPos)
        return false;
    const QByteArray trailer = pdf.mid(trailerPos, startPos - trailerPos);
    static const QRegularExpression infoRe(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"));
    const auto infoMatch = infoRe.match(QString::fromLatin1(trailer));
    static const QRegularExpression startRe(QStringLiteral("startxref\\s+(\\d+)"));
    const auto startMatch = startRe.match(QString::fromLatin1(pdf.mid(startPos, 64)));
    if (!infoMatch.hasMatch() || !startMatch.hasMatch())
        return false;
    const QByteArray infoNum = infoMatch.captured(1).toLatin1();
    // The leading line break keeps object 5 from matching inside "15 0 obj".
    const QByteArray head = "\n" + infoNum + " 0 obj";
    const qsizetype objPos = pdf.indexOf(head);
    const qsizetype dictStart = objPos < 0 ? -1 : pdf.indexOf("<<", objPos);
    const qsizetype dictEnd = dictStart < 0 ? -1 : pdf.indexOf("endobj", dictStart);
    if (dictEnd < 0)
        return false;
    QByteArray dict = pdf.mid(dictStart, dictEnd - dictStart).trimmed();
    if (!dict.endsWith(">>"))
        return false;
    // Opens the dictionary at its end, so the entries already there stay and the author joins them
    // before it is closed again.
    dict.chop(2);
    dict += "/Author " + pdfTextString(author) + "\n>>";

    const qsizetype trailerDictStart = trailer.indexOf("<<");
    const qsizetype trailerDictEnd = trailer.lastIndexOf(">>");
    if (trailerDictStart < 0 || trailerDictEnd < trailerDictStart)
        return false;
    // The old entries are carried over whole. They stay right because the update reuses the number
    // of an existing object and adds no new one.
    const QByteArray trailerDict = trailer.mid(trailerDictStart + 2, trailerDictEnd - trailerDictStart - 2);

    QByteArray update = "\n";
    // Offsets count from the start of the file, so they are the bytes already written plus the
    // update so far: for a PDF of 1000 bytes the object starts at 1001, after the line break.
    const qsizetype objOffset = pdf.size() + update.size();
    update += infoNum + " 0 obj\n" + dict + "\nendobj\n";
    const qsizetype xrefOffset = pdf.size() + update.size();
    // A cross-reference entry is exactly 20 bytes: the offset in ten digits, the generation in
    // five, and a space before the line feed as its two-byte ending. Offset 1001 is written as
    // 0000001001.
    update += "xref\n" + infoNum + " 1\n" + QByteArray::number(objOffset).rightJustified(10, '0') + " 00000 n \n";
    // /Prev leads to the earlier section, where a reader finds every object this one does not
    // replace.
    update += "trailer\n<<" + trailerDict + "/Prev " + startMatch.captured(1).toLatin1() + "\n>>\nstartxref\n"
              + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    pdf += update;
    return true;
}

} // namespace

void writePdf(const Document &doc, const QString &fileName, const QString &title, const QString &author)
{
    const QString failure = QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(fileName);
    // Made whole in memory, then written beside its name and renamed into
    // place: a stopped or failed PDF never takes the earlier one's place.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the painter and then the writer before the buffer's bytes are taken.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(doc.pageLayout());
        writer.setResolution(1200);
        writer.setTitle(title);
        writer.setCreator(author);
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(failure);
        try {
            for (int i = 0; i < doc.pageCount(); ++i) {
                // May throw ReportCancelled; nothing has been written to disk by then.
                reportStep(i + 1, doc.pageCount());
                // The writer starts with a page open, so three pages need two calls.
                if (i > 0)
                    writer.newPage();
                doc.paintPage(painter, i);
            }
        } catch (...) {
            // Ends the painting while the writer still exists, then passes the same exception on,
            // so a cancel reaches the caller as a cancel.
            painter.end();
            throw;
        }
        if (!painter.end())
            throw ReportError(failure);
    }
    QByteArray pdf = buffer.buffer();
    if (!author.isEmpty() && !addAuthor(pdf, author))
        throw ReportError(failure);
    try {
        GravadorArquivo::Grava(fileName, pdf);
    } catch (const FileWriteError &e) {
        throw ReportError(failure + QStringLiteral(": ") + e.motivo());
    }
}

void writePdf(Report &report, const QString &fileName)
{
    const Document doc = layoutReport(report);
    writePdf(doc, fileName, report.pdfSettings.title, report.pdfSettings.author);
}

namespace {
ReportWindows s_windows;
} // namespace

// Handing back the earlier set lets a caller put it back when done.
ReportWindows setReportWindows(ReportWindows windows) { return std::exchange(s_windows, std::move(windows)); }

void Report::print()
{
    // Spaces around the name and its case do not matter: " pdf " takes the PDF branch.
    const QString device = deviceType.trimmed();
    if (device.compare(QLatin1String("Screen"), Qt::CaseInsensitive) == 0) {
        if (!s_windows.preview)
            throw ReportError(QStringLiteral("A visualização de relatórios não está disponível"));
        s_windows.preview(*this);
    } else if (device.compare(QLatin1String("Printer"), Qt::CaseInsensitive) == 0) {
        if (!s_windows.printer)
            throw ReportError(QStringLiteral("A impressão de relatórios não está disponível"));
        s_windows.printer(*this);
    } else if (device.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) {
        if (textFileName.trimmed().isEmpty())
            throw ReportError(QStringLiteral("Nome do arquivo de saída não informado"));
        writePdf(*this, textFileName);
        // Reached only when the file was written, since writePdf throws on failure.
        if (pdfSettings.openPdfFile)
            QDesktopServices::openUrl(QUrl::fromLocalFile(textFileName));
    } else {
        throw ReportError(QStringLiteral("Dispositivo de impressão desconhecido: %1").arg(deviceType));
    }
}

} // namespace orb::report
