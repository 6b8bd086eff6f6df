/*
 * Switches forms between browsing and editing with ModoNavegacao and ModoEdicao and checks which
 * controls end up enabled, greyed or cleared. Formulario builds one tree of named widgets,
 * kEstados holds the enabled state expected of them in each mode, and the tests look the widgets
 * up by object name after each call. The novo helper sets what the cases vary: the object name,
 * the Tag property and the vclClass property. Further tests cover the main window around an MDI
 * child, the class name ClasseVcl gives a widget, and the SQL filter built from a list widget.
 */
#include "ImprimeQt.h"
#include "core/forms/FuncoesForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Compared for equality with the Base palette colour, so the grey that browsing paints has to
// match it exactly.
const QColor kCinza(0xE8, 0xE8, 0xE8);

// The parent owns the new widget, so callers never delete it. A tag of 0 or a null vcl leaves the
// property unset, which tests a control that has no such property at all.
template <class W> W *novo(QWidget *pai, const char *nome, int tag = 0, const char *vcl = nullptr)
{
    auto *w = new W(pai);
    w->setObjectName(QLatin1String(nome));
    if (tag)
        w->setProperty("Tag", tag);
    if (vcl)
        w->setProperty("vclClass", QLatin1String(vcl));
    return w;
}

// A register form with one control of each kind the rules name.
struct Formulario {
    // Held by value: its destructor frees the widgets the constructor creates below it.
    QWidget form;
    Formulario()
    {
        form.setObjectName(QStringLiteral("frmCadastro"));
        auto *painel = novo<QFrame>(&form, "pnlDados");
        // The DataField property marks a bound control. For combos it goes with a different
        // result: cbTipoDB is expected to stay enabled while browsing, cbFiltro, without it, is
        // not.
        novo<QLineEdit>(painel, "edNome")->setProperty("DataField", QStringLiteral("NOME"));
        novo<QLineEdit>(painel, "edBusca")->setText(QStringLiteral("busca"));
        novo<QLineEdit>(painel, "edFixo", 99)->setText(QStringLiteral("fica"));
        // Checked for state and colour only: an empty QLineEdit with this mask still returns the
        // literal "-" from text(), so a comparison with an empty string would not hold.
        novo<QLineEdit>(painel, "edCep")->setInputMask(QStringLiteral("99999-999"));
        novo<QPlainTextEdit>(painel, "mmObs")->setPlainText(QStringLiteral("obs"));
        novo<QComboBox>(painel, "cbTipoDB")->setProperty("DataField", QStringLiteral("TIPO"));
        auto *cb = novo<QComboBox>(painel, "cbFiltro");
        // An editable QComboBox creates a QLineEdit of its own, which a search for line edits
        // under the form finds too. The text set here shows later whether that inner edit was
        // cleared by mistake.
        cb->setEditable(true);
        cb->setEditText(QStringLiteral("texto do combo"));
        novo<QComboBox>(painel, "cbRz", 0, "TRzDBComboBox");
        novo<QCheckBox>(painel, "ckAtivo");
        novo<QToolButton>(painel, "sbPesquisa");
        novo<QTableView>(&form, "grdLista");
        auto *grupo = novo<QGroupBox>(&form, "rgTipo");
        new QRadioButton(QStringLiteral("Um"), grupo);
        novo<QGroupBox>(&form, "rzGrupo", 0, "TRzRadioGroup");
        novo<QLineEdit>(&form, "edData", 0, "TEvDateEdit");
        novo<QLineEdit>(&form, "edDataFixa", 99, "TEvDBDateEdit");
        // These two names differ only in case. findChild compares object names exactly, so each
        // can still be looked up on its own.
        novo<QPushButton>(&form, "BtnOk");
        novo<QPushButton>(&form, "btnOK");
        novo<QPushButton>(&form, "BtnCancel", 0, "TButton");
        novo<QPushButton>(&form, "btnGravar");
        novo<QPushButton>(&form, "btnCancel", 0, "TRzBitBtn");
        // In this class the tag picks the rule: 0 is enabled while browsing, 2 and 66 while
        // editing, 3 in both. BTAUX has tag 2 yet follows browsing, and btnCancel has none yet
        // follows editing, so for these two the name wins over the tag.
        novo<QPushButton>(&form, "BTAUX", 2, "TRzBitBtn");
        novo<QPushButton>(&form, "rzNovo", 0, "TRzBitBtn");
        novo<QPushButton>(&form, "rzInverte", 2, "TRzBitBtn");
        novo<QPushButton>(&form, "rzSempre", 3, "TRzBitBtn");
        novo<QPushButton>(&form, "rzSoEdicao", 66, "TRzBitBtn");
    }
    // Searches all descendants, so names inside pnlDados are found as well. An unknown name gives
    // null, which the tests dereference, so each name in kEstados must exist in the constructor.
    QWidget *w(const char *nome) const { return form.findChild<QWidget *>(QLatin1String(nome)); }
    QString texto(const char *nome) const
    {
        // Anything that is not a line edit has to be a QPlainTextEdit, because the second cast is
        // used without a check.
        if (auto *e = qobject_cast<QLineEdit *>(w(nome)))
            return e->text();
        return qobject_cast<QPlainTextEdit *>(w(nome))->toPlainText();
    }
};

