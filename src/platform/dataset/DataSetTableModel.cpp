/*
 * Shows a dataset as a flat table and passes cell edits back to it. Row numbers become bookmarks
 * and column numbers index a list of the shown fields, rebuilt when the dataset's active state
 * changes. Dataset notifications end in a repaint or a model reset, chosen by comparing the row
 * count with the one last told to the views. Selection and dataset cursor follow each other, with
 * m_syncing stopping one from setting off the other. While setData runs, the dataset's change
 * notifications are gathered into one refresh.
 */
#include "platform/dataset/DataSetTableModel.h"
#include "platform/dataset/FieldText.h"

#include "platform/dataset/KeyPolicy.h"

#include <utility>

namespace orb::ds {

namespace {

// Null becomes an invalid QVariant, the same form setData takes as a request to clear the field.
// Integers go out as qlonglong and so keep 64 bits.
QVariant toVariant(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: return QVariant();
    case Value::Type::Bool: return v.toBool();
    case Value::Type::Int: return QVariant::fromValue<qlonglong>(v.toInt64());
    case Value::Type::Double: return v.toDouble();
    case Value::Type::Date: return v.toDate();
    case Value::Type::Time: return v.toTime();
    case Value::Type::DateTime: {
        // Views and editors work in local time: hand them the same fields, and
        // the wall-clock value itself where those fields do not exist locally.
        const QDateTime w = v.toDateTime();
        const QDateTime local(w.date(), w.time());
        return local.isValid() ? local : w;
    }
    case Value::Type::Bytes: return v.toBytes();
    default: return v.toString();
    }
}

} // namespace

DataSetTableModel::DataSetTableModel(DataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_ds(dataSet)
{
    // Registers the model for the dataset's notifications, which arrive through the private
    // DataLink overrides.
    m_ds->addDataLink(this);
    rebuildColumns();
    m_rowsShown = rowCount();
}

DataSetTableModel::~DataSetTableModel() = default;

void DataSetTableModel::dataSetDestroyed()
{
    // A grid may outlive its dataset (a form's members go before its child
    // widgets): it shows nothing from here on and reaches into nothing.
    beginResetModel();
    // The column list holds pointers to the dataset's own fields, so it is emptied together with
    // m_ds. With m_ds null, live() is false and rowCount gives 0.
    m_ds = nullptr;
    m_columns.clear();
    m_rowsShown = 0;
    endResetModel();
}

// Column numbers are positions among the shown fields, not field indexes: with fields A, B and C
// and B hidden, column 1 is C. A closed dataset gives no columns.
void DataSetTableModel::rebuildColumns()
{
    m_columns.clear();
    if (!live())
        return;
    // The surrogate keys and the client column are the program's, never the
    // user's: a grid neither shows nor edits them.
    const bool policy = KeyPolicy::inForce();
    for (int i = 0; i < m_ds->fieldCount(); ++i)
        if (m_ds->field(i).visible() && !(policy && KeyPolicy::isPolicyName(m_ds->field(i).fieldName())))
            m_columns.push_back(&m_ds->field(i));
}

Field *DataSetTableModel::fieldAt(int column) const
{
    // Null for a number out of range, including the -1 of an invalid index, so callers test the
    // pointer instead of the index.
    return column >= 0 && column < int(m_columns.size()) ? m_columns[std::size_t(column)] : nullptr;
}

int DataSetTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells have no children in a table.
    return parent.isValid() || !live() ? 0 : m_ds->recordCount();
}

int DataSetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetTableModel::data(const QModelIndex &index, int role) const
{
    Field *f = fieldAt(index.column());
    if (!f || !live())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return isNumericType(f->dataType()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                            : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    QVariant out;
    // A Field stands for a column, not a cell, so its value is read inside withRecord under the
    // bookmark of the wanted row. For editing, numbers and texts go out as strings, which setData
    // turns back through textForField; a Boolean is shown as a bool, not as text.
    m_ds->withRecord(m_ds->bookmarkAt(index.row()), [&] {
        if (role == Qt::DisplayRole)
            out = f->dataType() == FieldType::Boolean ? toVariant(f->value()) : QVariant(f->displayText());
        else if (isNumericType(f->dataType()) || isTextType(f->dataType()))
            out = f->asString();
        else
            out = toVariant(f->value());
        // An empty date cell is still a date: its editor is a date editor.
        if (role == Qt::EditRole && !out.isValid() && f->dataType() == FieldType::Date)
            out = QVariant(QMetaType::fromType<QDate>());
    });
    return out;
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Rows are numbered from 1, so section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    Field *f = fieldAt(section);
    return f ? QVariant(f->displayLabel()) : QVariant();
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    Field *f = fieldAt(index.column());
    // Only stored data fields can be edited, and only while the dataset allows changes. m_ds is
    // tested here because flags may be asked for after the dataset is gone.
    if (f && f->fieldKind() == FieldKind::Data && !f->readOnly() && m_ds && m_ds->canModify())
        fl |= Qt::ItemIsEditable;
    return fl;
}

// Runs one cell edit as a whole edit and post of its row. False with a higher refusedEdits means
// the dataset refused it; a wrong role, an unknown column or a lost dataset returns false without
// counting.
bool DataSetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Field *f = fieldAt(index.column());
    if (role != Qt::EditRole || !f || !m_ds)
        return false;
    m_lastError.clear();
    m_inSetData = true;
    m_changedInSetData = false;
    // Declared outside the try, so it runs on every return and after the cancel in the handlers;
    // what cancel reports is gathered too. The flag is lowered before refreshRows, so that later
    // notifications are handled at once again.
    struct Fim {
        DataSetTableModel &m;
        ~Fim()
        {
            m.m_inSetData = false;
            if (std::exchange(m.m_changedInSetData, false))
                m.refreshRows();
        }
    } fim{*this};
    try {
        // Inside the try, so a failure to find or reach the row is also reported as a refused
        // edit. The cursor moves only when it stands on another record.
        const Bookmark b = m_ds->bookmarkAt(index.row());
        if (m_ds->bookmark() != b)
            m_ds->gotoBookmark(b);
        m_ds->edit();
        if (!value.isValid() || value.isNull())
            f->clear();
        else if (value.typeId() == QMetaType::QDate)
            f->setValue(Value(value.toDate()));
        else if (value.typeId() == QMetaType::QDateTime)
            f->setValue(Value(value.toDateTime()));
        else if (value.typeId() == QMetaType::Bool)
            f->setAsBoolean(value.toBool());
        else
            f->setAsString(textForField(value.toString(), f->dataType()));
        // Field errors and post errors end in the same handlers, which cancel the edit so that the
        // row is not left half changed.
        m_ds->post();
    } catch (const EAbort &) {
        // Refused in silence (or after the refusal's own message).
        m_ds->cancel();
        // lastError stays empty here, so the counter is the only trace of a silent refusal.
        ++m_refusedEdits;
        return false;
    } catch (const std::exception &e) {
        // A DataSetError hands over its QString directly; for other exceptions what() is read as
        // UTF-8.
        m_lastError = dynamic_cast<const DataSetError *>(&e) ? static_cast<const DataSetError &>(e).message()
                                                             : QString::fromUtf8(e.what());
        m_ds->cancel();
        ++m_refusedEdits;
        return false;
    }
    return true;
}

int DataSetTableModel::currentRow() const { return live() ? m_ds->rowOf(m_ds->bookmark()) : -1; }

void DataSetTableModel::followSelection(QItemSelectionModel *selection)
{
    m_selection = selection;
    // m_syncing is raised while the cursor moves, so a scroll notification coming back does not
    // set the selection again. The catch keeps exceptions out of the signal call and lets the flag
    // be lowered afterwards.
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        if (m_syncing || !cur.isValid() || !live())
            return;
        m_syncing = true;
        try {
            const Bookmark b = m_ds->bookmarkAt(cur.row());
            if (b.isValid() && b != m_ds->bookmark())
                m_ds->gotoBookmark(b);
        } catch (...) {
        }
        m_syncing = false;
    });
    syncSelection();
}

void DataSetTableModel::syncSelection()
{
    const int row = currentRow();
    // Setting the current index emits the selection's own signal, which the handler in
    // followSelection ignores while m_syncing is set. The column is kept, so only the row changes
    // under the user.
    if (m_selection && !m_syncing && row >= 0) {
        m_syncing = true;
        const QModelIndex cur = m_selection->currentIndex();
        m_selection->setCurrentIndex(index(row, cur.isValid() ? cur.column() : 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_syncing = false;
    }
    // Sent even when no selection is followed or it was not moved, with -1 when there is no
    // current row.
    emit currentRowChanged(row);
}

void DataSetTableModel::activeChanged()
{
    // Columns and row count change between begin and end, so views never see the new columns with
    // the old count.
    beginResetModel();
    rebuildColumns();
    m_rowsShown = rowCount();
    endResetModel();
    syncSelection();
}

void DataSetTableModel::dataSetChanged()
{
    // While a cell's value is posted the row leaves and rejoins the view:
    // the grid hears of it once, when the post is over.
    if (m_inSetData) {
        m_changedInSetData = true;
        return;
    }
    refreshRows();
}

void DataSetTableModel::refreshRows()
{
    // The same rows are repainted, which keeps the grid's editors (a reset
    // would close the one Tab or an arrow is moving to).
    if (rowCount() == m_rowsShown) {
        // With 12 rows before and now, rows 0 to 11 are repainted; with 11 now, the model is reset
        // and m_rowsShown becomes 11. The test for rows and columns keeps the corner indexes
        // valid.
        if (m_rowsShown > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(m_rowsShown - 1, columnCount() - 1));
    } else {
        beginResetModel();
        m_rowsShown = rowCount();
        endResetModel();
    }
    syncSelection();
}

void DataSetTableModel::dataSetScrolled() { syncSelection(); }

void DataSetTableModel::recordChanged(Field *)
{
    // The whole current row is repainted whichever field changed, and this is not held back during
    // setData.
    const int row = currentRow();
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace orb::ds
