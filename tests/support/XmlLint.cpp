/*
 * Runs xmllint on a file and turns the outcome into a gtest result that carries the parser's own
 * complaint; a missing tool counts as a failure, not a skip.
 */
#include "XmlLint.h"

#include <QProcess>
#include <QStandardPaths>

namespace orb::test {

::testing::AssertionResult isWellFormedXml(const QString &path)
{
    const QString lint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (lint.isEmpty())
        return ::testing::AssertionFailure() << "xmllint not found: run scripts/install-deps";
    QProcess p;
    // --noout suppresses the parsed document, leaving the exit code and error text.
    p.start(lint, {QStringLiteral("--noout"), path});
    if (!p.waitForFinished(30000))
        return ::testing::AssertionFailure() << "xmllint did not finish";
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return ::testing::AssertionFailure()
               << "xmllint rejects " << path.toStdString() << ": " << p.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace orb::test
