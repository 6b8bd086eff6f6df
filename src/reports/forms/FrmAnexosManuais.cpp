/*
 * Builds the edit windows of four manual-entry annexes, each over a data module that it makes
 * through novoModulo. The base window hands the module the selection's parameters, and table
 * models over the module's in-memory blocks feed the grids, so what is typed in a grid lands in
 * the rows the module loads, stores and prints. criaModulo has to run before montaPaginas, because
 * the pages take the blocks from m_dm. Whenever the blocks are reloaded or changed from here,
 * ajustaCampos fits the columns again.
 */
#include "reports/forms/FrmAnexosManuais.h"

#include "core/BaseDados.h"
#include "core/forms/FuncoesForm.h"
#include "platform/dataset/DataSetTableModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace orb::anexos {

namespace {

// Clicking a column title orders the grid's rows by that column.
void OrdenaPeloTitulo(QTableView *g)
{
    g->horizontalHeader()->setSectionsClickable(true);
    // The grid is the context object, so the connection ends with it. The order is set on the
    // dataset and not on the view, which means that whoever walks the dataset meets the rows in
    // the clicked order too. Columns without a field are ignored.
    QObject::connect(g->horizontalHeader(), &QHeaderView::sectionClicked, g, [g](int coluna) {
        auto *m = static_cast<orb::ds::DataSetTableModel *>(g->model());
        if (orb::ds::Field *f = m->fieldAt(coluna))
            m->dataSet()->setIndexFieldNames(f->fieldName());
    });
}

// A date edit left blank hands over no date.
QString TextoData(const QLineEdit *e)
{
    // An edit with the mask 99/99/9999 still answers "//" when nothing is typed, so isEmpty()
    // would not do and the digits decide: "//" gives an empty string, while a half-typed "1//" is
    // passed on as it stands.
    const QString t = e->text();
    return t.contains(QRegularExpression(QStringLiteral("[0-9]"))) ? t : QString();
}

// The last column shown: it stretches over the width left, not sized here.
bool Estica(const QHeaderView *h, int coluna)
{
    // Counts in visual positions and turns them into logical ones, so moved columns are handled.
    // With five columns and the last one hidden, ultima goes from 4 to 3 and the fourth is taken
    // as the stretched one.
    int ultima = h->count() - 1;
    while (ultima > 0 && h->isSectionHidden(h->logicalIndex(ultima)))
        --ultima;
    return h->stretchLastSection() && coluna == h->logicalIndex(ultima);
}

// Room for a value of tens of millions in a money column before one is
// typed, and a column widened as soon as a value typed or computed in it no
// longer fits: no cell shows its value cut to "1...".
void LargurasPelosValores(QTableView *g)
{
    ColunasPeloConteudo(g);
    auto *m = static_cast<orb::ds::DataSetTableModel *>(g->model());
    // The room a cell needs beside its text: the style's focus margin plus one pixel on both
    // sides, and one more for the grid line. A focus margin of 2 gives 2 * (2 + 1) + 1 = 7 pixels.
    const int margem = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 1;
    const int dinheiro = g->fontMetrics().horizontalAdvance(QStringLiteral("99.999.999,99")) + margem;
    // The money width is a floor and not a fixed size: a column already wider keeps its width. The
    // stretched column is left out because the header decides its width.
    for (int c = 0; c < m->columnCount(); ++c)
        if (orb::ds::Field *f = m->fieldAt(c);
            f && f->dataType() == orb::ds::FieldType::Currency && !Estica(g->horizontalHeader(), c))
            g->setColumnWidth(c, std::max(g->columnWidth(c), dinheiro));
    // ajustaCampos calls this again after reloads. The mark kept on the grid stops a second
    // dataChanged connection from being added each time; the widths above are still renewed on
    // each call.
    if (g->property("largurasPelosValores").toBool())
        return;
    g->setProperty("largurasPelosValores", true);
    QObject::connect(m, &QAbstractItemModel::dataChanged, g, [g](const QModelIndex &de, const QModelIndex &ate) {
        for (int c = de.column(); c <= ate.column(); ++c) {
            if (Estica(g->horizontalHeader(), c))
                continue;
            // resizeColumnToContents can also narrow a column, so the former width is put back
            // when the result is smaller. A column of 90 pixels whose content needs 60 stays at
            // 90, and one that needs 120 grows to 120.
            const int antes = g->columnWidth(c);
            g->resizeColumnToContents(c);
            if (g->columnWidth(c) < antes)
                g->setColumnWidth(c, antes);
        }
    });
}

} // namespace

// --- the common window -----------------------------------------------------

TfrmAnexoManual::TfrmAnexoManual(const QString &titulo, QWidget *parent) : TfrmManualMensal(titulo, parent)
{
    ltag = 0;
}

