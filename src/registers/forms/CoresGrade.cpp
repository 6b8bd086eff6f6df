/*
 * Paints the registers' grids in row colours and sets up the views and models that use them.
 * PreparaGrade installs the CoresGrade delegate once per grid, while TrocaModelo may run again
 * whenever the columns must be rebuilt, since the delegate belongs to the view and outlives the
 * model.
 */
#include "registers/forms/CoresGrade.h"

#include "platform/dataset/DataSetTableModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace orb::cadastros {

PaletaGrade PaletaCadastro()
{
    return {QColor(218, 218, 197), QColor(249, 249, 247), QColor(255, 182, 108)};
}

PaletaGrade PaletaPesquisa()
{
    return {QColor(239, 239, 230), QColor(247, 247, 239), QColor(247, 222, 156)};
}

CoresGrade::CoresGrade(const PaletaGrade &paleta, QObject *parent) : QStyledItemDelegate(parent), m_paleta(paleta) {}

void CoresGrade::paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const
{
    QStyleOptionViewItem o = opcao;
    initStyleOption(&o, indice);
    const bool escolhida = o.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    // Rows count from 1: the first is odd.
    const QColor fundo = escolhida ? m_paleta.escolhida : (indice.row() % 2 == 0) ? m_paleta.impar : m_paleta.par;
    // The background is filled by hand and the selected and focus states are then cleared, so that
    // the style draws neither its own highlight nor a focus frame over the palette's colour.
    p->fillRect(o.rect, fundo);
    o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    o.backgroundBrush = fundo;
    // An unset predicate is tested first, since calling an empty std::function throws.
    const QColor tinta = Vermelha && Vermelha(indice.row()) ? QColor(Qt::red) : QColor(Qt::black);
    o.palette.setColor(QPalette::Text, tinta);
    o.palette.setColor(QPalette::HighlightedText, tinta);
    QStyledItemDelegate::paint(p, o, indice);
}

void PreparaGrade(QTableView *grade, const PaletaGrade &paleta)
{
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control; the arrows move between the rows.
    grade->setTabKeyNavigation(false);
    grade->setItemDelegate(new CoresGrade(paleta, grade));
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
}

orb::ds::DataSetTableModel *TrocaModelo(QTableView *grade, orb::ds::DataSet *dataSet,
                                        orb::ds::DataSetTableModel *antigo)
{
    // The view lets go of the old model before it is deleted; a null old model is fine, as on the
    // first call.
    grade->setModel(nullptr);
    delete antigo;
    auto *m = new orb::ds::DataSetTableModel(dataSet, grade);
    grade->setModel(m);
    // Must come after setModel, which gives the view a new selection model.
    m->followSelection(grade->selectionModel());
    return m;
}

} // namespace orb::cadastros
