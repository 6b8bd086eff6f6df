/*
 * Sets up read-only grids and replaces the model under them. PreparaGrade is meant to run once for
 * a grid; TrocaModelo can run again and again, with the caller keeping the returned model to pass
 * as antigo next time.
 */
#include "registers/forms/GradesCadastro.h"

#include "core/forms/CoresGrade.h"
#include "platform/dataset/DataSetTableModel.h"

#include <QHeaderView>
#include <QTableView>

namespace orb::cadastros {

PaletaGrade PaletaCadastro() { return {QColor(218, 218, 197), QColor(249, 249, 247), QColor(255, 182, 108)}; }

PaletaGrade PaletaPesquisa() { return {QColor(239, 239, 230), QColor(247, 247, 239), QColor(247, 222, 156)}; }

void PreparaGrade(QTableView *grade, const PaletaGrade &paleta)
{
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control; the arrows move between the rows.
    grade->setTabKeyNavigation(false);
    grade->setItemDelegate(new CoresLinhas(paleta.impar, paleta.par, paleta.escolhida, grade));
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
}

orb::ds::DataSetTableModel *TrocaModelo(QTableView *grade, orb::ds::DataSet *dataSet,
                                        orb::ds::DataSetTableModel *antigo)
{
    // The grid lets go of the old model before it is deleted, so it never points at freed memory.
    // A null antigo is fine, since deleting null does nothing.
    grade->setModel(nullptr);
    delete antigo;
    auto *m = new orb::ds::DataSetTableModel(dataSet, grade);
    grade->setModel(m);
    m->followSelection(grade->selectionModel());
    return m;
}

} // namespace orb::cadastros
