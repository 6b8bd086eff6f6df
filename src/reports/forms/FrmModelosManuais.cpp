/*
 * Runs the browse and edit cycle of the monthly manual-entry windows. The base window owns the
 * buttons, the pages and the order of the steps, and each derived window supplies the module, its
 * tables and the way they are loaded, stored and printed. The first show builds the module, the
 * pages over its tables and the rows, then settles in the browse state. "Alterar" opens the tables
 * for typing, and "Confirmar" or "Cancelar" leads back by storing or by reloading.
 * DefineParametros has to come before that first show, because the module takes its values once,
 * when it is made.
 */
#include "reports/forms/FrmModelosManuais.h"

#include "components/widgets/TEvGridDateEdit.h"
#include "core/BaseDados.h"
#include "core/Dialogs.h"
#include "core/forms/FuncoesForm.h"
#include "core/uAppException.h"
#include "export/UdmGeral.h"
#include "platform/dataset/DataSetTableModel.h"
#include "reports/Assinaturas.h"
#include "reports/RelModelosManuais.h"

#include <QBrush>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using orb::Value;
using orb::ds::ClientDataSet;
using orb::ds::DataSetState;

namespace orb::anexos {

namespace {

// Model XXVIII's group lines: a darker background, bold, and not typed in
// (they take the sums of their detail lines).
class ModeloComGrupos : public orb::ds::DataSetTableModel {
public:
    using DataSetTableModel::DataSetTableModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The role is tested first, so the record is looked up for these two roles and not for the
        // many others a view asks for on each cell.
        if ((role == Qt::BackgroundRole || role == Qt::FontRole) && grupo(index.row())) {
            if (role == Qt::BackgroundRole)
                return QBrush(QColor(200, 200, 185));
            QFont f;
            f.setBold(true);
            return f;
        }
        return DataSetTableModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = DataSetTableModel::flags(index);
        // Without the editable flag the view opens no editor on a group line; its other flags stay
        // as the base model gives them.
        if (grupo(index.row()))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    bool grupo(int row) const
    {
        bool g = false;
        orb::ds::DataSet *ds = dataSet();
        // An invalid index has row -1, and the view may ask while the table is closed; both count
        // as an ordinary line. Otherwise a line is a group exactly when its nivel is 1.
        if (!ds || !ds->active() || row < 0)
            return false;
        ds->withRecord(ds->bookmarkAt(row), [&] { g = ds->fieldByName(QStringLiteral("nivel")).asInteger() == 1; });
        return g;
    }
};

// The publication date is typed through the mask "99/99/9999" and kept as
// typed, separators included.
class DelegadoData : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        // Each 9 demands a digit and the part after the semicolon is the blank shown. The text of
        // a masked line edit includes the separators, so typing 05032024 yields "05/03/2024".
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        return e;
    }
};

void rotula(ClientDataSet &t, const QStringList &mostrados, const QStringList &rotulos)
{
    for (int i = 0; i < t.fieldCount(); ++i) {
        orb::ds::Field &f = t.field(i);
        // The two lists are paired by position: "valor_c" at place 1 takes the label at place 1.
        // The match is case-sensitive, and a field not found in the list is hidden.
        const qsizetype k = mostrados.indexOf(f.fieldName());
        f.setVisible(k >= 0);
        if (k >= 0)
            f.setDisplayLabel(rotulos.value(k));
    }
}

// The grid shows the fields left visible, each column at least as wide as
// its heading and the given width (0: the heading's).
void dimensiona(QTableView *g, const std::vector<int> &larguras)
{
    // The columns are rebuilt first, since the widths below go by column position and have to meet
    // the fields as rotula left them.
    if (auto *m = qobject_cast<orb::ds::DataSetTableModel *>(g->model()))
        m->refreshColumns();
    QHeaderView *h = g->horizontalHeader();
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        // A column past the end of the list counts as 0. With a minimum of 110 and a heading of 80
        // the width is max(110, 92) = 110; with a minimum of 0 and a heading of 130 it is 142.
        const int minima = c < int(larguras.size()) ? larguras[std::size_t(c)] : 0;
        g->setColumnWidth(c, std::max(minima, h->sectionSizeHint(c) + 12));
    }
}

} // namespace

QPushButton *BotaoDeEstado(QWidget *pai, const char *nome, const QString &texto, int tag)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setProperty("vclClass", QStringLiteral("TRzBitBtn"));
    b->setProperty("Tag", tag);
    return b;
}

