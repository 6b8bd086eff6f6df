/*
 * Puts a register form into its browse or edit state by walking its widget tree, classing each
 * control and running a table of effects over it. ModoNavegacao and ModoEdicao differ only in the
 * table and the flag they hand to aplica, which collects the controls through componentes and
 * classe, switches the main window's commands when the form is not a normal one, then applies the
 * matching rules in table order, so a later rule overrides an earlier one. No previous state is
 * saved or restored. ClasseVcl exposes the same classing; the last two functions serve check lists
 * and grids.
 */
#include "core/forms/FuncoesForm.h"

#include "core/forms/ColunasCabem.h"

#include "core/FuncoesGerais.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Nenhuma marks a widget with no known kind; no rule names it, so such a widget is left untouched.
enum class C {
    Nenhuma,
    DBEdit,
    RadioGroup,
    RzRadioGroup,
    DBComboBox,
    RzDBComboBox,
    Memo,
    EvDateEdit,
    EvDBDateEdit,
    MaskEdit,
    DBGrid,
    Edit,
    ComboBox,
    CheckBox,
    SpeedButton,
    BitBtn,
    RzBitBtn,
    Button,
};

struct Nome {
    const char *nome;
    C classe;
};
// Read in both directions: porNome goes from name to kind and ClasseVcl from kind to name, so each
// kind has one row here.
constexpr Nome kNomes[] = {
    {"TDBEdit", C::DBEdit},
    {"TRadioGroup", C::RadioGroup},
    {"TRzRadioGroup", C::RzRadioGroup},
    {"TDBComboBox", C::DBComboBox},
    {"TRzDBComboBox", C::RzDBComboBox},
    {"TMemo", C::Memo},
    {"TEvDateEdit", C::EvDateEdit},
    {"TEvDBDateEdit", C::EvDBDateEdit},
    {"TMaskEdit", C::MaskEdit},
    {"TDBGrid", C::DBGrid},
    {"TEdit", C::Edit},
    {"TComboBox", C::ComboBox},
    {"TCheckBox", C::CheckBox},
    {"TSpeedButton", C::SpeedButton},
    {"TBitBtn", C::BitBtn},
    {"TRzBitBtn", C::RzBitBtn},
    {"TButton", C::Button},
};

// With no colon lastIndexOf gives -1 and the whole name is kept; for "ns::TEdit" it gives 3,
// leaving "TEdit". The comparison is case-sensitive and an unknown name yields Nenhuma.
C porNome(QString nome)
{
    nome = nome.mid(nome.lastIndexOf(u':') + 1); // a namespace does not count
    for (const auto &n : kNomes)
        if (nome == QLatin1String(n.nome))
            return n.classe;
    return C::Nenhuma;
}

bool ligado(const QObject *o) { return !o->property("DataField").toString().isEmpty(); }

C classe(const QObject *o)
{
    const QVariant v = o->property("vclClass");
    // Once set, the property decides alone: an unknown name gives Nenhuma instead of falling back
    // to the Qt class, which takes the control out of the rules.
    if (v.isValid())
        return porNome(v.toString());
    // Climbs from the most derived class, so a subclass of a listed class takes the kind of its
    // nearest listed ancestor.
    for (const QMetaObject *m = o->metaObject(); m; m = m->superClass())
        if (const C c = porNome(QString::fromLatin1(m->className())); c != C::Nenhuma)
            return c;
    if (qobject_cast<const QToolButton *>(o))
        return C::SpeedButton;
    if (qobject_cast<const QPushButton *>(o))
        return C::BitBtn;
    if (qobject_cast<const QCheckBox *>(o))
        return C::CheckBox;
    if (qobject_cast<const QComboBox *>(o))
        return ligado(o) ? C::DBComboBox : C::ComboBox;
    // Being bound wins over the mask: a bound edit with an input mask is a TDBEdit, whose rules
    // keep its text, while the TMaskEdit rules clear it.
    if (auto *e = qobject_cast<const QLineEdit *>(o))
        return ligado(o) ? C::DBEdit : e->inputMask().isEmpty() ? C::Edit : C::MaskEdit;
    if (qobject_cast<const QPlainTextEdit *>(o) || qobject_cast<const QTextEdit *>(o))
        return C::Memo;
    if (qobject_cast<const QTableView *>(o))
        return C::DBGrid;
    // Only direct children count: a group box whose radio buttons sit in an inner panel stays a
    // plain container and is walked through.
    if (auto *g = qobject_cast<const QGroupBox *>(o))
        if (!g->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly).isEmpty())
            return C::RadioGroup;
    return C::Nenhuma;
}