// The table models hold the addresses of blocks that belong to m_dm. Members are destroyed right
// after this body, but the child widgets only later, in the base class, so the grids must be let
// go while the module is still alive.
TfrmAnexoManual::~TfrmAnexoManual() { liberaGrades(); }

// ltag is taken over here, after the base has received the values, since codigoAssinatura chooses
// the signature code by it. Until this is called it keeps the 0 of the constructor, which means
// the first code.
void TfrmAnexoManual::DefineParametros(const ParametrosAnexo &p)
{
    TfrmManualMensal::DefineParametros(p);
    ltag = p.tag;
}

// Assigning m_dm destroys an earlier module together with its blocks, so no grid may still be
// standing on them at this point. The parameters go in at once, before a block is loaded.
void TfrmAnexoManual::criaModulo()
{
    m_dm = novoModulo();
    m_dm->DefineParametros(parametros());
}

// The model gets the address of the block, so the block has to outlive the grid.
QTableView *TfrmAnexoManual::paginaBloco(const QString &titulo, const QString &nomeGrade, orb::TClientDataSet &bloco)
{
    return pagina(titulo, nomeGrade, new orb::ds::DataSetTableModel(&bloco));
}

// Lists the blocks in the module's own order. The pointers are borrowed: the module goes on owning
// the datasets, and the list is void once m_dm is replaced.
std::vector<orb::ds::ClientDataSet *> TfrmAnexoManual::tabelas()
{
    std::vector<orb::ds::ClientDataSet *> t;
    for (int i = 0; i < m_dm->blocos(); ++i)
        t.push_back(m_dm->bloco(i).cds.get());
    return t;
}

// A flag of 1 asks for the second code, and other values ask for the first. When the code found is
// empty the first one serves, so an annex with the codes "A" and "" answers "A" for both flags.
QString TfrmAnexoManual::codigoAssinatura() const
{
    const DadosAnexo &d = m_dm->Dados();
    const QString codigo = d.assinatura[ltag == 1 ? 1 : 0];
    return codigo.isEmpty() ? d.assinatura[0] : codigo;
}

void TfrmAnexoManual::imprimeRelatorio()
{
    // Hands the parameters over again, so the print goes by the window's present values and not by
    // those from when the module was made.
    m_dm->DefineParametros(parametros());
    m_dm->Imprime();
    // The print reloaded the blocks under the grids.
    ajustaCampos();
}

void TfrmAnexoManual::ajustaCampos()
{
    for (QTableView *g : m_grades)
        LargurasPelosValores(g);
}

// --- annex III -------------------------------------------------------------

TFrmAnexoIII::TFrmAnexoIII(QWidget *parent)
    : TfrmAnexoManual(
        QStringLiteral("Relação dos Valores Devidos e Recolhidos aos Regimes Próprios de Previdência Social"), parent)
{
    setObjectName(QStringLiteral("FrmAnexoIII"));
    // Ten columns of values side by side: the whole width of a 1366 screen.
    resize(1340, 600);
}

// anexo() casts m_dm to TDMAnexoIII without a check, so this must go on making that type. The
// global dm has to exist by then.
std::unique_ptr<TAnexoManual> TFrmAnexoIII::novoModulo() { return std::make_unique<TDMAnexoIII>(*dm); }

