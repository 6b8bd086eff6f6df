/*
 * Converts a held value from one kind to another, orders values of like or mixed kinds, and writes
 * and reads the Brazilian text forms. Each conversion switches on type(), which is the variant's
 * index, so the enum and the variant's alternatives must keep the same order. Null gives an empty
 * result, while unsuitable kinds and unreadable texts end in ConversionError. The conversions
 * build on one another: toDateTime uses toDate and toTime, and compare uses the numeric, date and
 * text conversions, so a change to one of them also changes equality and sort order.
 */
#include "platform/base/Value.h"

#include <algorithm>

#include <QRegularExpression>
#include <cmath>

namespace orb {

namespace {

// The noreturn mark lets a switch case end in fail() with neither return nor break; if it came
// back, control would run on into the next case.
[[noreturn]] void fail(const QString &what) { throw ConversionError(what.toStdString()); }

QString quoteForError(const QString &s) { return QStringLiteral("'%1' não é um valor válido").arg(s); }

} // namespace

QDateTime wallClock(const QDate &d, const QTime &t)
{
    // Both parts are tested because QDateTime turns an invalid time on a valid date into midnight,
    // which would pass for a real value.
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t, Qt::UTC);
}

QDateTime wallClock(const QDateTime &dt)
{
    // date() and time() still hold the fields of a local time that fell in a
    // daylight-saving gap, though the value itself is invalid.
    if (dt.timeSpec() == Qt::UTC)
        return dt;
    return wallClock(dt.date(), dt.time());
}

Value::Value(const QDateTime &v)
{
    // An invalid date-time leaves m_v untouched, so the value is null. A valid one is stored in
    // UTC form, which lets toDateTime hand it out as it is.
    const QDateTime w = wallClock(v);
    if (w.isValid())
        m_v = w;
}

