#pragma once
// Grid rows on two alternating light backgrounds in black text, the chosen
// cell on a third colour: the look of the program's grids.

#include <QColor>
#include <QStyledItemDelegate>

class CoresLinhas : public QStyledItemDelegate {
public:
    // First row on impar, then par, alternating; escolhida for the chosen cell.
    CoresLinhas(const QColor &impar, const QColor &par, const QColor &escolhida, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), m_impar(impar), m_par(par), m_escolhida(escolhida)
    {
    }
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override;

private:
    QColor m_impar, m_par, m_escolhida;
};
