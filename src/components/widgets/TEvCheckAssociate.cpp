// The edit-box binding of the validators, kept apart so that the checks
// themselves need no widgets.
#include "components/TEvCheckBase.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaMethod>

namespace orb {

QLineEdit *TEvCheckBase::Associate() const { return qobject_cast<QLineEdit *>(FAssociate.data()); }

// The bound box's event filter: a child of its check, so it goes with it.
class TEvCheckSaida : public QObject {
public:
    explicit TEvCheckSaida(TEvCheckBase &check) : QObject(&check), m_check(check) {}
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TEvCheckBase &m_check;
};

void TEvCheckBase::setAssociate(QLineEdit *edit)
{
    QLineEdit *old = Associate();
    if (edit == old)
        return;
    if (!FSaida)
        FSaida = new TEvCheckSaida(*this);
    if (old)
        old->removeEventFilter(FSaida);
    FAssociate = edit;
    if (edit)
        edit->installEventFilter(FSaida);
}

bool TEvCheckSaida::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *edit = m_check.Associate();
    if (event->type() != QEvent::FocusOut || watched != edit || !edit)
        return QObject::eventFilter(watched, event);

    // Only a move to another control of the same window is an exit; switching
    // windows, opening a menu or closing the form is not.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
        return false;
    QWidget *next = QApplication::focusWidget();
    if (!edit->isVisible() || !next || next->window() != edit->window())
        return false;

    if (m_check.IsValid(edit->text()))
        return false; // the box's own exit handling runs

    if (m_check.isSignalConnected(QMetaMethod::fromSignal(&TEvCheckBase::OnError)))
        emit m_check.OnError(edit);
    else
        QApplication::beep();
    // The handler may have destroyed or unbound the box.
    if (m_check.Associate() == edit) {
        edit->selectAll();
        edit->setFocus(Qt::OtherFocusReason);
    }
    return true; // the box's own exit handling does not run
}

} // namespace orb
