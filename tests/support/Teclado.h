#pragma once
// Keystrokes as a user types them: each character to whatever widget has
// the focus at that moment (a grid hands the keys to the editor it opens).

#include <QApplication>
#include <QTest>

namespace orb::test {

inline void DigitaNoFoco(const QString &texto)
{
    for (const QChar ch : texto)
        QTest::keyClicks(QApplication::focusWidget(), QString(ch));
}

inline void TeclaNoFoco(Qt::Key tecla) { QTest::keyClick(QApplication::focusWidget(), tecla); }

} // namespace orb::test
