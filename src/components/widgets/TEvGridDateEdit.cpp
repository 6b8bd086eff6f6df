/*
 * Lets the date cells of a grid be edited in a TEvGridDateEdit. UseGridDateEdit gives the delegate
 * one shared factory, which creates that box for QDate values and leaves other types to Qt's
 * default factory. The delegate then carries the cell's value in and out through the CellValue
 * property.
 */
#include "components/widgets/TEvGridDateEdit.h"

#include <QAbstractItemView>
#include <QItemEditorFactory>
#include <QStyledItemDelegate>

namespace orb {

TEvGridDateEdit::TEvGridDateEdit(QWidget *parent) : TEvDateEdit(parent)
{
    setObjectName(QStringLiteral("GridDateEdit"));
    setFrame(false);
    // A calendar would take the focus and close the cell's editor.
    setEnabledBtn(false);
    // Masked from the start: the key that opens the cell is its first digit.
    setInputMask(evdate::DateMask(Century(), BaseChar()));
}

QVariant TEvGridDateEdit::CellValue() const
{
    const std::optional<QString> t = LeavingText();
    // Without a leaving text the value received by setCellValue goes back unchanged; an empty text
    // becomes a null QVariant, which is how a date is cleared.
    if (!t)
        return m_original;
    if (t->isEmpty())
        return QVariant();
    return evdate::DaysToDate(Rules().TextToDate(Rules().NormalizeText(*t)));
}

void TEvGridDateEdit::setCellValue(const QVariant &value)
{
    m_original = value;
    const QDate d = value.toDate();
    setDateValue(d.isValid() ? evdate::DateToDays(d) : evdate::EmptyDate);
    // A cell without a date gets the mask again, so that typing starts in it.
    if (!d.isValid())
        setInputMask(evdate::DateMask(Century(), BaseChar()));
}

namespace {

class GridEditors : public QItemEditorFactory {
public:
    QWidget *createEditor(int userType, QWidget *parent) const override
    {
        if (userType == QMetaType::QDate)
            return new TEvGridDateEdit(parent);
        return QItemEditorFactory::defaultFactory()->createEditor(userType, parent);
    }
    QByteArray valuePropertyName(int userType) const override
    {
        // Names the property that the delegate reads and writes; it must match the Q_PROPERTY of
        // the editor created above.
        if (userType == QMetaType::QDate)
            return QByteArrayLiteral("CellValue");
        return QItemEditorFactory::defaultFactory()->valuePropertyName(userType);
    }
};

QItemEditorFactory *Editors()
{
    static GridEditors f;
    return &f;
}

} // namespace

void UseGridDateEdit(QStyledItemDelegate *delegate)
{
    if (delegate)
        delegate->setItemEditorFactory(Editors());
}

void UseGridDateEdit(QAbstractItemView *grid)
{
    if (grid)
        UseGridDateEdit(qobject_cast<QStyledItemDelegate *>(grid->itemDelegate()));
}

} // namespace orb
