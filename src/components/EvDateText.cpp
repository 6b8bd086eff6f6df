/*
 * Converts between typed date text, QDate and day counts, and does the calendar's date arithmetic.
 * Typed text goes through NormalizeText first, because Decode reads day, month and year at fixed
 * positions; TextToDate then accepts or refuses the result, and CompleteText repairs it instead.
 * "Today" comes from the DateRules object, so results depend on its fields and not on the clock at
 * the time of the call.
 */
#include "components/EvDateText.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace orb::evdate {

namespace {

const QLocale &Brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// A part read as a number with its blanks removed; nothing or a non-number is 0.
int PartValue(const QString &t, int from, int length)
{
    QString s = t.mid(from, length);
    s.remove(u' ');
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

QDate DayZero() { return QDate(1899, 12, 30); }

double DateToDays(const QDate &d) { return d.isValid() ? double(DayZero().daysTo(d)) : EmptyDate; }

QDate DaysToDate(double days)
{
    if (IsEmptyDate(days))
        return {};
    // floor drops the time of day towards the earlier date: 1.75 gives 31/12/1899 and -0.25 gives
    // 29/12/1899.
    return DayZero().addDays(qint64(std::floor(days)));
}

bool IsEmptyDate(double days) { return days == EmptyDate; }

QString DateFormat(bool century)
{
    return QStringLiteral("dd") + Sep + QStringLiteral("mm") + Sep + QStringLiteral("yy")
           + (century ? QStringLiteral("yy") : QString());
}

QString DateMask(bool century, QChar baseChar)
{
    return QStringLiteral("00") + Sep + QStringLiteral("00") + Sep + QStringLiteral("00")
           + (century ? QStringLiteral("00") : QString()) + u';' + baseChar;
}

QString FormatDate(double days, bool century)
{
    // The zeros written here are what IsEmptyText recognises, so an empty date survives being
    // written and read back.
    if (IsEmptyDate(days))
        return QStringLiteral("00") + Sep + QStringLiteral("00") + Sep + QStringLiteral("00")
               + (century ? QStringLiteral("00") : QString());
    const QDate d = DaysToDate(days);
    QString year = QString::number(d.year()).rightJustified(4, u'0');
    if (!century)
        year = year.right(2);
    return QStringLiteral("%1%2%3%2%4")
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(Sep)
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(year);
}

int DaysOfMonth(int month, int year)
{
    // Two digits per month: month 2 reads positions 2 and 3, "28". The leap day is handled before
    // the table is used.
    static const char kDias[] = "312831303130313130313031";
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return (kDias[2 * month - 2] - '0') * 10 + (kDias[2 * month - 1] - '0');
}

bool IsEmptyText(const QString &t)
{
    for (QChar c : t)
        if (c >= u'1' && c <= u'9')
            return false;
    return true;
}

QString DateRules::NormalizeText(const QString &s) const
{
    QString kept;
    for (QChar c : s)
        if ((c >= u'0' && c <= u'9') || c == Sep)
            kept += c;
    const QStringList f = (kept + Sep + Sep).split(Sep);
    const QString day = (QStringLiteral("00") + f.value(0)).right(2);
    const QString month = (QStringLiteral("00") + f.value(1)).right(2);
    QString year = f.value(2);
    // A missing year becomes 0000, which IsValidText refuses and CompleteText fills in.
    if (year.isEmpty())
        year = QStringLiteral("0000");
    int y = today.year();
    // With today in 2025 and overCentury 30, "5/3/85" takes its century from 1925 and becomes
    // 05/03/1985, while "5/3/24" becomes 05/03/2024.
    if (overCentury != 0 && year.size() < 3 && year.toInt() > overCentury)
        y -= 100;
    if (year.size() < 4)
        year = QString::number(y).rightJustified(4, u'0').left(4 - year.size()) + year;
    return day + Sep + month + Sep + year;
}

DateRules::Parts DateRules::Decode(const QString &t) const
{
    Parts p;
    p.day = PartValue(t, 0, 2);
    p.month = PartValue(t, 3, 2);
    p.year = PartValue(t, 6, 4);
    // Eight characters mean a two-digit year, which takes today's century without looking at
    // overCentury.
    if (t.size() == 8)
        p.year += today.year() / 100 * 100;
    return p;
}

bool DateRules::IsValidText(const QString &t) const
{
    const Parts p = Decode(t);
    return p.day != 0 && p.month >= 1 && p.month <= 12 && p.year != 0 && p.day <= DaysOfMonth(p.month, p.year);
}

double DateRules::TextToDate(const QString &t) const
{
    // Empty and invalid texts give the same result; a caller that must tell them apart asks
    // IsEmptyText.
    if (IsEmptyText(t) || !IsValidText(t))
        return EmptyDate;
    const Parts p = Decode(t);
    return DateToDays(QDate(p.year, p.month, p.day));
}

std::function<int()> &YearToComplete()
{
    // Empty until someone assigns it, and calling an empty std::function throws, so test it first.
    static std::function<int()> year;
    return year;
}

QString DateRules::CompleteText(const QString &t) const
{
    Parts p = Decode(t);
    if (p.year == 0)
        p.year = completionYear > 0 ? completionYear : today.year();
    if (p.month == 0)
        p.month = today.month();
    else if (p.month > 12)
        p.month = 12;
    if (p.day == 0)
        p.day = today.day();
    // The day comes last because its limit depends on the final month and year: "31/02/0000" with
    // completionYear 2023 becomes 28/02/2023.
    p.day = std::min(p.day, DaysOfMonth(p.month, p.year));
    return FormatDate(DateToDays(QDate(p.year, p.month, p.day)), century);
}

QPoint CalendarPosition(QPoint p, QSize box, QSize calendar, QSize desktop)
{
    // The fixed 179 and 131 only choose the side; the placement uses the real sizes. At x 900 on a
    // desktop 1024 wide, a box of 100 and a calendar of 180 give 818.
    const int left = p.x() + 179 > desktop.width() ? p.x() + box.width() - calendar.width() - 2 : p.x() - 2;
    const int top = p.y() + 131 > desktop.height() ? p.y() - calendar.height() - 2 : p.y() + box.height() - 3;
    return {left, top};
}

QDate MoveMonth(const QDate &active, int step, bool shift, bool ctrl)
{
    int y = active.year(), m = active.month();
    if (shift)
        y += step;
    else if (ctrl)
        y += 10 * step;
    else {
        // Only steps of 1 and -1 are wrapped correctly; a larger one could pass 13 or 0 and leave
        // no valid month.
        m += step;
        if (m == 13) {
            m = 1;
            ++y;
        } else if (m == 0) {
            m = 12;
            --y;
        }
    }
    // 31/01/2025 moved one month on gives 28/02/2025.
    return QDate(y, m, std::min(active.day(), DaysOfMonth(m, y)));
}

QDate CalendarStart(const QDate &active)
{
    const QDate first(active.year(), active.month(), 1);
    // 01/03/2025 is a Saturday, 6, so the grid starts on 23/02/2025; a Sunday gives 0 and stays.
    return first.addDays(-(first.dayOfWeek() % 7)); // Qt: Monday 1 .. Sunday 7
}

QString CalendarCaption(const QDate &active)
{
    QString s = Brasil().monthName(active.month(), QLocale::LongFormat) + u'/'
                + QString::number(active.year()).rightJustified(4, u'0');
    if (!s.isEmpty() && s[0] >= u'a' && s[0] <= u'z')
        s[0] = s[0].toUpper();
    return s;
}

QStringList ShortDayNames()
{
    QStringList out;
    for (int i = 0; i < 7; ++i) {
        // Qt numbers Sunday 7, so index 0 is mapped to it.
        QString n = Brasil().dayName(i == 0 ? 7 : i, QLocale::ShortFormat);
        if (n.endsWith(u'.'))
            n.chop(1);
        out << n;
    }
    return out;
}

} // namespace orb::evdate
