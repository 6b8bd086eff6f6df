/*
 * Binds a date edit box to one field of a dataset. The field link turns the dataset's
 * notifications into redraws of the box, and passes typed text back when the box is left, when
 * Escape is pressed or when the dataset asks for it. Two flags keep the directions apart: FShowing
 * marks text the box sets itself, and the link's modified flag marks text still to be stored. The
 * box is read-only unless the dataset is editing, so a key that changes text has to start the edit
 * first. One calendar form is shared by all boxes and works for its current owner.
 */
#include "components/widgets/TEvDBDateEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace orb {

using namespace evdate;

// --- field link ----------------------------------------------------------------

// Leaving the dataset is the base's; the box being destroyed is not redrawn.
TEvFieldDataLink::~TEvFieldDataLink() = default;

// Only forgets the pointer: the dataset is going away, so the link does not unregister from it.
void TEvFieldDataLink::dataSetDestroyed()
{
    m_ds = nullptr;
    m_modified = false;
}

void TEvFieldDataLink::setDataSet(ds::DataSet *dataSet)
{
    if (dataSet == m_ds)
        return;
    if (m_ds)
        m_ds->removeDataLink(this);
    m_ds = dataSet;
    if (m_ds)
        m_ds->addDataLink(this);
    m_modified = false;
    if (m_owner)
        m_owner->DataChange();
}

void TEvFieldDataLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    m_modified = false;
    m_owner->DataChange();
}

// Looked up by name on every call, so no field pointer outlives a closed dataset. Null when there
// is no open dataset or no field name.
ds::Field *TEvFieldDataLink::field() const
{
    return m_ds && m_ds->active() && !m_fieldName.isEmpty() ? m_ds->findField(m_fieldName) : nullptr;
}

bool TEvFieldDataLink::editing() const
{
    return m_ds && (m_ds->state() == ds::DataSetState::Edit || m_ds->state() == ds::DataSetState::Insert);
}

bool TEvFieldDataLink::canModify() const
{
    const ds::Field *f = field();
    // A non-null field implies a dataset, so m_ds can be used here without a test.
    return !m_readOnly && f && !f->readOnly() && f->fieldKind() == ds::FieldKind::Data && m_ds->canModify();
}

// Returns whether the dataset is editing now, not whether this call started it. Without auto-edit
// it succeeds only if an edit is already under way.
bool TEvFieldDataLink::edit()
{
    if (canModify() && m_autoEdit && !editing())
        m_ds->edit();
    return editing();
}

// Drops whatever was typed and shows the record's value again.
void TEvFieldDataLink::reset()
{
    m_modified = false;
    m_owner->DataChange();
}

void TEvFieldDataLink::updateRecord()
{
    if (m_modified && editing())
        m_owner->UpdateData();
    // Not reached when UpdateData throws, so refused text still counts as modified.
    m_modified = false;
}

void TEvFieldDataLink::activeChanged() { reset(); }
void TEvFieldDataLink::dataSetChanged() { reset(); }
void TEvFieldDataLink::dataSetScrolled() { reset(); }

void TEvFieldDataLink::recordChanged(ds::Field *f)
{
    // A null field means that the whole record may have changed.
    if (!f || f->fieldName().compare(m_fieldName, Qt::CaseInsensitive) == 0)
        reset();
}

void TEvFieldDataLink::editingChanged()
{
    if (!editing())
        m_modified = false;
    m_owner->EditingChange();
}

void TEvFieldDataLink::updateData() { updateRecord(); }

// --- box -----------------------------------------------------------------------

TEvDBDateEdit::TEvDBDateEdit(QWidget *parent)
    : TEvCustomDateEdit(QStringLiteral("DBDATEED_CALEN"), parent), FDataLink(this)
{
    QLineEdit::setReadOnly(true);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!FShowing)
            FDataLink.modified();
        emit changed();
    });
    DataChange();
}

TEvDBDateEdit::~TEvDBDateEdit()
{
    // The shared calendar must not keep a pointer to a destroyed box.
    HideCalendar();
    FDataLink.setDataSet(nullptr);
}

void TEvDBDateEdit::hideEvent(QHideEvent *event)
{
    HideCalendar();
    TEvCustomDateEdit::hideEvent(event);
}

void TEvDBDateEdit::HideCalendar()
{
    TFrmDBDateEdCal *cal = TFrmDBDateEdCal::Instance(false);
    // Another box may own the calendar by now, and only the owner may close it. Instance(false)
    // avoids creating the form just to hide it.
    if (!cal || cal->Owner() != this)
        return;
    cal->SetOwner(nullptr);
    cal->hide();
}

void TEvDBDateEdit::setDataSource(ds::DataSet *dataSet, bool autoEdit)
{
    FDataLink.setAutoEdit(autoEdit);
    FDataLink.setDataSet(dataSet);
    // setDataSet redraws the text but leaves the read-only state as it was.
    EditingChange();
}

void TEvDBDateEdit::setDataField(const QString &name) { FDataLink.setFieldName(name); }

void TEvDBDateEdit::setReadOnly(bool r) { FDataLink.setReadOnly(r); }

double TEvDBDateEdit::DateValue() const
{
    const DateRules r = Rules();
    const QString t = r.NormalizeText(displayText());
    // Blank or incomplete text gives EmptyDate instead of raising.
    return r.IsValidText(t) && !IsEmptyText(t) ? r.TextToDate(t) : EmptyDate;
}

void TEvDBDateEdit::setBaseChar(QChar c)
{
    if (c.isNull())
        return;
    FBaseChar = c;
    FDataLink.reset();
}

