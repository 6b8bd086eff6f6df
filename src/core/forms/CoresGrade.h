#pragma once
// Grid rows on two alternating light backgrounds in black text, the chosen
// cell on a third colour: the look of the program's grids.

#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

class CoresLinhas : public QStyledItemDelegate {
public:
    // First row on impar, then par, alternating; escolhida for the chosen cell.
    CoresLinhas(const QColor &impar, const QColor &par, const QColor &escolhida, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), m_impar(impar), m_par(par), m_escolhida(escolhida)
    {
    }
    // Rows for which it answers true are written in red (invalid rows of the searches).
    std::function<bool(int linha)> Vermelha;
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override;

private:
    QColor m_impar, m_par, m_escolhida;
};