void TFrmAnexoIII::montaPaginas()
{
    TDMAnexoIII &a = anexo();
    paginaBloco(QStringLiteral("Bloco A - Plano Financeiro"), QStringLiteral("DBGridA"), a.CdsBlocoA());
    paginaBloco(QStringLiteral("Bloco B - Plano Previdenciário"), QStringLiteral("DBGridB"), a.CdsBlocoB());

    auto *p = new QWidget(PageControl);
    auto *v = new QVBoxLayout(p);
    auto *campos = new QGridLayout;
    // Code, term, number of instalments and total: digits, the comma and
    // backspace; the two dates through their masks.
    auto *digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), p);
    // The next free column of the entry row, shared by the lambda and the button loop: the seven
    // edits take 0 to 6, the two buttons 7 and 8.
    int coluna = 0;
    // Puts the label in row 0 and its edit below it in row 1, then moves on one column. A width of
    // 0 leaves the edit free to stretch.
    const auto campo = [&](const char *nome, const QString &rotulo, bool soDigitos, bool data, int largura) {
        auto *e = new QLineEdit(p);
        e->setObjectName(QString::fromLatin1(nome));
        if (soDigitos)
            e->setValidator(digitos);
        if (data)
            e->setInputMask(QStringLiteral("99/99/9999;_"));
        if (largura > 0)
            e->setFixedWidth(largura);
        campos->addWidget(new QLabel(rotulo, p), 0, coluna);
        campos->addWidget(e, 1, coluna++);
        return e;
    };
    EdID = campo("EdID", QStringLiteral("Código"), true, false, 60);
    EdTermo = campo("EdTermo", QStringLiteral("Nº Termo"), true, false, 90);
    EdDataTermo = campo("EdDataTermo", QStringLiteral("Data do Termo"), false, true, 90);
    EdParcelas = campo("EdParcelas", QStringLiteral("Nº de Parcelas"), true, false, 90);
    EdTipo = campo("EdTipo", QStringLiteral("Tipo de Contribuição Parcelada"), false, false, 0);
    EdTotal = campo("EdTotal", QStringLiteral("Valor Total Parcelado"), true, false, 130);
    EdVencimento = campo("EdVencimento", QStringLiteral("Vencimento da Parcela"), false, true, 120);
    EdTermo->setMaxLength(10);
    EdTipo->setMaxLength(250);
    BtnMais = BotaoDeEstado(p, "BtnMais", QStringLiteral("+"), 2);
    BtnMenos = BotaoDeEstado(p, "BtnMenos", QStringLiteral("-"), 2);
    for (QPushButton *b : {BtnMais, BtnMenos}) {
        b->setFixedWidth(32);
        campos->addWidget(b, 1, coluna++);
    }
    // Column 4 is EdTipo, the one edit without a fixed width, so it takes the spare room. An edit
    // added before it shifts this index.
    campos->setColumnStretch(4, 1);
    v->addLayout(campos);
    // The object names matter: ajustaCampos finds the lower grid by "DBGridC2".
    QTableView *gc = grade(p, QStringLiteral("DBGridC"), new orb::ds::DataSetTableModel(&a.CdsBlocoC()));
    QTableView *gc2 = grade(p, QStringLiteral("DBGridC2"), new orb::ds::DataSetTableModel(&a.CdsBlocoC2()));
    for (QTableView *g : {gc, gc2}) {
        OrdenaPeloTitulo(g);
        v->addWidget(g, 1);
    }
    PageControl->addTab(p, QStringLiteral("Bloco C - Parcelamentos"));
    connect(BtnMais, &QPushButton::clicked, this, [this] { BtnMaisClick(); });
    connect(BtnMenos, &QPushButton::clicked, this, [this] { BtnMenosClick(); });
}

void TFrmAnexoIII::ajustaCampos()
{
    TfrmAnexoManual::ajustaCampos();
    // The lower grid is the agreement's: its code is the upper grid's row.
    if (QTableView *g = findChild<QTableView *>(QStringLiteral("DBGridC2"))) {
        auto *m = static_cast<orb::ds::DataSetTableModel *>(g->model());
        // Sets each column's state and not just the hidden one, so columns hidden earlier for
        // another reason would show again.
        for (int c = 0; c < m->columnCount(); ++c)
            g->setColumnHidden(c, m->fieldAt(c)->fieldName() == u"ID_BLOCOD");
    }
}

std::vector<QLineEdit *> TFrmAnexoIII::camposParcelamento() const
{
    return {EdID, EdTermo, EdDataTermo, EdParcelas, EdTipo, EdTotal, EdVencimento};
}

// The values go in the order the module takes, where the total comes before the type, unlike on
// the screen. If the module refuses them the edits keep their text for correction; they are
// cleared only once the agreement is in.
bool TFrmAnexoIII::adicionaParcelamento()
{
    if (!anexo().AdicionaParcelamento({EdID->text(), EdTermo->text(), TextoData(EdDataTermo), EdParcelas->text(),
                                       EdTotal->text(), EdTipo->text(), TextoData(EdVencimento)}))
        return false;
    descartaDigitadoFora();
    ajustaCampos();
    return true;
}

void TFrmAnexoIII::BtnMaisClick() { adicionaParcelamento(); }

bool TFrmAnexoIII::digitadoFora() const
{
    // Masked edits are judged by their digits, since their blank text is "//"; the others by their
    // trimmed text, so spaces alone do not count as typed.
    for (QLineEdit *e : camposParcelamento())
        if (!(e->inputMask().isEmpty() ? e->text().trimmed() : TextoData(e)).isEmpty())
            return true;
    return false;
}

// True when nothing is pending or the pending agreement was added. False means that it was refused
// and is still in the edits.
bool TFrmAnexoIII::tomaDigitadoFora() { return !digitadoFora() || adicionaParcelamento(); }

void TFrmAnexoIII::descartaDigitadoFora()
{
    for (QLineEdit *e : camposParcelamento())
        e->clear();
}

void TFrmAnexoIII::BtnMenosClick()
{
    if (anexo().RemoveParcelamento())
        ajustaCampos();
}