// Is-a, as the form builder's classes inherit: every TBitBtn is a TButton.
bool eh(C de, C alvo) { return de == alvo || (alvo == C::Button && de == C::BitBtn); }

// Controls whose insides are not the form's controls.
bool fechado(const QWidget *w, C c)
{
    // Going inside would reach, for example, the QLineEdit of an editable combo box or a spin box,
    // class it as TEdit and let the Edit rules clear it.
    return c != C::Nenhuma || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractButton *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w);
}

struct Componente {
    QWidget *w;
    C classe;
};

// The form's controls in creation order (depth first, as they were made).
void componentes(QWidget *pai, std::vector<Componente> &out)
{
    for (QObject *o : pai->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // A child that is a window of its own, such as a dialog, is skipped with everything it
        // holds.
        if (!w || w->isWindow())
            continue;
        const C c = classe(w);
        // Containers are listed too, as Nenhuma, so the list is empty only when the form has no
        // child widgets.
        out.push_back({w, c});
        if (!fechado(w, c))
            componentes(w, out);
    }
}

// A missing property reads as 0, which equals none of the tags the rules test for (2, 3, 66 and
// 99).
int tag(const QWidget *w) { return w->property("Tag").toInt(); }

QString nome(const QWidget *w) { return w->objectName(); }

const QColor kCinza(0xE8, 0xE8, 0xE8);

