#pragma once
// The keys of a grid cell as the user types them: the first opens the
// cell's editor, the others go where the focus is, Enter ends it.

#include <QApplication>
#include <QCoreApplication>
#include <QTableView>
#include <QTest>

inline void DigitaNaCelula(QTableView *g, int linha, int coluna, const QString &texto)
{
    g->setCurrentIndex(g->model()->index(linha, coluna));
    g->setFocus();
    for (QChar c : texto)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the cell is committed after the key
}
