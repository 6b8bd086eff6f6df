/*
 * Narrows the widest columns of a visible grid, one at a time, until their sum fits the viewport.
 */
#include "core/forms/ColunasCabem.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <algorithm>

void ColunasCabem(QTableView *grade)
{
    if (!grade || !grade->isVisible() || !grade->model())
        return;
    QHeaderView *h = grade->horizontalHeader();
    const QFontMetrics fm(h->font());
    // A visible scroll bar has already narrowed the viewport; for a hidden one its width is set
    // aside here.
    const int barra = grade->verticalScrollBar()->isVisible()
                          ? 0
                          : grade->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grade);
    const int livre = grade->viewport()->width() - barra;
    const auto minimo = [&](int c) {
        return fm.horizontalAdvance(grade->model()->headerData(c, Qt::Horizontal).toString())
               + 2 * fm.horizontalAdvance(QLatin1Char('M'));
    };
    int total = 0;
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c))
            total += h->sectionSize(c);
    int excesso = total - livre;
    // Each pass takes as much of the excess as it can from the widest column still above its
    // minimum. With widths 300 and 200, minimums of 80 and 350 free, the excess is 150: the first
    // column drops to 150 and the loop ends.
    while (excesso > 0) {
        int maior = -1;
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c) && h->sectionSize(c) > minimo(c)
                && (maior < 0 || h->sectionSize(c) > h->sectionSize(maior)))
                maior = c;
        // No shown column can give more, so the remaining excess is left.
        if (maior < 0)
            return;
        const int cede = std::min(excesso, h->sectionSize(maior) - minimo(maior));
        grade->setColumnWidth(maior, h->sectionSize(maior) - cede);
        excesso -= cede;
    }
}