void cor(QWidget *w, const QColor &c)
{
    // Starts from the widget's own palette so that only the Base role, the background of entry
    // fields, changes.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

void cinza(QWidget *w) { cor(w, kCinza); }
// Goes back to the application's colour, not to one remembered before cinza, so a Base colour set
// on one field is lost after a pass through both states.
void janela(QWidget *w) { cor(w, QApplication::palette().color(QPalette::Base)); }
void habilita(QWidget *w) { w->setEnabled(true); }
void desabilita(QWidget *w) { w->setEnabled(false); }

void limpa(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->clear();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->clear();
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->clear();
}

void somenteLeitura(QWidget *w, bool sim)
{
    w->setProperty("ReadOnly", sim);
    // Only an editable combo box has a line edit to lock; the others carry just the mark.
    if (auto *cb = qobject_cast<QComboBox *>(w); cb && cb->lineEdit())
        cb->lineEdit()->setReadOnly(sim);
}

bool nomeMaiusculoEm(const QWidget *w, std::initializer_list<const char *> nomes)
{
    // The object name is upper-cased and the list is not, so the names passed in must be in
    // capitals: "btnOk" becomes "BTNOK" and matches.
    const QString n = nome(w).toUpper();
    return std::any_of(nomes.begin(), nomes.end(), [&](const char *x) { return n == QLatin1String(x); });
}

// The confirm and cancel buttons, however their names are spelt: a form's
// bit buttons and plain buttons follow one rule, so no rule of the list
// undoes another on the same button.
bool botaoConfirma(const QWidget *w) { return nomeMaiusculoEm(w, {"BTNOK", "BTNCANCEL"}); }

bool botaoRzEspecial(const QWidget *w) { return nomeMaiusculoEm(w, {"BTNOK", "BTAUX", "BTNCANCEL"}); }

// One effect for one kind. A kind may have several rows, and they all run on the same control from
// top to bottom.
struct Regra {
    C classe;
    void (*efeito)(QWidget *);
};

// Row order matters. A bound combo box is first disabled, marked read-only and greyed, then
// disabled and greyed again, and a last row enables it: it ends enabled, grey and read-only. With
// that last row placed first it would end disabled.
const Regra kNavegacao[] = {
    {C::DBEdit,
     [](QWidget *w) {
         desabilita(w);
         cinza(w);
     }},
    {C::RadioGroup, desabilita},
    {C::DBComboBox,
     [](QWidget *w) {
         desabilita(w);
         somenteLeitura(w, true);
         cinza(w);
     }},
    {C::RzDBComboBox,
     [](QWidget *w) {
         desabilita(w);
         cinza(w);
     }},
    {C::Memo,
     [](QWidget *w) {
         desabilita(w);
         cinza(w);
         limpa(w);
     }},
    {C::EvDateEdit,
     [](QWidget *w) {
         // Tag 99 keeps a date edit out of the switch, here and in kEdicao alike.
         if (tag(w) != 99) {
             desabilita(w);
             cinza(w);
         }
     }},
    {C::EvDBDateEdit,
     [](QWidget *w) {
         if (tag(w) != 99) {
             desabilita(w);
             cinza(w);
         }
     }},
    {C::MaskEdit,
     [](QWidget *w) {
         desabilita(w);
         cinza(w);
         limpa(w);
     }},
    {C::DBGrid, habilita},
    {C::Edit,
     [](QWidget *w) {
         if (tag(w) != 99) {
             desabilita(w);
             cinza(w);
             limpa(w);
         }
     }},
    {C::ComboBox,
     [](QWidget *w) {
         desabilita(w);
         cinza(w);
     }},
    {C::DBComboBox,
     [](QWidget *w) {
         desabilita(w);
         cinza(w);
     }},
    {C::CheckBox, desabilita},
    {C::SpeedButton, desabilita},
    {C::DBComboBox, habilita},
    {C::RzBitBtn,
     [](QWidget *w) {
         // Tag 2 has opposite meanings for the special names and the rest: with tag 0 a BTNOK goes
         // off and another button stays on, with tag 2 the reverse. Tag 66 then turns the button
         // off whatever its name.
         w->setEnabled(botaoRzEspecial(w) ? tag(w) == 2 : tag(w) != 2);
         if (tag(w) == 66)
             desabilita(w);
     }},
    {C::Button, [](QWidget *w) { w->setEnabled(!botaoConfirma(w)); }},
};

// Fields open with the normal background and the grid is disabled, so no other row can be picked
// in it during an edit. TEdit, TMaskEdit and TMemo controls are emptied on entry, while TDBEdit
// keeps its text.
const Regra kEdicao[] = {
    {C::DBEdit,
     [](QWidget *w) {
         habilita(w);
         janela(w);
     }},
    {C::DBComboBox,
     [](QWidget *w) {
         habilita(w);
         somenteLeitura(w, false);
         janela(w);
     }},
    {C::RadioGroup, habilita},
    {C::EvDateEdit,
     [](QWidget *w) {
         if (tag(w) != 99) {
             habilita(w);
             janela(w);
         }
     }},
    {C::EvDBDateEdit,
     [](QWidget *w) {
         if (tag(w) != 99) {
             habilita(w);
             janela(w);
         }
     }},
    {C::RzDBComboBox,
     [](QWidget *w) {
         habilita(w);
         janela(w);
     }},
    {C::RzRadioGroup, habilita},
    {C::DBComboBox,
     [](QWidget *w) {
         habilita(w);
         janela(w);
     }},
    {C::Memo,
     [](QWidget *w) {
         habilita(w);
         janela(w);
         limpa(w);
     }},
    {C::MaskEdit,
     [](QWidget *w) {
         habilita(w);
         janela(w);
         limpa(w);
     }},
    {C::Edit,
     [](QWidget *w) {
         habilita(w);
         janela(w);
         limpa(w);
     }},
    {C::ComboBox,
     [](QWidget *w) {
         habilita(w);
         janela(w);
     }},
    {C::CheckBox, habilita},
    {C::SpeedButton, habilita},
    {C::DBGrid, desabilita},
    {C::Button, [](QWidget *w) { w->setEnabled(botaoConfirma(w)); }},
    {C::RzBitBtn,
     [](QWidget *w) {
         // The browse rule reversed: with tag 0 a BTNOK goes on and another button goes off. Tags
         // 3 and 66 end enabled regardless, so a button with an ordinary name and tag 3 works in
         // both states.
         w->setEnabled(botaoRzEspecial(w) ? tag(w) != 2 : tag(w) == 2);
         if (tag(w) == 3 || tag(w) == 66)
             habilita(w);
     }},
};

// Qt's own parts (a menu bar's extension button) and the MDI children's
// controls are not the main window's commands.
bool dentroDeFilhaMdi(const QObject *o, const QObject *ate)
{
    if (o->objectName().startsWith(QLatin1String("qt_")))
        return true;
    // Climbs the parents up to, but not including, the given ancestor; a subwindow anywhere on the
    // way makes the object a child's.
    for (; o && o != ate; o = o->parent())
        if (qobject_cast<const QMdiSubWindow *>(o))
            return true;
    return false;
}

// A form that is not a normal one (an MDI child) switches the main window's
// own menu items and speed buttons.
void comandosPrincipais(QWidget *form, bool ativos)
{
    const QString estilo = form->property("FormStyle").toString();
    // Without a FormStyle the parent decides: a form sitting directly in an MDI subwindow is not
    // normal. With one, any text but "fsNormal" counts as not normal.
    const bool normal = estilo.isEmpty() ? !qobject_cast<QMdiSubWindow *>(form->parentWidget()) : estilo == u"fsNormal";
    if (normal)
        return;
    // The main window is looked up by object name, and nothing happens if there is none.
    // findChildren searches its whole tree, open MDI children included, hence the filter on each
    // object found.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() != u"FrmPrincipalQZ")
            continue;
        // A command whose form is not there stays disabled.
        for (QAction *a : top->findChildren<QAction *>())
            if (!dentroDeFilhaMdi(a, top) && !a->property("Indisponivel").toBool())
                a->setEnabled(ativos);
        for (QToolButton *b : top->findChildren<QToolButton *>())
            if (!dentroDeFilhaMdi(b, top) && !b->property("Indisponivel").toBool())
                b->setEnabled(ativos);
    }
}