namespace br {

QString formatDate(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString formatDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    const QTime t = dt.time();
    // Midnight is written as a date alone: 5 March 2024 at 00:00:00 gives "05/03/2024", which
    // toDateTime reads back as midnight. Milliseconds are not written, so they do not survive a
    // trip through text.
    if (t == QTime(0, 0))
        return formatDate(dt.date());
    return formatDate(dt.date()) + u' ' + t.toString(QStringLiteral("HH:mm:ss"));
}

QString formatDouble(double v)
{
    // Fifteen significant digits hide the binary tail: 0.1 + 0.2 comes out as 0,3. The 'g' format
    // turns to an exponent for very small or large numbers, so 0.00001 first gives "1e-05"; the
    // second pass writes "0.000010000000000" and trims it to "0.00001". That pass stops at 15
    // decimals, so 1e-16 becomes "0".
    QString s = QString::number(v, 'g', 15);
    if (s.contains(u'e'))
        s = QString::number(v, 'f', 15).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    s.replace(u'.', u',');
    return s;
}

QDate parseDate(QStringView text)
{
    const QString t = text.trimmed().toString();
    const QStringList p = t.split(u'/');
    if (p.size() != 3)
        return QDate();
    // Digits only, at most 2 for day and month and 4 for the year: a sign or
    // a year like 880112000 is no date of the accounting.
    auto digits = [&](int i, qsizetype most) {
        const QString part = p[i].trimmed();
        return !part.isEmpty() && part.size() <= most
               && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (!digits(0, 2) || !digits(1, 2) || !digits(2, 4))
        return QDate();
    const int d = p[0].trimmed().toInt(), m = p[1].trimmed().toInt();
    int y = p[2].trimmed().toInt();
    // The century depends on how many digits were typed, not on the number: "49" is 2049, "50" is
    // 1950, but "0049" stays year 49. An impossible day such as 31/02 passes the digit checks and
    // comes out as an invalid QDate, so callers must test isValid().
    if (p[2].trimmed().size() <= 2)
        y += (y < 50) ? 2000 : 1900;
    return QDate(y, m, d);
}

} // namespace br

bool Value::toBool() const
{
    switch (type()) {
    case Type::Null: return false;
    case Type::Bool: return std::get<bool>(m_v);
    case Type::Int: return std::get<std::int64_t>(m_v) != 0;
    case Type::Double: return std::get<double>(m_v) != 0;
    case Type::Decimal: return !std::get<Decimal>(m_v).isZero();
    case Type::Text: {
        // Text is stricter than numbers here: an integer 2 is true, but the text "2" raises. Blank
        // text counts as false, like null.
        const QString s = std::get<QString>(m_v).trimmed().toUpper();
        if (s == u"TRUE" || s == u"T" || s == u"S" || s == u"1" || s == u"-1")
            return true;
        if (s == u"FALSE" || s == u"F" || s == u"N" || s == u"0" || s.isEmpty())
            return false;
        fail(quoteForError(std::get<QString>(m_v)));
    }
    default: fail(QStringLiteral("Valor não é lógico"));
    }
}

std::int64_t Value::toInt64() const
{
    switch (type()) {
    case Type::Null: return 0;
    case Type::Bool: return std::get<bool>(m_v) ? 1 : 0;
    case Type::Int: return std::get<std::int64_t>(m_v);
    // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    case Type::Double: return static_cast<std::int64_t>(std::llround(std::get<double>(m_v)));
    case Type::Decimal: return std::get<Decimal>(m_v).rescaled(0).units();
    case Type::Text: {
        bool ok = false;
        // Only whole numbers are read; "1,5" raises instead of being rounded, unlike a double
        // holding 1.5.
        const qlonglong v = std::get<QString>(m_v).trimmed().toLongLong(&ok);
        if (!ok)
            fail(QStringLiteral("'%1' não é um valor inteiro válido").arg(std::get<QString>(m_v)));
        return v;
    }
    default: fail(QStringLiteral("Valor não é numérico"));
    }
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Null: return 0;
    case Type::Bool: return std::get<bool>(m_v) ? 1 : 0;
    case Type::Int: return static_cast<double>(std::get<std::int64_t>(m_v));
    case Type::Double: return std::get<double>(m_v);
    case Type::Decimal: return std::get<Decimal>(m_v).toDouble();
    case Type::Text: {
        auto d = Decimal::parse(std::get<QString>(m_v));
        if (d)
            return d->toDouble();
        bool ok = false;
        QString s = std::get<QString>(m_v).trimmed();
        s.replace(u',', u'.');
        const double v = s.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(std::get<QString>(m_v)));
        return v;
    }
    case Type::DateTime: {
        // Days since 1899-12-30, as the original's date-time numbers.
        const QDateTime dt = std::get<QDateTime>(m_v);
        const double days = QDate(1899, 12, 30).daysTo(dt.date());
        // The time is added as a fraction of a day: 1900-01-01 12:00 gives 2 + 0.5 = 2.5. Before
        // the base date it is still added, so 1899-12-29 06:00 gives -1 + 0.25 = -0.75.
        return days + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case Type::Date: return QDate(1899, 12, 30).daysTo(std::get<QDate>(m_v));
    default: fail(QStringLiteral("Valor não é numérico"));
    }
}

Decimal Value::toDecimal() const
{
    switch (type()) {
    case Type::Null: return Decimal();
    case Type::Bool: return Decimal::fromInt(std::get<bool>(m_v) ? 1 : 0);
    case Type::Int: return Decimal::fromInt(std::get<std::int64_t>(m_v));
    case Type::Double: return Decimal::fromDouble(std::get<double>(m_v));
    case Type::Decimal: return std::get<Decimal>(m_v);
    case Type::Text: {
        auto d = Decimal::parse(std::get<QString>(m_v));
        if (!d)
            fail(QStringLiteral("'%1' não é um valor numérico válido").arg(std::get<QString>(m_v)));
        return *d;
    }
    default: fail(QStringLiteral("Valor não é numérico"));
    }
}

QString Value::toString() const
{
    switch (type()) {
    case Type::Null: return QString();
    case Type::Bool: return std::get<bool>(m_v) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int: return QString::number(std::get<std::int64_t>(m_v));
    case Type::Double: return br::formatDouble(std::get<double>(m_v));
    case Type::Decimal: {
        const Decimal d = std::get<Decimal>(m_v).normalized();
        return d.toString(u',', d.scale());
    }
    case Type::Text: return std::get<QString>(m_v);
    case Type::Bytes: return QString::fromUtf8(std::get<QByteArray>(m_v));
    case Type::Date: return br::formatDate(std::get<QDate>(m_v));
    case Type::Time: return std::get<QTime>(m_v).toString(QStringLiteral("HH:mm:ss"));
    case Type::DateTime: return br::formatDateTime(std::get<QDateTime>(m_v));
    }
    return QString();
}