void TEvDBDateEdit::setCentury(bool v)
{
    FCentury = v;
    FDataLink.reset();
}

void TEvDBDateEdit::DataChange()
{
    FShowing = true;
    if (ds::Field *f = Field()) {
        // The box takes the field's alignment (only the horizontal part).
        const Qt::Alignment horizontal = f->alignment() & Qt::AlignHorizontal_Mask;
        if ((alignment() & Qt::AlignHorizontal_Mask) != horizontal) {
            SetRawText(QString());
            QLineEdit::setAlignment(horizontal | Qt::AlignVCenter);
        }
        const QString text = f->displayText().isEmpty() ? QString() : FormatDate(DateToDays(f->asDate()), FCentury);
        // The input mask appears only while the box has the focus and the field can be changed;
        // otherwise the plain text is shown.
        if (FFocused && FDataLink.canModify())
            SetMaskedText(text);
        else
            SetRawText(text);
    } else {
        SetRawText(QString());
    }
    FShowing = false;
    if (hasFocus() && !FDataLink.editing())
        selectAll();
}

void TEvDBDateEdit::EditingChange() { QLineEdit::setReadOnly(!FDataLink.editing()); }

void TEvDBDateEdit::UpdateData()
{
    ds::Field *f = Field();
    if (!f)
        return;
    const std::optional<QString> t = LeavingText();
    // The text cannot be taken as a date. Throwing keeps it out of the record and stops the caller
    // from going on as if it were stored.
    if (!t) {
        Refuse();
        throw ds::EAbort();
    }
    if (t->isEmpty())
        f->clear();
    else
        f->setValue(Value(DaysToDate(Rules().TextToDate(Rules().NormalizeText(*t)))));
}

// Redraws because the focus decides between masked and plain text. That discards typed text, so
// anything worth keeping must be stored first.
void TEvDBDateEdit::SetFocused(bool f)
{
    if (f == FFocused)
        return;
    FFocused = f;
    FDataLink.reset();
}

void TEvDBDateEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event);
        event->ignore(); // the form's default button answers too
        return;
    }
    if (key == Qt::Key_Escape) {
        // What was typed is the form's to keep or drop: it goes into the
        // record first, and the form's cancel answers the key.
        if (TakeIn())
            event->ignore();
        return;
    }
    const QString text = event->text();
    // Covers the keys that would change the text. The edit has to start before the key is handled,
    // as the box is read-only until then.
    const bool editingKey = key == Qt::Key_Delete || key == Qt::Key_Backspace
                            || (key == Qt::Key_Insert && (event->modifiers() & Qt::ShiftModifier))
                            || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
                            || (text.size() == 1 && (text[0].isDigit() || text[0] == Sep || text[0] == u'.'));
    if (editingKey && !FDataLink.edit())
        return; // the source does not edit: nothing changes
    if (HandleCommonKey(event))
        return;
    QLineEdit::keyPressEvent(event);
}

// True means nothing is left to store. On false, keyPressEvent keeps the Escape from the form, so
// that it does not close over a refused date.
bool TEvDBDateEdit::TakeIn()
{
    if (!FDataLink.editing())
        return true;
    if (!CompleteOnExit())
        return false;
    try {
        FDataLink.updateRecord();
    } catch (const ds::EAbort &) {
        return false;
    }
    return true;
}

void TEvDBDateEdit::focusInEvent(QFocusEvent *event)
{
    SetFocused(true);
    FSelectOnClick = event->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(event);
    selectAll();
    update();
}

void TEvDBDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Switching windows is not an exit: the box keeps its mask and its unsaved text.
    if (IsWindowFocusChange(event->reason()) || !FFocused)
        return;
    if (!CompleteOnExit())
        return;
    try {
        FDataLink.updateRecord();
    } catch (const ds::EAbort &) {
        return; // refused by the leaving rule's twin: focus already taken back
    } catch (...) {
        selectAll();
        // The focus is still moving at this point, so it is taken back once the event loop runs
        // again.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        throw;
    }
    // Comes after the store, because it reloads the text from the field.
    SetFocused(false);
    emit exited();
}

TFrmDateEdCal *TEvDBDateEdit::Calendar() const { return TFrmDBDateEdCal::Instance(); }

void TEvDBDateEdit::ShowCalendar()
{
    ds::DataSet *d = DataSource();
    // Without auto-edit or a running edit, a picked date could not be stored, so the calendar
    // stays closed.
    if (!d || !(FDataLink.autoEdit() || FDataLink.editing()))
        return;
    TFrmDateEdCal *cal = PrepareCalendar();
    cal->show();
    cal->raise();
    cal->activateWindow();
}

void TEvDBDateEdit::CalendarPicked(const QDate &date)
{
    FDataLink.edit();
    setFocus(Qt::OtherFocusReason);
    // Follows setFocus, since gaining the focus can reload the field's text and clear the modified
    // flag.
    SetMaskedText(FormatDate(DateToDays(date), FCentury));
    // Picking the date already shown changes no text and emits no textChanged, so the flag is set
    // here.
    FDataLink.modified();
    selectAll();
}

TFrmDBDateEdCal *TFrmDBDateEdCal::Instance(bool create)
{
    // Becomes null if the form is destroyed, and the next creating call makes a new one.
    static QPointer<TFrmDBDateEdCal> one;
    if (!one && create)
        one = new TFrmDBDateEdCal;
    return one;
}

void TFrmDBDateEdCal::PickDate()
{
    // With no owner the pick is dropped, but the form still closes.
    if (FOnwerEdt)
        FOnwerEdt->CalendarPicked(FActiveDate);
    hide();
}

} // namespace orb