// The list is complete before any effect runs. A form without child widgets leaves the main
// window's commands as they are.
template <std::size_t N> void aplica(QWidget *form, const Regra (&regras)[N], bool comandosAtivos)
{
    std::vector<Componente> lista;
    componentes(form, lista);
    if (!lista.empty())
        comandosPrincipais(form, comandosAtivos);
    for (const auto &c : lista)
        for (const auto &r : regras)
            if (eh(c.classe, r.classe))
                r.efeito(c.w);
}

} // namespace

QString ClasseVcl(const QObject *objeto)
{
    const C c = classe(objeto);
    for (const auto &n : kNomes)
        if (n.classe == c)
            return QLatin1String(n.nome);
    return QString();
}

void ModoNavegacao(QWidget *form) { aplica(form, kNavegacao, true); }

// Passing false turns the main window's commands off while an MDI child is being edited;
// ModoNavegacao turns them on again.
void ModoEdicao(QWidget *form) { aplica(form, kEdicao, false); }

QString FiltroCheckList(const QListWidget *lista, const QString &campo)
{
    QList<ItemMarcado> itens;
    // Unmarked items are passed along too, and a partially checked one counts as unmarked.
    for (int i = 0; i < lista->count(); ++i)
        itens.push_back({lista->item(i)->text(), lista->item(i)->checkState() == Qt::Checked});
    return FiltroCheckList(itens, campo);
}

void ColunasPeloConteudo(QTableView *grade)
{
    // Sized unstretched, so the widths are the columns' own; then stretched
    // again (a grid not on show yet stretches when it is laid out).
    QHeaderView *h = grade->horizontalHeader();
    // Remembered so that a grid that did not stretch its last column is left that way.
    const bool estica = h->stretchLastSection();
    h->setStretchLastSection(false);
    grade->resizeColumnsToContents();
    ColunasCabem(grade);
    h->setStretchLastSection(estica);
}
