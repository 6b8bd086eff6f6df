/*
 * Fills the cell's background itself, then lets the standard delegate draw the content over it in
 * the chosen ink.
 */
#include "core/forms/CoresGrade.h"

#include <QPainter>

void CoresLinhas::paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const
{
    QStyleOptionViewItem o = opcao;
    initStyleOption(&o, indice);
    const bool escolhida = o.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    const QColor fundo = escolhida ? m_escolhida : (indice.row() % 2) ? m_par : m_impar;
    p->fillRect(o.rect, fundo);
    // With these flags left on, the style could draw its own highlight and focus frame over the
    // colour just chosen.
    o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    o.backgroundBrush = fundo;
    const QColor tinta = Vermelha && Vermelha(indice.row()) ? QColor(Qt::red) : QColor(Qt::black);
    o.palette.setColor(QPalette::Text, tinta);
    o.palette.setColor(QPalette::HighlightedText, tinta);
    QStyledItemDelegate::paint(p, o, indice);
}
