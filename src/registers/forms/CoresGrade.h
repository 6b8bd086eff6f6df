#pragma once
// Row painting of the registers' grids: two alternating light backgrounds,
// a third for the selected or focused row, black text; a predicate may write
// a row in red (invalid rows of the searches).

#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

class QTableView;

namespace orb::ds {
class DataSet;
class DataSetTableModel;
}

namespace orb::cadastros {

struct PaletaGrade {
    QColor impar, par, escolhida;
};
// The register, relationship and pick-list forms.
PaletaGrade PaletaCadastro();
// The search dialogs.
PaletaGrade PaletaPesquisa();

class CoresGrade : public QStyledItemDelegate {
public:
    CoresGrade(const PaletaGrade &paleta, QObject *parent);
    // Rows for which it answers true are written in red.
    std::function<bool(int linha)> Vermelha;
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override;

private:
    PaletaGrade m_paleta;
};

// A read-only, whole-row, single-selection grid painted with the palette.
void PreparaGrade(QTableView *grade, const PaletaGrade &paleta);

// Puts a new model over the dataset into the grid (its columns follow the
// fields' visibility and titles as they are now) and frees the old one.
orb::ds::DataSetTableModel *TrocaModelo(QTableView *grade, orb::ds::DataSet *dataSet,
                                        orb::ds::DataSetTableModel *antigo);

} // namespace orb::cadastros
