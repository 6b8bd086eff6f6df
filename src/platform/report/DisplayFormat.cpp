/*
 * Picks the formatting by the value's type: numbers go to formatFloat, while dates, times and
 * date-times reach formatDateTime as one QDateTime. That function reads the mask left to right in
 * runs of one letter, and the run's length chooses the form. The last date's text is kept per
 * thread, so a repeated date under the same mask skips the walk.
 */
#include "platform/report/DisplayFormat.h"

#include "platform/report/FormatFloat.h"

namespace orb {
namespace {

const char *const kMonthNames[12] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                     "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};

QString pad(int v, int width) { return QString::number(v).rightJustified(width, u'0'); }

} // namespace

QString formatDateTime(QStringView mask, const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        // Without a closing quote the rest of the mask is literal. The continue skips the flag
        // update below, so in hh"h"mm the mm is still the minutes.
        if (c == u'"' || c == u'\'') {
            const qsizetype close = mask.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? mask.size() : close;
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const QChar lc = c.toLower();
        qsizetype run = 1;
        while (i + run < mask.size() && mask[i + run].toLower() == lc)
            ++run;
        switch (lc.unicode()) {
        case 'd': out += run >= 2 ? pad(d.day(), 2) : QString::number(d.day()); break;
        // One or two letters give two digits, three or more give four: 2005 is 05 under yy and
        // 2005 under yyy.
        case 'y': out += run >= 3 ? pad(d.year(), 4) : pad(d.year() % 100, 2); break;
        case 'h': out += run >= 2 ? pad(t.hour(), 2) : QString::number(t.hour()); break;
        case 'n': out += run >= 2 ? pad(t.minute(), 2) : QString::number(t.minute()); break;
        case 's': out += run >= 2 ? pad(t.second(), 2) : QString::number(t.second()); break;
        case 'z': out += run >= 3 ? pad(t.msec(), 3) : QString::number(t.msec()); break;
        // For 5 March 2024 at 14:07, dd/mm/yy hh:mm gives 05/03/24 14:07.
        case 'm':
            if (lastWasHour)
                out += run >= 2 ? pad(t.minute(), 2) : QString::number(t.minute());
            else if (run >= 4)
                out += QString::fromUtf8(kMonthNames[d.month() - 1]);
            else if (run == 3)
                out += QString::fromUtf8(kMonthNames[d.month() - 1]).left(3);
            else
                out += run == 2 ? pad(d.month(), 2) : QString::number(d.month());
            break;
        default: out += mask.mid(i, run); break;
        }
        // Separators leave the flag as it is, so the colon in hh:mm does not turn the minutes into
        // a month; a letter other than h clears it.
        if (lc == u'h')
            lastWasHour = true;
        else if (lc.isLetter())
            lastWasHour = false;
        i += run;
    }
    return out;
}

QString formatValue(const Value &value, QStringView mask)
{
    if (value.isNull())
        return QString();
    if (mask.isEmpty())
        return value.toString();
    switch (value.type()) {
    // Formatted as a decimal of scale 0, so 7 under 0.00 shows as 7,00.
    case Value::Type::Int: return formatFloat(mask, value.toInt64());
    case Value::Type::Double: return formatFloat(mask, value.toDouble());
    case Value::Type::Decimal: return formatFloat(mask, value.toDecimal());
    case Value::Type::Date: {
        // A month's lines come day after day: the same date, the same text.
        thread_local QString lastMask, lastText;
        thread_local QDate lastDate;
        const QDate d = value.toDate();
        if (d != lastDate || lastMask != mask || lastText.isNull()) {
            lastText = formatDateTime(mask, wallClock(d));
            lastDate = d;
            lastMask = mask.toString();
        }
        return lastText;
    }
    // An invalid date-time would give empty text, so the time is joined to a fixed valid date.
    case Value::Type::Time: return formatDateTime(mask, wallClock(QDate(1899, 12, 30), value.toTime()));
    case Value::Type::DateTime: return formatDateTime(mask, value.toDateTime());
    default: return value.toString();
    }
}

} // namespace orb
