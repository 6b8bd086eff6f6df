#pragma once
// The search dialogs' grids: rows alternately RGB(239, 239, 230) and
// RGB(247, 247, 239), the selected row RGB(247, 222, 156), black text.

#include <QStyledItemDelegate>

class CoresPesquisa : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override;
};

class QTableView;
// A read-only whole-row grid in those colours.
void PreparaGradePesquisa(QTableView *grade);
