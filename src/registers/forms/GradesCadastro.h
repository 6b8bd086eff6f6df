#pragma once
// The registers' grids: their colours, painted by CoresLinhas, and how a
// grid is set up over a dataset.

#include <QColor>

class QTableView;

namespace orb::ds {
class DataSet;
class DataSetTableModel;
} // namespace orb::ds

namespace orb::cadastros {

struct PaletaGrade {
    QColor impar, par, escolhida;
};
// The register, relationship and pick-list forms.
PaletaGrade PaletaCadastro();
// The search dialogs.
PaletaGrade PaletaPesquisa();

// A read-only, whole-row, single-selection grid painted with the palette
// (its delegate a CoresLinhas).
void PreparaGrade(QTableView *grade, const PaletaGrade &paleta);

// Puts a new model over the dataset into the grid (its columns follow the
// fields' visibility and titles as they are now) and frees the old one.
orb::ds::DataSetTableModel *TrocaModelo(QTableView *grade, orb::ds::DataSet *dataSet,
                                        orb::ds::DataSetTableModel *antigo);

} // namespace orb::cadastros
