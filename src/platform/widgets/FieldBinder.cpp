/*
 * Ties widgets to the fields of a data set, in both directions. Data set notifications show field
 * values in the widgets, while a user's edit marks its binding dirty and puts the data set into
 * edit state. The typed value stays in the widget until updateRecord copies the dirty ones into
 * their fields. A dirty widget is passed over by refreshes, so typing is not overwritten, and a
 * flag raised while the code itself fills a widget keeps that from counting as an edit.
 */
#include "platform/widgets/FieldBinder.h"
#include "platform/dataset/FieldText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextCursor>

namespace orb::ds {

FieldBinder::FieldBinder(DataSet *dataSet, QObject *parent) : QObject(parent), m_ds(dataSet)
{
    m_ds->addDataLink(this);
}

FieldBinder::~FieldBinder() = default;

void FieldBinder::dataSetDestroyed()
{
    // The widgets stay as they are and no longer edit anything.
    for (auto &b : m_bindings)
        if (b.widget)
            disconnect(b.widget, nullptr, this, nullptr);
    m_bindings.clear();
    m_ds = nullptr;
}

FieldBinder::Binding *FieldBinder::find(QWidget *w)
{
    for (auto &b : m_bindings)
        if (b.widget == w)
            return &b;
    return nullptr;
}

QString FieldBinder::fieldOf(QWidget *w) const
{
    for (const auto &b : m_bindings)
        if (b.widget == w)
            return b.field;
    return {};
}

void FieldBinder::bind(QWidget *w, const QString &fieldName)
{
    // Binding a widget again replaces its field and leaves no second connection behind.
    unbind(w);
    m_bindings.push_back({w, fieldName, false});
    // Holds the widget and not its binding, because the bindings move in memory as others are
    // added or removed.
    auto edited = [this, w] { userEdited(w); };
    // textEdited comes from the user alone; several of the signals below also fire when code sets
    // the value, and userEdited ignores those through m_showing.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        connect(e, &QLineEdit::textEdited, this, edited);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        connect(p, &QPlainTextEdit::textChanged, this, edited);
    else if (auto *c = qobject_cast<QCheckBox *>(w))
        connect(c, &QCheckBox::clicked, this, edited);
    else if (auto *cb = qobject_cast<QComboBox *>(w))
        connect(cb, &QComboBox::currentTextChanged, this, edited);
    else if (auto *s = qobject_cast<QSpinBox *>(w))
        connect(s, &QSpinBox::valueChanged, this, edited);
    else if (auto *d = qobject_cast<QDateEdit *>(w))
        connect(d, &QDateEdit::dateChanged, this, edited);
    show(m_bindings.back());
}

void FieldBinder::unbind(QWidget *w)
{
    if (!find(w))
        return;
    disconnect(w, nullptr, this, nullptr);
    m_bindings.erase(
        std::remove_if(m_bindings.begin(), m_bindings.end(), [&](const Binding &b) { return b.widget == w; }),
        m_bindings.end());
}

void FieldBinder::show(Binding &b)
{
    QWidget *w = b.widget;
    if (!w || !m_ds)
        return;
    // A closed data set or an unknown field shows as empty, and a line edit then becomes
    // read-only.
    Field *f = m_ds->active() ? m_ds->findField(b.field) : nullptr;
    const QString text = f ? f->displayText() : QString();
    m_showing = true;
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // While editing, the edit text (no thousands marks) is shown.
        const bool editing = m_ds->state() == DataSetState::Edit || m_ds->state() == DataSetState::Insert;
        e->setText(f ? (editing ? f->asString() : text) : QString());
        e->setReadOnly(!f || f->readOnly() || f->fieldKind() != FieldKind::Data);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        // Setting the same text again would send the cursor back to the start and clear the undo
        // history.
        if (p->toPlainText() != (f ? f->asString() : QString()))
            p->setPlainText(f ? f->asString() : QString());
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        c->setChecked(f && f->asBoolean());
    } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
        // Gives -1 for a value not in the list, which leaves a fixed list with nothing selected.
        const int i = cb->findText(f ? f->asString() : QString());
        if (cb->isEditable())
            cb->setEditText(f ? f->asString() : QString());
        else
            cb->setCurrentIndex(i);
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        s->setValue(f ? f->asInteger() : 0);
    } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
        if (f && !f->isNull())
            d->setDate(f->asDate());
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    }
    m_showing = false;
    // The widget now holds the field's value, so there is nothing left to write back.
    b.dirty = false;
}