// Only the frame and the buttons are made here. The pages need the derived window's virtual
// methods, which a base constructor cannot reach, so they wait for DoShow.
TfrmManualMensal::TfrmManualMensal(const QString &titulo, QWidget *parent) : TForm(parent), ContratoJanela(this)
{
    setWindowTitle(titulo);
    resize(820, 560);
    auto *v = new QVBoxLayout(this);
    auto *cab = new QLabel(QStringLiteral("   ") + titulo, this);
    cab->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = cab->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    cab->setFont(f);
    v->addWidget(cab);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    v->addWidget(PageControl, 1);
    auto *h = new QHBoxLayout;
    // Tag 2: enabled only while editing; tag 3: in both states.
    BtnAlterar = BotaoDeEstado(this, "BtnAlterar", QStringLiteral("Alterar"), 0);
    BtnExcluir = BotaoDeEstado(this, "BtnExcluir", QStringLiteral("Excluir"), 0);
    BtnImprimir = BotaoDeEstado(this, "BtnImprimir", QStringLiteral("Imprimir"), 0);
    BtnConfirmar = BotaoDeEstado(this, "BtnConfirmar", QStringLiteral("Confirmar"), 2);
    BtnFechar = BotaoDeEstado(this, "BtnFechar", QStringLiteral("Fechar"), 3);
    for (QPushButton *b : {BtnAlterar, BtnExcluir, BtnImprimir, BtnConfirmar, BtnFechar})
        h->addWidget(b);
    h->addStretch(1);
    v->addLayout(h);
    connect(BtnAlterar, &QPushButton::clicked, this, [this] { BtnAlterarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { BtnConfirmarClick(); });
    connect(BtnFechar, &QPushButton::clicked, this, [this] { BtnFecharClick(); });
}

// Tabs take their index from the order of these calls; TfrmModeloX relies on it when it hides tab
// 1.
QTableView *TfrmManualMensal::pagina(const QString &titulo, const QString &nomeGrade,
                                     orb::ds::DataSetTableModel *modelo)
{
    QTableView *g = grade(PageControl, nomeGrade, modelo);
    PageControl->addTab(g, titulo);
    return g;
}

QTableView *TfrmManualMensal::grade(QWidget *pai, const QString &nomeGrade, orb::ds::DataSetTableModel *modelo)
{
    auto *g = new QTableView(pai);
    g->setObjectName(nomeGrade);
    g->setProperty("vclClass", QStringLiteral("TDBGrid"));
    // With the grid as its parent the model is deleted along with it, so liberaGrades needs to
    // delete nothing but the grids.
    modelo->setParent(g);
    g->setModel(modelo);
    modelo->followSelection(g->selectionModel());
    orb::UseGridDateEdit(g);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setDefaultSectionSize(22);
    // The list serves to enable and disable the grids, to free them, and to tell DoShow that the
    // window is already built.
    m_grades.push_back(g);
    return g;
}

void TfrmManualMensal::DefineParametros(const ParametrosAnexo &p)
{
    lcbmes = p.cbmes;
    lcboent = p.cboent;
    lcodemp = p.codemp;
    ldtini = p.dtIni;
    ldtFim = p.dtFim;
}

// The tag comes from ltag, which DefineParametros leaves untouched whatever tag it is given.
ParametrosAnexo TfrmManualMensal::parametros() const
{
    ParametrosAnexo p;
    p.cbmes = lcbmes;
    p.cboent = lcboent;
    p.codemp = lcodemp;
    p.dtIni = ldtini;
    p.dtFim = ldtFim;
    p.tag = ltag;
    return p;
}

void TfrmManualMensal::liberaGrades()
{
    // The grids' models go before the tables they show.
    for (QTableView *g : m_grades)
        delete g;
    m_grades.clear();
}

void TfrmModeloX::DefineParametros(const ParametrosAnexo &p)
{
    TfrmManualMensal::DefineParametros(p);
    // The month text has to start with two digits: "04 - Abril" gives 4. Text that does not start
    // with a number gives 0.
    lmes = p.cbmes.left(2).toInt();
}

// The order matters: the pages take the addresses of the module's tables, the load fills those
// tables, and the labels and widths need both grids and fields. Grids already present mean a
// repeated show, which changes nothing.
void TfrmManualMensal::DoShow()
{
    if (!m_grades.empty())
        return;
    criaModulo();
    montaPaginas();
    carrega();
    ajustaCampos();
    navegacao();
    PageControl->setCurrentIndex(0);
}

// The state has no flag of its own; it is read from this button. Only navegacao and edicao may
// switch it, and disabling the whole window would also read as editing.
bool TfrmManualMensal::emEdicao() const { return !BtnAlterar->isEnabled(); }

void TfrmManualMensal::navegacao()
{
    // The general switch by tag runs first and the explicit settings after it, so these have the
    // last word on the buttons.
    ModoNavegacao(this);
    BtnAlterar->setEnabled(true);
    BtnExcluir->setEnabled(true);
    BtnImprimir->setEnabled(true);
    BtnConfirmar->setEnabled(false);
    BtnFechar->setEnabled(true);
    BtnFechar->setText(QStringLiteral("Fechar"));
    for (QTableView *g : m_grades)
        g->setEnabled(false);
}

void TfrmManualMensal::edicao()
{
    ModoEdicao(this);
    BtnAlterar->setEnabled(false);
    BtnExcluir->setEnabled(false);
    BtnImprimir->setEnabled(false);
    BtnConfirmar->setEnabled(true);
    BtnFechar->setEnabled(true);
    BtnFechar->setText(QStringLiteral("Cancelar"));
}

void TfrmManualMensal::BtnAlterarClick()
{
    edicao();
    // A table that is closed or has no row is passed over, as there is no current record to put in
    // edit.
    for (ClientDataSet *t : tabelas())
        if (t->active() && !t->isEmpty())
            t->edit();
    for (QTableView *g : m_grades)
        g->setEnabled(true);
}

void TfrmManualMensal::BtnConfirmarClick() { SalvaAlteracoes(); }

// The state is asked for twice because PodeDeixar may itself have ended it: if it stored the rows
// through SalvaAlteracoes the window is already browsing, and nothing is left to discard.
void TfrmManualMensal::BtnFecharClick()
{
    if (!emEdicao()) {
        close();
        return;
    }
    // Typed rows are asked about; with none (or Não) the edit is cancelled.
    if (PodeDeixar() && emEdicao())
        DescartaAlteracoes();
}

// In the browse state the answer is no without a look at the tables. While editing, work outside
// the grids or one table with pending rows is enough.
bool TfrmManualMensal::Alterado()
{
    if (!emEdicao())
        return false;
    if (digitadoFora())
        return true;
    for (ClientDataSet *t : tabelas())
        if (orb::cadastros::Pendentes(*t))
            return true;
    return false;
}

// There are two ways to return false, and both keep the edit state. After a failed store nothing
// more is done; after a refusal by tomaDigitadoFora the grids' rows have already been stored and
// only the work beside them is open.
bool TfrmManualMensal::SalvaAlteracoes()
{
    // A failed store leaves the form as it was, its edits still pending.
    if (!ExecutaProtegido([this] { grava(); }, this))
        return false;
    ajustaCampos();
    // What was typed beside the grids, once the grids' rows are stored; a
    // refusal keeps the edit state to mend it.
    if (!tomaDigitadoFora())
        return false;
    navegacao();
    return true;
}

void TfrmManualMensal::DescartaAlteracoes()
{
    descartaDigitadoFora();
    for (ClientDataSet *t : tabelas())
        orb::cadastros::Descarta(*t);
    // The browse state is set before the reload and does not depend on it, so a failed load still
    // leaves the window out of editing.
    navegacao();
    ExecutaProtegido([this] { carrega(); }, this);
    ajustaCampos();
}

// Esc reaches a dialog as reject, so the question about typed rows is put here, and a refusal
// keeps the window open.
void TfrmManualMensal::reject()
{
    if (PodeDeixar())
        TForm::reject();
}

void TfrmManualMensal::BtnExcluirClick()
{
    DialogMessage m;
    m.caption = QStringLiteral("Aviso!");
    m.text = QStringLiteral("Deseja realmente excluir todos os dados?");
    m.icon = MsgIcon::Question;
    m.buttons = mbYesNo;
    m.defaultButton = mbYes;
    // Any answer but Yes, closing the box included, deletes nothing.
    if (dialogs().show(m) != mbYes)
        return;
    exclui();
    ajustaCampos();
}

void TfrmManualMensal::BtnImprimirClick()
{
    // The signatories come first: if they are not settled, nothing is reloaded or printed. The
    // reload then makes the report show the stored rows, and it drops no typing because the button
    // is disabled while editing.
    if (!ConfereAssinaturas(lcodemp, codigoAssinatura()))
        return;
    carrega();
    ajustaCampos();
    if (Imprime)
        Imprime();
    else
        imprimeRelatorio();
}

// --- model XXVIII ----------------------------------------------------------

TfrmModeloXXVIII::TfrmModeloXXVIII(QWidget *parent)
    : TfrmManualMensal(QStringLiteral("Base de cálculo de incidência das alíquotas de contribuição do RPPS"), parent)
{
    setObjectName(QStringLiteral("frmModeloXXVIII"));
}

// m_dm is destroyed right after this body, before the base class deletes its child widgets.
// Without this call the grids' models would for a while point at tables that are gone.
TfrmModeloXXVIII::~TfrmModeloXXVIII() { liberaGrades(); }

void TfrmModeloXXVIII::criaModulo()
{
    m_dm = std::make_unique<TdmModeloXXVIII>(*dm);
    m_dm->DefineParametros(parametros());
}

void TfrmModeloXXVIII::montaPaginas()
{
    pagina(QStringLiteral("PODER EXECUTIVO - Administração Direta"), QStringLiteral("DBGridED"),
           new ModeloComGrupos(&m_dm->CdsBlocoED));
    pagina(QStringLiteral("PODER EXECUTIVO - ADMINISTRAÇÃO INDIRETA"), QStringLiteral("DBGridEI"),
           new ModeloComGrupos(&m_dm->cdsBlocoEI));
    pagina(QStringLiteral("PODER LEGISLATIVO"), QStringLiteral("DBGridL"), new ModeloComGrupos(&m_dm->cdsBlocoL));
}

std::vector<ClientDataSet *> TfrmModeloXXVIII::tabelas()
{
    return {&m_dm->CdsBlocoED, &m_dm->cdsBlocoEI, &m_dm->cdsBlocoL};
}

void TfrmModeloXXVIII::ajustaCampos()
{
    // nivel is left out and so hidden, yet it has to stay in the tables, because ModeloComGrupos
    // reads it by name to find the group lines.
    for (ClientDataSet *t : tabelas())
        rotula(*t, {QStringLiteral("descricao"), QStringLiteral("valor_c"), QStringLiteral("valor_r")},
               {QStringLiteral("Descrição"), QStringLiteral("Fundo em Capitalização"),
                QStringLiteral("Fundo em Repartição")});
    for (QTableView *g : m_grades)
        dimensiona(g, {460, 170, 170});
}

void TfrmModeloXXVIII::imprimeRelatorio() { m_dm->Imprime(); }

// --- model X ---------------------------------------------------------------

TfrmModeloX::TfrmModeloX(QWidget *parent) : TfrmManualMensal(QStringLiteral("Publicações da LRF"), parent)
{
    setObjectName(QStringLiteral("frmModeloX"));
}

TfrmModeloX::~TfrmModeloX() { liberaGrades(); }

void TfrmModeloX::criaModulo()
{
    m_dm = std::make_unique<TdmModeloX>(*dm);
    m_dm->DefineParametros(parametros());
    // The month goes in while the module is being made, ahead of the pages and the load that work
    // with it.
    m_dm->mes = lmes;
}

void TfrmModeloX::montaPaginas()
{
    pagina(QStringLiteral("Demonstrativos - RREO"), QStringLiteral("DBGridRREO"),
           new orb::ds::DataSetTableModel(&m_dm->CdsRREO));
    pagina(QStringLiteral("Demonstrativos - RGF"), QStringLiteral("DBGridRGF"),
           new orb::ds::DataSetTableModel(&m_dm->cdsRGF));
    // Column 3 is the date by position: ANEXO, LOCAL, NUMERO and DATA are 0 to 3. A column shown
    // before it would shift the mask to another field. The view does not own a delegate set this
    // way, so the grid is made its parent.
    for (QTableView *g : m_grades)
        g->setItemDelegateForColumn(3, new DelegadoData(g));
    // The fiscal management report only every four months.
    PageControl->setTabVisible(1, m_dm->TemRGF());
}

std::vector<ClientDataSet *> TfrmModeloX::tabelas()
{
    // Without the RGF its table is neither put in edit, nor checked for pending rows, nor
    // discarded. The hidden page's grid still exists, though.
    if (m_dm->TemRGF())
        return {&m_dm->CdsRREO, &m_dm->cdsRGF};
    return {&m_dm->CdsRREO};
}

void TfrmModeloX::ajustaCampos()
{
    // Both tables are named here instead of asking tabelas(), because both grids exist in every
    // month and the widths below are set on each of them.
    for (ClientDataSet *t : {&m_dm->CdsRREO, &m_dm->cdsRGF}) {
        rotula(*t,
               {QStringLiteral("ANEXO"), QStringLiteral("LOCAL"), QStringLiteral("NUMERO"), QStringLiteral("DATA"),
                QStringLiteral("LINK")},
               {QStringLiteral("Demonstrativo"), QStringLiteral("Nome do Informativo"),
                QStringLiteral("Número do Informativo"), QStringLiteral("Data de Publicação"),
                QStringLiteral("Link da Publicação")});
    }
    // The zeros leave the number and the date columns as wide as their headings.
    for (QTableView *g : m_grades)
        dimensiona(g, {110, 240, 0, 0, 300});
}

void TfrmModeloX::imprimeRelatorio() { m_dm->Imprime(); }

} // namespace orb::anexos
