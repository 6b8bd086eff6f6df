#pragma once
// Sorting a grid by a click on a column title: the first click sorts the
// column ascending, each further click on it toggles.

#include <QString>

namespace orb::ds {
class DataSet;
class DataSetTableModel;
} // namespace orb::ds

// Works on the grid's dataset; does nothing unless it is an open client dataset.
void OrdenaGrid(orb::ds::DataSet *dataSet, const QString &campo);
// The same for a grid column of a table model.
void OrdenaGrid(orb::ds::DataSetTableModel *modelo, int coluna);
