#pragma once
// The date box bound to a date field of a dataset: it shows the field's value,
// puts the dataset into edit state when the user starts typing (when its
// source edits automatically), and writes the completed date back when the
// user leaves it or the record is posted. An emptied box writes null.

#include "components/widgets/TEvDateEdit.h"
#include "platform/dataset/DataSet.h"

namespace orb {

class TEvDBDateEdit;

// The box's link to its field (what a field data link is to a control).
class TEvFieldDataLink : public ds::DataLink {
public:
    explicit TEvFieldDataLink(TEvDBDateEdit *owner) : m_owner(owner) {}
    ~TEvFieldDataLink() override;

    void setDataSet(ds::DataSet *ds);
    ds::DataSet *dataSet() const { return m_ds; }
    void setFieldName(const QString &name);
    QString fieldName() const { return m_fieldName; }
    ds::Field *field() const;
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool r) { m_readOnly = r; }
    // The source puts its dataset into edit state when a control asks.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool a) { m_autoEdit = a; }

    bool editing() const;
    bool canModify() const;
    // Puts the dataset into edit state when allowed; answers editing().
    bool edit();
    void modified() { m_modified = true; }
    // Shows the field again, forgetting the box's changes.
    void reset();
    // Writes the box into the record (when changed).
    void updateRecord();

private:
    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled() override;
    void recordChanged(ds::Field *field) override;
    void editingChanged() override;
    void updateData() override;
    void dataSetDestroyed() override;

    TEvDBDateEdit *m_owner;
    ds::DataSet *m_ds = nullptr;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_autoEdit = true;
    bool m_modified = false;
};

class TEvDBDateEdit : public TEvCustomDateEdit {
    Q_OBJECT
public:
    explicit TEvDBDateEdit(QWidget *parent = nullptr);
    ~TEvDBDateEdit() override;

    void setDataSource(ds::DataSet *dataSet, bool autoEdit = true);
    ds::DataSet *DataSource() const { return FDataLink.dataSet(); }
    void setDataField(const QString &name);
    QString DataField() const { return FDataLink.fieldName(); }
    ds::Field *Field() const { return FDataLink.field(); }
    bool ReadOnly() const { return FDataLink.readOnly(); }
    void setReadOnly(bool r);
    // Writes what the box holds into the edited record, as a post does.
    void UpdateRecord() { FDataLink.updateRecord(); }
    // Takes what the box shows into the edited record before the form acts
    // on the record (Esc): the date completed, or the refusal of one that
    // cannot be (said; the box keeps the text and the focus). False when
    // refused.
    bool TakeIn();

    // The box's text as a date; the empty date unless it reads as one.
    double DateValue() const override;
    void setBaseChar(QChar c) override;
    void setCentury(bool v) override;

    void ShowCalendar() override;
    void CalendarPicked(const QDate &date) override;

protected:
    TFrmDateEdCal *Calendar() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // The calendar goes with its box: a window that closes leaves none
    // of its calendars over the others.
    void hideEvent(QHideEvent *event) override;

private:
    friend class TEvFieldDataLink;
    void HideCalendar();
    void DataChange();
    void EditingChange();
    void UpdateData();
    void SetFocused(bool f);

    TEvFieldDataLink FDataLink;
    bool FShowing = false;
};

// The data-aware box's calendar: shown without being modal; a pick puts the
// dataset into edit state and leaves the date in the box.
class TFrmDBDateEdCal : public TFrmDateEdCal {
    Q_OBJECT
public:
    // The one calendar; with create false, null when none was made yet.
    static TFrmDBDateEdCal *Instance(bool create = true);
    void PickDate() override;

private:
    TFrmDBDateEdCal() = default;
};

} // namespace orb
