#pragma once
// The date cells of the grids edit as the program's date boxes do: the
// dd/mm/aaaa mask, digits typed with or without the slashes, and the date
// completed by the same rules when the cell is left.

#include "components/widgets/TEvDateEdit.h"

#include <QVariant>

class QAbstractItemView;
class QStyledItemDelegate;

namespace orb {

// A date box as the editor of a grid cell. Its value is the date, or no
// value when the box was emptied; a text the rules refuse keeps the cell's
// date.
class TEvGridDateEdit : public TEvDateEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant CellValue READ CellValue WRITE setCellValue USER true)

public:
    explicit TEvGridDateEdit(QWidget *parent = nullptr);

    QVariant CellValue() const;
    void setCellValue(const QVariant &value);

private:
    QVariant m_original;
};

// The delegate (or the grid's own) opens date cells in TEvGridDateEdit; the
// other cells keep their editors. Call it after the grid's delegate is set.
void UseGridDateEdit(QStyledItemDelegate *delegate);
void UseGridDateEdit(QAbstractItemView *grid);

} // namespace orb