void FieldBinder::refresh()
{
    for (auto &b : m_bindings)
        if (!b.dirty)
            show(b);
}

// Unlike refresh, this shows a dirty widget too and drops what was typed in it.
void FieldBinder::reshow(QWidget *widget)
{
    for (auto &b : m_bindings)
        if (b.widget == widget)
            show(b);
}

void FieldBinder::editingChanged()
{
    // Back in browse state (post or cancel): the widgets show the row again.
    if (m_ds->state() != DataSetState::Edit && m_ds->state() != DataSetState::Insert)
        for (auto &b : m_bindings)
            b.dirty = false;
    refresh();
}

void FieldBinder::recordChanged(Field *field)
{
    // Only widgets of this field are shown again; a null field changes nothing here.
    for (auto &b : m_bindings)
        if (!b.dirty && field && b.field.compare(field->fieldName(), Qt::CaseInsensitive) == 0)
            show(b);
}

void FieldBinder::dropControlCharacters(Binding &b)
{
    // Pasted text keeps no control characters; a memo keeps its line breaks.
    const Field *f = m_ds->findField(b.field);
    // Numbers and dates are left alone. An unknown field goes on and is treated as text without
    // line breaks.
    if (f && !isTextType(f->dataType()))
        return;
    const bool memo = f && isMemoType(f->dataType());
    m_showing = true;
    if (auto *e = qobject_cast<QLineEdit *>(b.widget.data())) {
        const QString clean = withoutControlCharacters(e->text(), false);
        if (clean != e->text()) {
            // The new cursor position is the length of the cleaned text before the old one: with
            // one character removed ahead of position 5, it lands at 4.
            const int cursor = int(withoutControlCharacters(e->text().left(e->cursorPosition()), false).size());
            e->setText(clean);
            e->setCursorPosition(cursor);
        }
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(b.widget.data())) {
        const QString text = p->toPlainText();
        const QString clean = withoutControlCharacters(text, memo);
        if (clean != text) {
            QTextCursor c = p->textCursor();
            const int cursor = int(withoutControlCharacters(text.left(c.position()), memo).size());
            p->setPlainText(clean);
            // The cursor is taken again because replacing the text has moved it.
            c = p->textCursor();
            c.setPosition(cursor);
            p->setTextCursor(c);
        }
    } else if (auto *cb = qobject_cast<QComboBox *>(b.widget.data()); cb && cb->isEditable()) {
        const QString clean = withoutControlCharacters(cb->currentText(), false);
        if (clean != cb->currentText())
            cb->setEditText(clean);
    }
    m_showing = false;
}

void FieldBinder::userEdited(QWidget *w)
{
    // Stops changes made by show and dropControlCharacters from being taken for the user's.
    if (m_showing || !m_ds || !m_ds->active())
        return;
    Binding *b = find(w);
    if (!b)
        return;
    dropControlCharacters(*b);
    m_lastError.clear();
    // Dirty first: entering edit state refreshes the other widgets, not this one.
    b->dirty = true;
    try {
        if (m_ds->state() != DataSetState::Edit && m_ds->state() != DataSetState::Insert)
            m_ds->edit();
    } catch (const DataSetError &e) {
        m_lastError = e.message();
        // Looked up again, as the bindings may have changed during edit(). Showing the field puts
        // its value back over the refused typing and clears the dirty mark.
        if ((b = find(w)))
            show(*b);
    }
}

void FieldBinder::updateRecord()
{
    for (auto &b : m_bindings) {
        if (!b.dirty || !b.widget)
            continue;
        // Looked up by name at each write, so no field pointer is kept between calls.
        Field &f = m_ds->fieldByName(b.field);
        QWidget *w = b.widget;
        // Cleared before the field is set, so that a recordChanged arriving during the set can
        // show this widget again.
        b.dirty = false;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            f.setAsString(e->text());
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            f.setAsString(p->toPlainText());
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            f.setAsBoolean(c->isChecked());
        else if (auto *cb = qobject_cast<QComboBox *>(w))
            f.setAsString(cb->currentText());
        else if (auto *s = qobject_cast<QSpinBox *>(w))
            f.setAsInteger(s->value());
        else if (auto *d = qobject_cast<QDateEdit *>(w))
            f.setValue(Value(d->date()));
    }
}

} // namespace orb::ds
