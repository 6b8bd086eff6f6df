#pragma once
// Helpers of the current-account tests: name lists and SQL items compared
// without the blanks that carry no meaning.

#include "pcasp/ContaCorrente.h"

#include <QStringList>

namespace orb::pcasp::test {

inline QStringList names(const char *commaSeparated)
{
    QStringList out;
    for (const QString &n : QString::fromUtf8(commaSeparated).split(QLatin1Char(',')))
        out << n.trimmed();
    return out;
}

inline QStringList normalisedItems(const QString &text)
{
    QStringList out;
    for (const QString &item : orb::pcasp::sqlListItems(text))
        out << item.simplified();
    return out;
}

} // namespace orb::pcasp::test
