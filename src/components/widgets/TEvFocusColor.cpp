/*
 * Moves one highlight to the input control that has the focus, by setting that widget's own
 * palette and font. Focus changes in the application, and several property writes, end in
 * ActiveControlChange: Restore undoes the previous highlight, then the new control is checked, its
 * look saved and the new look applied. The saved look lives in one static record shared by the
 * instances, so the restore has to come before the next save overwrites it.
 */
#include "components/widgets/TEvFocusColor.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

namespace orb {

namespace {

// One highlight for the whole application, with what the control had before.
struct Destaque {
    QPointer<QWidget> control;
    QPalette palette;
    bool ownPalette = false;
    QFont font;
    bool ownFont = false;
};

Destaque &Atual()
{
    static Destaque d;
    return d;
}

} // namespace

TEvFocusColor::TEvFocusColor(QWidget *owner)
    : QObject(owner), FColor(QApplication::palette().color(QPalette::ToolTipBase)),
      FFont(owner ? owner->font() : QApplication::font())
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { ActiveControlChange(now); });
}

TEvFocusColor::~TEvFocusColor()
{
    // The control keeps what it has; only the reference is forgotten.
    Atual().control = nullptr;
}

QWidget *TEvFocusColor::Highlighted() { return Atual().control; }

void TEvFocusColor::setChangeColor(bool v)
{
    if (v == FChangeColor)
        return;
    FChangeColor = v;
    Reapply();
}

void TEvFocusColor::setChangeFont(bool v)
{
    if (v == FChangeFont)
        return;
    FChangeFont = v;
    Reapply();
}

void TEvFocusColor::setColor(const QColor &v)
{
    if (v == FColor)
        return;
    FColor = v;
    Reapply();
}

void TEvFocusColor::setFont(const QFont &v)
{
    FFont = v;
    Reapply();
}

void TEvFocusColor::setSpecialControls(const QStringList &v)
{
    FSpecialControls = v;
    Reapply();
}

void TEvFocusColor::Reapply() { ActiveControlChange(QApplication::focusWidget()); }

bool TEvFocusColor::Highlights(const QWidget *c) const
{
    if (!c)
        return false;
    // The first cast that succeeds settles the answer: a QLineEdit subclass gives false while
    // fcEdit is cleared, even if its class name is listed in FSpecialControls.
    if (const auto *t = qobject_cast<const QTextEdit *>(c))
        return FControls & (t->acceptRichText() ? fcRichEdit : fcMemo);
    if (qobject_cast<const QPlainTextEdit *>(c))
        return FControls & fcMemo;
    if (qobject_cast<const QLineEdit *>(c) || qobject_cast<const QAbstractSpinBox *>(c))
        return FControls & fcEdit;
    if (qobject_cast<const QComboBox *>(c))
        return FControls & fcComboBox;
    if (qobject_cast<const QTreeView *>(c))
        return FControls & fcTreeView;
    if (qobject_cast<const QTableView *>(c))
        return FControls & fcListView;
    if (qobject_cast<const QListView *>(c))
        return FControls & fcListBox;
    return FSpecialControls.contains(QString::fromLatin1(c->metaObject()->className()), Qt::CaseInsensitive);
}

void TEvFocusColor::Restore()
{
    Destaque &d = Atual();
    if (QWidget *w = d.control) {
        // An empty palette lets the widget inherit its colours again. The attribute is cleared
        // too, so that the next save does not take the highlight for a palette the widget had set
        // itself. The font follows the same pattern.
        w->setPalette(d.ownPalette ? d.palette : QPalette());
        if (!d.ownPalette)
            w->setAttribute(Qt::WA_SetPalette, false);
        w->setFont(d.ownFont ? d.font : QFont());
        if (!d.ownFont)
            w->setAttribute(Qt::WA_SetFont, false);
        w->update();
    }
    d.control = nullptr;
}

void TEvFocusColor::ActiveControlChange(QWidget *now)
{
    // Runs even when now is null or not eligible, so moving the focus to a button or out of the
    // application removes the highlight.
    Restore();
    if (!Highlights(now) || !(FChangeColor || FChangeFont))
        return;
    // A FSkipTag of 0 turns the skip off; without that test a control with no Tag would match,
    // since a missing property converts to 0. The callback can still clear change, and then
    // nothing is saved or altered.
    bool change = !(FSkipTag != 0 && now->property("Tag").toInt() == FSkipTag);
    if (change && OnChangeControl)
        OnChangeControl(this, now, change);
    if (!change)
        return;
    Destaque &d = Atual();
    d.control = now; // a guarded pointer: a destroyed control is forgotten
    // Read before the changes below, because setPalette and setFont set these same attributes.
    d.ownPalette = now->testAttribute(Qt::WA_SetPalette);
    d.palette = now->palette();
    d.ownFont = now->testAttribute(Qt::WA_SetFont);
    d.font = now->font();
    if (FChangeColor) {
        QPalette p = now->palette();
        p.setColor(QPalette::Base, FColor);
        p.setColor(QPalette::Window, FColor);
        now->setPalette(p);
    }
    if (FChangeFont)
        now->setFont(FFont);
    now->update();
}

} // namespace orb