struct Estado {
    const char *nome;
    bool navegando, editando; // enabled in each state
};

// The two controls with tag 99 are not in this table; the next test sets their enabled state by
// hand before each check of it.
const Estado kEstados[] = {
    {"edNome", false, true},     {"edBusca", false, true},    {"edCep", false, true},     {"mmObs", false, true},
    {"cbTipoDB", true, true},    {"cbFiltro", false, true},   {"cbRz", false, true},      {"ckAtivo", false, true},
    {"sbPesquisa", false, true}, {"grdLista", true, false},   {"rgTipo", false, true},    {"rzGrupo", true, true},
    {"edData", false, true},     {"BtnOk", false, true},      {"btnOK", false, true},     {"btnGravar", true, false},
    {"btnCancel", false, true},  {"BTAUX", true, false},      {"rzNovo", true, false},    {"rzInverte", false, true},
    {"rzSempre", true, true},    {"rzSoEdicao", false, true}, {"BtnCancel", false, true},
};

// Confirm and cancel answer to their names in any letter case, bit and plain
// buttons alike: editing always leaves a way to save and to cancel.
TEST(FuncoesForm, BrowseAndEditStatesByKindNameAndTag)
{
    Formulario f;
    // Editing runs on the same controls after browsing, so the second loop also shows that it
    // undoes what browsing disabled. A widget counts as disabled when its parent is, so disabling
    // pnlDados as a whole would fail the row of cbTipoDB, which must stay enabled.
    ModoNavegacao(&f.form);
    for (const auto &e : kEstados)
        EXPECT_EQ(f.w(e.nome)->isEnabled(), e.navegando) << e.nome << " navegando";
    ModoEdicao(&f.form);
    for (const auto &e : kEstados)
        EXPECT_EQ(f.w(e.nome)->isEnabled(), e.editando) << e.nome << " editando";
}

