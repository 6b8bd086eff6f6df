/*
 * Builds the grids the fix forms show and the plain buttons beside them. GradeDados lays a table
 * model over a dataset the caller owns, ties the dataset's cursor to the selected cell or row and
 * gives the cells to PintaGrade, which chooses the backgrounds from a CoresGrade palette and turns
 * away refused dates. ConexaoAno and ClienteAno both read the global dm: without it the first
 * throws, while the second returns null.
 */
#include "registers/forms/FrmCorrecaoComum.h"

#include "components/widgets/TEvGridDateEdit.h"
#include "core/BaseDados.h"
#include "platform/dataset/DataSetTableModel.h"
#include "registers/forms/ContratoJanela.h"

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <stdexcept>

namespace orb::registros {

CoresGrade CoresCadastro() { return {QColor(0xDA, 0xDA, 0xC5), QColor(0xF9, 0xF9, 0xF7), QColor(0xFF, 0xB6, 0x6C)}; }

CoresGrade CoresAbertura() { return {QColor(0xEF, 0xEF, 0xE6), QColor(0xF7, 0xF7, 0xEF), QColor(0xF7, 0xDE, 0x9C)}; }

CoresGrade CoresConfereSaldo()
{
    return {QColor(0xD7, 0xE8, 0xE3), QColor(0xF5, 0xFA, 0xF8), QColor(0x92, 0xC9, 0xC9)};
}

void PintaGrade::paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const
{
    QStyleOptionViewItem o = opcao;
    initStyleOption(&o, indice);
    const bool escolhida = o.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    // Rows count from one here: row 0 gives (0 + 1) % 2 = 1 and takes `impar`, row 1 gives 0 and
    // takes `par`.
    QColor fundo = escolhida ? m_cores.escolhida : ((indice.row() + 1) % 2) ? m_cores.impar : m_cores.par;
    if (vazia && vazia(indice))
        fundo = escolhida ? m_cores.vaziaEscolhida : m_cores.vazia;
    p->fillRect(o.rect, fundo);
    // Cleared only after the background is chosen, so that the base painting does not lay the
    // style's own highlight over it.
    o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    o.backgroundBrush = fundo;
    o.palette.setColor(QPalette::Text, Qt::black);
    QStyledItemDelegate::paint(p, o, indice);
}

QWidget *PintaGrade::createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    QWidget *w = QStyledItemDelegate::createEditor(parent, o, i);
    orb::cadastros::RecusaDataImpossivel(qobject_cast<orb::TEvCustomDateEdit *>(w), false);
    return w;
}

void PintaGrade::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &i) const
{
    // A refused date never reaches the model: the base class's write is skipped and the cell keeps
    // its value.
    if (!orb::cadastros::AvisaDataRecusada(editor))
        QStyledItemDelegate::setModelData(editor, model, i);
}

QTableView *GradeDados(QWidget *pai, const QString &nome, orb::ds::DataSet &dados, const CoresGrade &cores,
                       bool editavel, orb::ds::DataSetTableModel **modelo)
{
    auto *g = new QTableView(pai);
    g->setObjectName(nome);
    g->setSelectionBehavior(editavel ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab goes on to the next control; the arrows move between the cells.
    g->setTabKeyNavigation(false);
    if (!editavel)
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not own its delegate, so the grid is made its parent.
    g->setItemDelegate(new PintaGrade(cores, g));
    orb::UseGridDateEdit(g);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setStretchLastSection(true);
    auto *m = new orb::ds::DataSetTableModel(&dados, g);
    g->setModel(m);
    // Must follow setModel, which gives the view a new selection model.
    m->followSelection(g->selectionModel());
    if (modelo)
        *modelo = m;
    return g;
}

QPushButton *Botao(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // Qt makes a dialog's buttons auto-default; without this, Enter in a text box could press one
    // of them.
    b->setAutoDefault(false);
    return b;
}

orb::db::Connection &ConexaoAno()
{
    if (!dm)
        throw std::runtime_error("O módulo de dados não foi criado.");
    return dm->Conexao;
}

TCadCli *ClienteAno() { return dm ? dm->Cadcli.get() : nullptr; }

} // namespace orb::registros
