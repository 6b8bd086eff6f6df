#pragma once
// The program's date entry box: a masked edit that takes a day, month and
// year typed in any partial form, completes or refuses them when the user
// leaves the box, and opens a small month calendar from a button at its right
// edge or with the letter C. TEvDateEdit keeps its value as a day count; the
// data-aware twin (TEvDBDateEdit) keeps it in a dataset field.

#include "components/EvDateText.h"

#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <optional>

class QLabel;
class QTableWidget;

namespace orb {

class TEvCustomDateEdit;

// The calendar button: a flat button with a raised two-ring frame while up.
class TEvBtnDateEdit : public QToolButton {
    Q_OBJECT
public:
    explicit TEvBtnDateEdit(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The month calendar, one for the whole application per kind of box.
class TFrmDateEdCal : public QDialog {
    Q_OBJECT
public:
    // The shared calendar, made on first use.
    static TFrmDateEdCal *Instance();

    QDate ActiveDate() const { return FActiveDate; }
    void SetActiveDate(const QDate &d); // fills the grid again
    void SetOwner(TEvCustomDateEdit *owner) { FOnwerEdt = owner; }
    TEvCustomDateEdit *Owner() const { return FOnwerEdt; }
    // The date a grid cell (row 1..6) shows.
    QDate CellDate(int row, int column) const;
    // The arrows: +1 the next, -1 the previous (shift: years, ctrl: decades).
    void StepMonth(int step, Qt::KeyboardModifiers modifiers);
    // Double click or Enter: the owner takes the active date; then closes.
    virtual void PickDate();
    void ClickCell(int row, int column);

    QLabel *PanMonth() const { return m_panMonth; }
    QTableWidget *StrGrid() const { return m_grid; }

protected:
    explicit TFrmDateEdCal(QWidget *parent = nullptr);
    void Fill();
    void Recolour();
    void CaptionColours(bool active);
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QDate FActiveDate;
    bool FChangingCel = false;
    QPoint FLast;
    QPointer<TEvCustomDateEdit> FOnwerEdt;

private:
    QLabel *m_panMonth;
    QTableWidget *m_grid;
};

// What both date boxes share: the text rules, the mask, the button, the keys
// and the leaving rule.
class TEvCustomDateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool AssumeDefault READ AssumeDefault WRITE setAssumeDefault)
    Q_PROPERTY(bool AutoHideCalendar READ AutoHideCalendar WRITE setAutoHideCalendar)
    Q_PROPERTY(bool Century READ Century WRITE setCentury)
    Q_PROPERTY(int OverCentury READ OverCentury WRITE setOverCentury)
    Q_PROPERTY(bool ShowButton READ ShowButton WRITE setShowButton)
    Q_PROPERTY(bool EnabledBtn READ EnabledBtn WRITE setEnabledBtn)
    Q_PROPERTY(QString HintBtn READ HintBtn WRITE setHintBtn)

public:
    explicit TEvCustomDateEdit(const QString &glyphName, QWidget *parent = nullptr);

    bool AssumeDefault() const { return FAssumeDefault; }
    void setAssumeDefault(bool v) { FAssumeDefault = v; }
    bool AutoHideCalendar() const { return FAutoHideCalendar; }
    void setAutoHideCalendar(bool v) { FAutoHideCalendar = v; }
    QChar BaseChar() const { return FBaseChar; }
    bool Century() const { return FCentury; }
    int OverCentury() const { return FOverCentury; }
    void setOverCentury(int v) { FOverCentury = std::clamp(v, 0, 99); }
    bool ShowButton() const { return FShowButton; }
    void setShowButton(bool v);
    bool EnabledBtn() const { return FButton && FButton->isEnabled(); }
    void setEnabledBtn(bool v);
    QString HintBtn() const { return FHintBtn; }
    void setHintBtn(const QString &v);
    QPixmap Glyph() const { return FGlyph; }
    // A null picture brings the box's own picture back.
    void setGlyph(const QPixmap &glyph);
    int NumGlyphs() const { return FNumGlyphs; }
    TEvBtnDateEdit *Button() const { return FButton; }

    virtual void setBaseChar(QChar c) = 0;
    virtual void setCentury(bool v) = 0;
    virtual double DateValue() const = 0;
    bool DateEmpty() const { return evdate::IsEmptyDate(DateValue()); }
    QString DateFormat() const { return evdate::DateFormat(FCentury); }

    // The rules with this box's settings and today's date.
    evdate::DateRules Rules() const;
    // What the leaving rule makes of the typed text: the date completed
    // (dd/mm/yyyy), empty when nothing was typed, nullopt when refused.
    std::optional<QString> LeavingText() const;
    // A fixed "today" for every box (an invalid date: the clock's).
    static void SetToday(const QDate &today);

    // Places and fills the shared calendar for this box, without showing it.
    virtual TFrmDateEdCal *PrepareCalendar();
    virtual void ShowCalendar() = 0;
    // The calendar's pick.
    virtual void CalendarPicked(const QDate &date) = 0;

    // Replaces the calendar on a button click; called when a date is refused
    // (a beep otherwise). Both get the box.
    std::function<void(QObject *)> OnBtnClick;
    std::function<void(QObject *)> OnDateError;

signals:
    void changed();
    void exited();

protected:
    virtual TFrmDateEdCal *Calendar() const = 0;
    void ButtonClick();
    // The leaving rule on the typed text: true with the text completed, false
    // when the date was refused (the focus is taken back).
    bool CompleteOnExit();
    void Refuse();
    void SetMaskedText(const QString &text); // with the mask on
    void SetRawText(const QString &text);    // without the mask when empty
    void PlaceButton();
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Key handling shared with the data-aware box: true when consumed.
    bool HandleCommonKey(QKeyEvent *event);
    static bool IsWindowFocusChange(Qt::FocusReason reason);

    bool FAssumeDefault = true;
    bool FAutoHideCalendar = true;
    QChar FBaseChar = u'_';
    bool FCentury = true;
    bool FFocused = false;
    QString FHintBtn;
    bool FShowButton = false;
    int FOverCentury = 0;
    QWidget *FWinBack;
    TEvBtnDateEdit *FButton;
    QPixmap FGlyph;
    int FNumGlyphs = 1;
    QString FGlyphName;
    bool FSelectOnClick = false;
};

class TEvDateEdit : public TEvCustomDateEdit {
    Q_OBJECT
    Q_PROPERTY(QString DateText READ DateText WRITE setDateText)
    Q_PROPERTY(double DateValue READ DateValue WRITE setDateValue)

public:
    explicit TEvDateEdit(QWidget *parent = nullptr);

    QString DateText() const;
    void setDateText(const QString &text);
    double DateValue() const override { return FDate; }
    void setDateValue(double value);
    void setBaseChar(QChar c) override;
    void setCentury(bool v) override;
    void setAlignment(Qt::Alignment a);

    void ShowCalendar() override;
    void CalendarPicked(const QDate &date) override;

protected:
    TFrmDateEdCal *Calendar() const override { return TFrmDateEdCal::Instance(); }
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void UpdateText();
    void ApplyMask();
    void TextChanged();

    double FDate = evdate::EmptyDate;
    bool FSettingMask = false;
};

// The calendar picture: two 13 x 13 images (normal, disabled).
QPixmap DateEditGlyph(const QString &name);

} // namespace orb