TEST(FuncoesForm, BrowseGreysAndClearsAndTag99StaysOut)
{
    Formulario f;
    // Puts both in the opposite state to the one browsing gives edNome and edData, so being
    // skipped can be told from being handled.
    f.w("edFixo")->setEnabled(true);
    f.w("edDataFixa")->setEnabled(true);
    ModoNavegacao(&f.form);
    // cbTipoDB is in this list although it stays enabled: the grey does not depend on the enabled
    // state.
    for (const char *nome : {"edNome", "edBusca", "edCep", "mmObs", "cbTipoDB", "cbFiltro", "edData"})
        EXPECT_EQ(f.w(nome)->palette().color(QPalette::Base), kCinza) << nome;
    EXPECT_EQ(f.texto("edBusca"), QString());
    EXPECT_EQ(f.texto("mmObs"), QString());
    // Tag 99 keeps plain and date edits out of the browse state.
    EXPECT_TRUE(f.w("edFixo")->isEnabled());
    EXPECT_EQ(f.texto("edFixo"), QStringLiteral("fica"));
    EXPECT_TRUE(f.w("edDataFixa")->isEnabled());
    // The data combo ends enabled but read-only; a combo's own edit is not a form edit.
    EXPECT_TRUE(f.w("cbTipoDB")->property("ReadOnly").toBool());
    EXPECT_EQ(qobject_cast<QComboBox *>(f.w("cbFiltro"))->currentText(), QStringLiteral("texto do combo"));

    ModoEdicao(&f.form);
    EXPECT_FALSE(f.w("cbTipoDB")->property("ReadOnly").toBool());
    EXPECT_EQ(f.w("edNome")->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    // Edit state clears plain edits whatever their tag; date edits with 99 stay out.
    EXPECT_EQ(f.texto("edFixo"), QString());
    // Disabled by hand because editing enables edData, the date edit without the tag; staying
    // disabled shows that 99 kept this one out.
    f.w("edDataFixa")->setEnabled(false);
    ModoEdicao(&f.form);
    EXPECT_FALSE(f.w("edDataFixa")->isEnabled());
}

TEST(FuncoesForm, MdiChildSwitchesTheMainWindowsCommands)
{
    QMainWindow principal;
    principal.setObjectName(QStringLiteral("FrmPrincipalQZ"));
    auto *acao = principal.menuBar()->addAction(QStringLiteral("Sair"));
    auto *botao = novo<QToolButton>(&principal, "SbAssinaturas");
    auto *area = new QMdiArea(&principal);
    principal.setCentralWidget(area);
    auto *form = new QWidget;
    auto *proprio = novo<QToolButton>(form, "sbProprio");
    // The area wraps the form in a QMdiSubWindow and owns it, so proprio becomes a descendant of
    // principal just as botao is. A search from the main window reaches both, and the checks below
    // require them to be treated differently.
    area->addSubWindow(form);
    principal.show();

    ModoEdicao(form);
    EXPECT_FALSE(acao->isEnabled());
    EXPECT_FALSE(botao->isEnabled());
    EXPECT_TRUE(proprio->isEnabled()); // the form's own button follows its own rule
    ModoNavegacao(form);
    EXPECT_TRUE(acao->isEnabled());
    EXPECT_TRUE(botao->isEnabled());
    EXPECT_FALSE(proprio->isEnabled());

    // A normal form leaves the main window alone.
    QWidget normal;
    novo<QCheckBox>(&normal, "ck");
    // The browse call above left acao enabled, so an edit on this unattached form that still
    // reached the main window would turn it off and fail the last check.
    ModoEdicao(&normal);
    EXPECT_TRUE(acao->isEnabled());
}

TEST(FuncoesForm, KindsOfControls)
{
    QWidget form;
    // Without a vclClass property the Qt type decides: a push button counts as TBitBtn. Case c
    // shows the property taking precedence, and the types without a match, QFrame and QListWidget,
    // give an empty name.
    const std::pair<QWidget *, const char *> casos[] = {
        {novo<QLineEdit>(&form, "a"), "TEdit"},
        {novo<QPushButton>(&form, "b"), "TBitBtn"},
        {novo<QPushButton>(&form, "c", 0, "TButton"), "TButton"},
        {novo<QToolButton>(&form, "d"), "TSpeedButton"},
        {novo<QTableView>(&form, "e"), "TDBGrid"},
        {novo<QFrame>(&form, "f"), ""},
        {novo<QListWidget>(&form, "g"), ""},
    };
    for (const auto &[w, vcl] : casos)
        EXPECT_EQ(ClasseVcl(w), QLatin1String(vcl)) << w->objectName().toStdString();
}

TEST(FuncoesForm, FiltroCheckListOverAListWidget)
{
    QListWidget lista;
    for (const char *t : {"1", "", "3"}) {
        // Passing the list to the constructor appends the item and hands over its ownership.
        auto *item = new QListWidgetItem(QLatin1String(t), &lista);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    EXPECT_EQ(FiltroCheckList(&lista, QStringLiteral("TIPO")), QString());
    lista.item(1)->setCheckState(Qt::Checked);
    lista.item(2)->setCheckState(Qt::Checked);
    // Row 0 is unchecked and adds nothing; the checked row with empty text becomes IS NULL instead
    // of a comparison with ''. The double spaces belong to the exact result.
    EXPECT_EQ(FiltroCheckList(&lista, QStringLiteral("TIPO")), QStringLiteral("(  TIPO IS NULL or   TIPO = '3')"));
}

} // namespace
