#pragma once
// The text rules of the date edits: what a typed text means as a date, how a
// partial or wrong date is completed with today's parts, and how a date is
// written back. Dates are day counts as the family's programs keep them (day
// 0 is 30/12/1899); EmptyDate stands for no date. Nothing here touches a
// widget, so the rules are checked on their own.

#include <QDate>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>

namespace orb::evdate {

// One day before 01/01/0001 on the day count: no date.
inline constexpr double EmptyDate = -693594.0;
// The program's date separator (Brazilian settings, never the machine's).
inline constexpr QChar Sep = u'/';

QDate DayZero();
double DateToDays(const QDate &d); // EmptyDate for an invalid date
QDate DaysToDate(double days);     // invalid for EmptyDate
bool IsEmptyDate(double days);

// "dd/mm/yyyy", or "dd/mm/yy" without the century.
QString DateFormat(bool century);
// The edit mask: every digit optional, separators kept, blanks as baseChar
// (Qt's input-mask syntax).
QString DateMask(bool century, QChar baseChar);
// "00/00/0000" ("00/00/00") for the empty date, else the date in that form.
QString FormatDate(double days, bool century);
int DaysOfMonth(int month, int year);

// The year a date typed without one is completed with: the fiscal year of
// the database open (which sets it); unset or 0, today's.
std::function<int()> &YearToComplete();

// The rules read "today" and the century window from here.
struct DateRules {
    QDate today = QDate::currentDate();
    int completionYear = 0; // a date typed without its year takes it; 0: today's
    int overCentury = 0;    // 0..99; 0 = every short year takes today's century
    bool century = true;

    // Whatever was typed, as dd/mm/yyyy (short years completed).
    QString NormalizeText(const QString &s) const;
    bool IsValidText(const QString &t) const;
    // The date of a normalized text; EmptyDate when empty or invalid.
    double TextToDate(const QString &t) const;
    // The text repaired with today's parts (completionYear for the year),
    // in DateFormat(century).
    QString CompleteText(const QString &t) const;

private:
    struct Parts {
        int day = 0, month = 0, year = 0;
    };
    Parts Decode(const QString &t) const;
};

// True when the text holds none of the digits 1..9.
bool IsEmptyText(const QString &t);

// Where the calendar opens for a box whose client origin lies at p on the
// screen: below it, or above it and right-aligned near the desktop's edges.
QPoint CalendarPosition(QPoint p, QSize box, QSize calendar, QSize desktop);
// The calendar's arrows: with shift the year moves by step, with ctrl by ten
// steps, else the month (wrapping the year); the day stays within the month.
QDate MoveMonth(const QDate &active, int step, bool shift, bool ctrl);
// The Sunday on or before the first day of the date's month.
QDate CalendarStart(const QDate &active);
// "Março/2025": the month's name and the year, first letter in upper case.
QString CalendarCaption(const QDate &active);
// Short day names, Sunday first.
QStringList ShortDayNames();

} // namespace orb::evdate
