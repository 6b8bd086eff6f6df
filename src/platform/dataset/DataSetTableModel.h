#pragma once
// A table model over a dataset for grids: one row per row of the dataset in
// its current order (index and filter), one column per visible field.
// Edits go through the dataset's edit and post; the dataset's cursor follows
// the selected row, and the model tells when the cursor moved.

#include "platform/dataset/DataSet.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPointer>
#include <utility>

namespace orb::ds {

class DataSetTableModel : public QAbstractTableModel, public DataLink {
    Q_OBJECT
public:
    explicit DataSetTableModel(DataSet *dataSet, QObject *parent = nullptr);
    ~DataSetTableModel() override;

    // Null once the dataset was destroyed.
    DataSet *dataSet() const { return m_ds; }
    Field *fieldAt(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The dataset's cursor follows the selection's current row, and the
    // selection follows the cursor.
    void followSelection(QItemSelectionModel *selection);
    // The columns again, after fields were shown or hidden.
    void refreshColumns() { activeChanged(); }
    // The current row of the dataset, -1 when none.
    int currentRow() const;
    // The selection is being moved to follow the dataset's cursor (not by
    // the user).
    bool followingCursor() const { return m_syncing; }
    // Text of the last edit the dataset refused; take it to tell it once.
    QString lastError() const { return m_lastError; }
    QString takeLastError() { return std::exchange(m_lastError, QString()); }
    // Edits refused so far: a caller that hands a cell's text over sees
    // whether this one was (the shown text may differ from the typed one
    // either way).
    int refusedEdits() const { return m_refusedEdits; }

signals:
    void currentRowChanged(int row);

private:
    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled() override;
    void recordChanged(Field *field) override;
    void dataSetDestroyed() override;
    bool live() const { return m_ds && m_ds->active(); }
    void rebuildColumns();
    void refreshRows();
    void syncSelection();

    DataSet *m_ds;
    std::vector<Field *> m_columns;
    QPointer<QItemSelectionModel> m_selection;
    QString m_lastError;
    int m_refusedEdits = 0;
    bool m_syncing = false;
    int m_rowsShown = 0;
    bool m_inSetData = false, m_changedInSetData = false;
};

} // namespace orb::ds
