/*
 * Runs command-line PDF tools as child processes and cuts their standard output into page texts or
 * single fields, with an empty string from runTool standing for any failure.
 */
#include "PdfTools.h"

#include <QProcess>
#include <QRegularExpression>

namespace orb::test {

QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfPages(const QString &pdfFile)
{
    QStringList pages = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                              QStringLiteral("UTF-8"), pdfFile, QStringLiteral("-")})
                            .split(u'\f');
    // pdftotext ends each page with a form feed, so two pages split into three pieces and the
    // blank last one goes. A failed run splits into one empty piece and so gives an empty list.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString pdfInfo(const QString &pdfFile, const QString &key)
{
    const QString out = runTool(QStringLiteral("pdfinfo"), {pdfFile});
    // Multiline matching lets ^ and $ hold at each line: "Pages: 12" anywhere in the output gives
    // "12" for the key Pages.
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    const auto m = re.match(out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace orb::test
