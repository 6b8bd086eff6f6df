#pragma once
// Reading back what the report engine wrote, through poppler's tools.

#include <QString>
#include <QStringList>

namespace orb::test {

// Runs a poppler tool with arguments; its standard output. Empty when the
// tool fails.
QString runTool(const QString &program, const QStringList &arguments);
// The text of each page (pdftotext -layout), in page order.
QStringList pdfPages(const QString &pdfFile);
// A field of pdfinfo ("Author", "Title", "Pages").
QString pdfInfo(const QString &pdfFile, const QString &key);

} // namespace orb::test
