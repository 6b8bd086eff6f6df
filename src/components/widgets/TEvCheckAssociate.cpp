// The edit-box binding of the validators, kept apart so that the checks
// themselves need no widgets.
#include "components/TEvCheckBase.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaMethod>

namespace orb {

QLineEdit *TEvCheckBase::Associate() const
{
    return qobject_cast<QLineEdit *>(FAssociate.data());
}

void TEvCheckBase::setAssociate(QLineEdit *edit)
{
    QLineEdit *old = Associate();
    if (edit == old)
        return;
    if (old)
        old->removeEventFilter(this);
    FAssociate = edit;
    if (edit)
        edit->installEventFilter(this);
}

bool TEvCheckBase::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *edit = Associate();
    if (event->type() != QEvent::FocusOut || watched != edit || !edit)
        return QObject::eventFilter(watched, event);

    // Only a move to another control of the same window is an exit; switching
    // windows, opening a menu or closing the form is not.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
        || reason == Qt::MenuBarFocusReason)
        return false;
    QWidget *next = QApplication::focusWidget();
    if (!edit->isVisible() || !next || next->window() != edit->window())
        return false;

    if (IsValid(edit->text()))
        return false; // the box's own exit handling runs

    if (isSignalConnected(QMetaMethod::fromSignal(&TEvCheckBase::OnError)))
        emit OnError(edit);
    else
        QApplication::beep();
    // The handler may have destroyed or unbound the box.
    if (Associate() == edit) {
        edit->selectAll();
        edit->setFocus(Qt::OtherFocusReason);
    }
    return true; // the box's own exit handling does not run
}

} // namespace orb