// --- annex XXIII -----------------------------------------------------------

TfrmAnexoXXIII::TfrmAnexoXXIII(QWidget *parent)
    : TfrmAnexoManual(QStringLiteral("Aportes para Cobertura de Déficit Atuarial"), parent)
{
    setObjectName(QStringLiteral("frmAnexoXXIII"));
    BtnIncluir = BotaoDeEstado(this, "BtnIncluir", QStringLiteral("Incluir"), 0);
    // Reaches the button row through the base window's layout: it must be the third item there and
    // a box layout, as the cast is not checked. A change to that layout has to be followed here.
    auto *botoes = static_cast<QBoxLayout *>(BtnAlterar->parentWidget()->layout()->itemAt(2)->layout());
    botoes->insertWidget(0, BtnIncluir);
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
}

std::unique_ptr<TAnexoManual> TfrmAnexoXXIII::novoModulo() { return std::make_unique<TanexoXXIII>(*dm); }

// The page order is a contract with BtnIncluirClick, which uses the tab index as the block number:
// 0 is "Executivo" and 1 is "Legislativo".
void TfrmAnexoXXIII::montaPaginas()
{
    auto &a = static_cast<TanexoXXIII &>(*m_dm);
    paginaBloco(QStringLiteral("Executivo"), QStringLiteral("DBGridE"), a.CdsBlocoE());
    paginaBloco(QStringLiteral("Legislativo"), QStringLiteral("DBGridL"), a.CdsBlocoL());
}

void TfrmAnexoXXIII::BtnIncluirClick()
{
    // One index serves as the tab, the block handed to Incluir and the position in m_grades, so
    // grids and tabs must be created in the same order.
    const int pagina = PageControl->currentIndex();
    edicao();
    static_cast<TanexoXXIII &>(*m_dm).Incluir(pagina);
    m_grades[std::size_t(pagina)]->setEnabled(true);
}

// --- annex XXIV ------------------------------------------------------------

TfrmAnexoXXIV::TfrmAnexoXXIV(QWidget *parent)
    : TfrmAnexoManual(QStringLiteral("Aportes para Cobertura de Insuficiência Financeira"), parent)
{
    setObjectName(QStringLiteral("frmAnexoXXIV"));
}

std::unique_ptr<TAnexoManual> TfrmAnexoXXIV::novoModulo() { return std::make_unique<TAnexoXXIV>(*dm); }

void TfrmAnexoXXIV::montaPaginas()
{
    paginaBloco(QStringLiteral("Aportes"), QStringLiteral("DBGrid"), static_cast<TAnexoXXIV &>(*m_dm).CdsBloco());
}

// --- model XXVII -----------------------------------------------------------

TfrmModeloXXVII::TfrmModeloXXVII(QWidget *parent)
    : TfrmAnexoManual(
        QStringLiteral("Relação dos Valores Devidos e Recolhidos aos Regimes Próprios de Previdência Social"), parent)
{
    setObjectName(QStringLiteral("frmModeloXXVII"));
    resize(1300, 640);
}

std::unique_ptr<TAnexoManual> TfrmModeloXXVII::novoModulo() { return std::make_unique<TdmModeloXXVII>(*dm); }

void TfrmModeloXXVII::montaPaginas()
{
    // The handlers below keep this reference, so they are valid only as long as this module lives;
    // a new module needs new grids.
    auto &m = static_cast<TdmModeloXXVII &>(*m_dm);
    QTableView *f = paginaBloco(QStringLiteral("Plano Financeiro"), QStringLiteral("DBGridF"), m.cdsBlocoF());
    QTableView *p = paginaBloco(QStringLiteral("Plano Previdenciário"), QStringLiteral("DBGridP"), m.CdsBlocoP());
    // Entering a column from "Devido Patronal" on computes the row.
    // Plain variables: clang 14 cannot capture a structured binding.
    for (const auto &bloco : {std::pair{f, 'F'}, std::pair{p, 'P'}}) {
        QTableView *const grade = bloco.first;
        const char plano = bloco.second;
        // The selection model belongs to the grid's current model. Setting another model on the
        // grid would bring a new selection model without this connection.
        connect(grade->selectionModel(), &QItemSelectionModel::currentColumnChanged, grade,
                [this, &m, plano](const QModelIndex &atual) {
                    // Columns 0 to 3 come before the computed part: going from 3 to 4 computes,
                    // going back to 3 does not. Moving up or down within one column sends no
                    // signal, and outside the edit state nothing is computed.
                    if (!emEdicao() || atual.column() <= 3)
                        return;
                    if (plano == 'P')
                        m.CALCULAP();
                    else
                        m.CALCULAF();
                });
    }
}

} // namespace orb::anexos
