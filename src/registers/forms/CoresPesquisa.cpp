/*
 * Paints the search grids row by row in fixed colours and prepares a view to use that painting,
 * with the delegate owned by the grid.
 */
#include "registers/forms/CoresPesquisa.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

void CoresPesquisa::paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const
{
    QStyleOptionViewItem o = opcao;
    initStyleOption(&o, indice);
    // Only selection brings the third colour; a cell that merely has the focus keeps its row's
    // own.
    const bool escolhida = o.state & QStyle::State_Selected;
    const QColor fundo = escolhida                 ? QColor(247, 222, 156)
                         : (indice.row() % 2 == 0) ? QColor(239, 239, 230)
                                                   : QColor(247, 247, 239);
    p->fillRect(o.rect, fundo);
    // Cleared once the colour is chosen, or the style would paint its own highlight over it.
    o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    o.backgroundBrush = fundo;
    o.palette.setColor(QPalette::Text, Qt::black);
    QStyledItemDelegate::paint(p, o, indice);
}

void PreparaGradePesquisa(QTableView *grade)
{
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setItemDelegate(new CoresPesquisa(grade));
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
}