QByteArray Value::toBytes() const
{
    // Raw bytes must skip toString, which decodes them as UTF-8 and would replace invalid
    // sequences.
    if (type() == Type::Bytes)
        return std::get<QByteArray>(m_v);
    return toString().toUtf8();
}

QDate Value::toDate() const
{
    switch (type()) {
    case Type::Null: return QDate();
    case Type::Date: return std::get<QDate>(m_v);
    case Type::DateTime: return std::get<QDateTime>(m_v).date();
    case Type::Text: {
        const QString s = std::get<QString>(m_v);
        QDate d = br::parseDate(s);
        // ISO is tried second, on the first ten characters, so "2024-03-05 10:00" still gives its
        // date. Empty text fits neither form and raises, whereas null gives an invalid date.
        if (!d.isValid())
            d = QDate::fromString(s.trimmed().left(10), Qt::ISODate);
        if (!d.isValid())
            fail(QStringLiteral("'%1' não é uma data válida").arg(s));
        return d;
    }
    default: fail(QStringLiteral("Valor não é uma data"));
    }
}

QTime Value::toTime() const
{
    switch (type()) {
    case Type::Null: return QTime();
    case Type::Time: return std::get<QTime>(m_v);
    case Type::DateTime: return std::get<QDateTime>(m_v).time();
    case Type::Text: {
        const QString s = std::get<QString>(m_v).trimmed();
        QTime t = QTime::fromString(s, QStringLiteral("H:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(s, QStringLiteral("H:mm"));
        if (!t.isValid())
            fail(QStringLiteral("'%1' não é uma hora válida").arg(s));
        return t;
    }
    default: fail(QStringLiteral("Valor não é uma hora"));
    }
}

QDateTime Value::toDateTime() const
{
    switch (type()) {
    case Type::Null: return QDateTime();
    case Type::Date: return wallClock(std::get<QDate>(m_v));
    case Type::DateTime: return std::get<QDateTime>(m_v);
    case Type::Text: {
        const QString s = std::get<QString>(m_v).trimmed();
        const int sp = s.indexOf(u' ');
        // Each half goes through a temporary Value to reuse the accepted forms: "05/03/2024 9:05"
        // splits into a date and 09:05:00. If one half is bad, the error quotes that half only.
        const QDate d = Value(sp < 0 ? s : s.left(sp)).toDate();
        const QTime t = sp < 0 ? QTime(0, 0) : Value(s.mid(sp + 1)).toTime();
        return wallClock(d, t);
    }
    default: fail(QStringLiteral("Valor não é uma data e hora"));
    }
}

bool Value::operator==(const Value &o) const
{
    if (isNull() || o.isNull())
        return isNull() && o.isNull();
    return compare(*this, o) == 0;
}

int Value::compare(const Value &a, const Value &b, bool caseInsensitive)
{
    if (a.isNull() || b.isNull())
        return a.isNull() ? (b.isNull() ? 0 : -1) : 1;
    const Type ta = a.type(), tb = b.type();
    auto numeric = [](Type t) { return t == Type::Int || t == Type::Decimal || t == Type::Bool; };
    // Integers, decimals and booleans compare as Decimal, and doubles are brought in only when one
    // side is a double: as doubles, 9007199254740993 and 9007199254740992 would be equal.
    if (numeric(ta) && numeric(tb)) {
        const Decimal x = a.toDecimal(), y = b.toDecimal();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if ((numeric(ta) || ta == Type::Double) && (numeric(tb) || tb == Type::Double)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A plain date counts as midnight, so it equals a date-time at 00:00 of that day and comes
    // before any later time.
    if ((ta == Type::Date || ta == Type::DateTime) && (tb == Type::Date || tb == Type::DateTime)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == Type::Time && tb == Type::Time) {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == Type::Bytes && tb == Type::Bytes) {
        const int c = std::get<QByteArray>(a.m_v).compare(std::get<QByteArray>(b.m_v));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Mixed kinds or texts compare as texts.
    const int c =
        QString::compare(a.toString(), b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // Text order is not numeric order: an integer 10 against the text "9" gives -1, since "1"
    // sorts before "9". Likewise a decimal 1.50 against a text depends on the form toString gives
    // it.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace orb
