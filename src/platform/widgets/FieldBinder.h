#pragma once
// Binds edit widgets to fields of a dataset (the data-aware edits): each
// widget shows its field on the current row; typing in it puts the dataset
// in edit state, and what it holds is written to the field before a post.
// Line edits, plain-text edits, check boxes, combo boxes, spin boxes, date
// edits and labels. Control characters typed or pasted into a text are
// dropped as they come (a memo keeps its line breaks).

#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldText.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace orb::ds {

class FieldBinder : public QObject, public DataLink {
    Q_OBJECT
public:
    explicit FieldBinder(DataSet *dataSet, QObject *parent = nullptr);
    ~FieldBinder() override;

    void bind(QWidget *widget, const QString &fieldName);
    void unbind(QWidget *widget);
    // The field a widget is bound to; empty when it is not.
    QString fieldOf(QWidget *widget) const;
    DataSet *dataSet() const { return m_ds; }
    // Shows the current row's values in every widget.
    void refresh();
    // Shows the row's value in one widget again, dropping what was typed
    // there and not written (a value the form chose replaces it).
    void reshow(QWidget *widget);
    // Writes the widgets' values into the edited row.
    void updateRecord();
    QString lastError() const { return m_lastError; }

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        bool dirty = false;
    };
    void activeChanged() override { refresh(); }
    void dataSetChanged() override { refresh(); }
    void dataSetScrolled() override { refresh(); }
    void recordChanged(Field *field) override;
    void editingChanged() override;
    void updateData() override { updateRecord(); }
    void dataSetDestroyed() override;
    void show(Binding &b);
    void userEdited(QWidget *w);
    void dropControlCharacters(Binding &b);
    Binding *find(QWidget *w);

    DataSet *m_ds;
    std::vector<Binding> m_bindings;
    bool m_showing = false;
    QString m_lastError;
};

} // namespace orb::ds
