/*
 * Shows a two-level tree of groups and codes and keeps the keys of the node the user picks in four
 * public strings. The first show, and each click on the check box, runs Carrega, which queries the
 * rows, rebuilds the tree and presets the strings. From then on selection changes drive Escolhe,
 * which copies the keys stored on the selected node into those strings. Nodes carry their keys as
 * item data, so neither picking nor painting parses the displayed text.
 */
#include "registers/forms/LocalizaVinculo.h"

#include "core/BaseDados.h"
#include "core/Dialogs.h"
#include "core/forms/JanelasComuns.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Roles of the data kept in column 0 of each node. Group nodes get only kGrupo; kEhCodigo is set
// on codes alone, so on a group it reads as an invalid variant, which toBool turns into false.
constexpr int kGrupo = Qt::UserRole;
constexpr int kCodigo = Qt::UserRole + 1;
constexpr int kNomeGrupo = Qt::UserRole + 2;
constexpr int kNomeCodigo = Qt::UserRole + 3;
constexpr int kEhCodigo = Qt::UserRole + 4;

class CoresArvore : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &i) const override
    {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, i);
        // The selection colour wins over the group colour, and focus counts as selection.
        const bool escolhido = o.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        const bool grupo = !i.data(kEhCodigo).toBool();
        QColor fundo = escolhido ? QColor(247, 222, 156) : grupo ? QColor(51, 98, 115) : QColor(Qt::white);
        p->fillRect(o.rect, fundo);
        // With these flags left on, the base paint would draw the style's own highlight over the
        // fill above.
        o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        o.palette.setColor(QPalette::Text, escolhido || !grupo ? Qt::black : Qt::white);
        if (grupo) {
            o.font.setFamily(QStringLiteral("Arial"));
            o.font.setBold(true);
        }
        QStyledItemDelegate::paint(p, o, i);
    }
};

} // namespace

TFrmPesquisaVinculo::TFrmPesquisaVinculo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPesquisaVinculo"));
    setWindowTitle(QStringLiteral("Pesquisa de Vínculos"));
    resize(620, 520);
    auto *v = new QVBoxLayout(this);
    Arvore = new QTreeWidget(this);
    Arvore->setObjectName(QStringLiteral("Arvore"));
    Arvore->setHeaderHidden(true);
    Arvore->setItemDelegate(new CoresArvore(Arvore));
    Arvore->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(Arvore, 1);
    chkSoUsados = new QCheckBox(QStringLiteral("Só Vinculos com ficha ou conta"), this);
    chkSoUsados->setObjectName(QStringLiteral("chkSoUsados"));
    chkSoUsados->setChecked(true);
    v->addLayout(LinhaConfirma(this, QStringLiteral("Ok"), QStringLiteral("Voltar"), chkSoUsados).linha);
    connect(chkSoUsados, &QCheckBox::clicked, this, &TFrmPesquisaVinculo::Carrega);
    connect(Arvore, &QTreeWidget::itemSelectionChanged, this, &TFrmPesquisaVinculo::Escolhe);
    // Clicking a group moves on to its first code. That changes the selection again, so Escolhe
    // runs a second time and now stores a code; a group without children stays selected and stores
    // nothing.
    connect(Arvore, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (!item->data(0, kEhCodigo).toBool() && item->childCount() > 0)
            Arvore->setCurrentItem(item->child(0));
    });
    connect(Arvore, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
}

void TFrmPesquisaVinculo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Later shows keep the loaded tree and the last pick.
    if (!m_mostrou) {
        m_mostrou = true;
        Carrega();
    }
}

void TFrmPesquisaVinculo::Carrega()
{
    QList<QStringList> linhas;
    // Without dm the list stays empty, so the tree and the four strings end up empty too and
    // TemEscolha returns false.
    if (dm)
        for (const auto &row : dm->Conexao.query(SqlVinculos(chkSoUsados->isChecked())).rows)
            linhas << QStringList{row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString()};
    // Escolhe must not run on a half-built tree: it would open its warning whenever nothing is
    // selected.
    Arvore->blockSignals(true);
    Arvore->clear();
    VINGRUPO.clear();
    VINCODIGO.clear();
    VINGRUPONOME.clear();
    VINCODIGONOME.clear();
    // With group 1 holding codes 10 and 11 and group 2 holding 20, the strings end as 2 and 20.
    for (const GrupoVinculo &g : ArvoreVinculos(linhas)) {
        auto *pai = new QTreeWidgetItem(Arvore, {g.no.texto});
        pai->setData(0, kGrupo, g.no.grupo);
        for (const NoVinculo &n : g.codigos) {
            auto *filho = new QTreeWidgetItem(pai, {n.texto});
            filho->setData(0, kGrupo, n.grupo);
            filho->setData(0, kCodigo, n.codigo);
            filho->setData(0, kNomeGrupo, n.nomeGrupo);
            filho->setData(0, kNomeCodigo, n.nomeCodigo);
            filho->setData(0, kEhCodigo, true);
            // The dataset's cursor ends on the last row loaded.
            VINGRUPO = n.grupo;
            VINCODIGO = n.codigo;
            VINGRUPONOME = n.nomeGrupo;
            VINCODIGONOME = n.nomeCodigo;
        }
    }
    Arvore->expandAll();
    Arvore->blockSignals(false);
    Arvore->setFocus();
}

void TFrmPesquisaVinculo::Escolhe()
{
    QTreeWidgetItem *item = Arvore->currentItem();
    // The current item can be unselected, so both are tested before its keys are used.
    if (!item || !item->isSelected()) {
        DialogMessage m;
        m.caption = QStringLiteral("Atenção");
        m.icon = MsgIcon::Warning;
        m.text = QStringLiteral("Clique duas vezes sobre o grupo e escolha o vínculo!");
        dialogs().show(m);
        Arvore->setFocus();
        return;
    }
    if (!item->data(0, kEhCodigo).toBool())
        return; // a group picks nothing
    // The node's own keys, whatever the length of its code.
    VINGRUPO = item->data(0, kGrupo).toString();
    VINCODIGO = item->data(0, kCodigo).toString();
    VINGRUPONOME = item->data(0, kNomeGrupo).toString();
    VINCODIGONOME = item->data(0, kNomeCodigo).toString();
}
