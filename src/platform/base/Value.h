#pragma once
// A database or field value: null or one typed value. Text conversions follow
// the program's fixed Brazilian settings, never the machine's locale.

#include "platform/base/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <variant>

namespace orb {

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// GCC 12 warns, inside Qt's headers, that moving or copying the variant may
// read an uninitialized QString or QByteArray: the alternative is only read
// when it is the one held, which the compiler cannot follow through the
// variant's visit. A false positive, silenced for this class only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
class Value {
public:
    enum class Type { Null, Bool, Int, Double, Decimal, Text, Bytes, Date, Time, DateTime };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : m_v(v) {}
    Value(int v) : m_v(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : m_v(v) {}
    Value(double v) : m_v(v) {}
    Value(const orb::Decimal &v) : m_v(v) {}
    Value(const QString &v) : m_v(v) {}
    Value(const char *v) : m_v(QString::fromUtf8(v)) {}
    Value(const QByteArray &v) : m_v(v) {}
    Value(const QDate &v)
    {
        if (v.isValid())
            m_v = v;
    }
    Value(const QTime &v)
    {
        if (v.isValid())
            m_v = v;
    }
    // Kept as a wall-clock value: the same date and time fields, whatever
    // zone the argument names (see wallClock).
    Value(const QDateTime &v);

    Type type() const { return static_cast<Type>(m_v.index()); }
    bool isNull() const { return m_v.index() == 0; }

    // Conversions; a value that cannot be converted raises ConversionError.
    // A null gives the type's empty value (0, "", invalid date), as the
    // original's field accessors did.
    bool toBool() const;
    std::int64_t toInt64() const;
    int toInt() const { return static_cast<int>(toInt64()); }
    double toDouble() const;
    orb::Decimal toDecimal() const;
    // Text form: numbers with decimal comma, dates "dd/mm/yyyy",
    // times "hh:mm:ss", timestamps "dd/mm/yyyy hh:mm:ss".
    QString toString() const;
    QByteArray toBytes() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;

    template <class T> const T *get() const { return std::get_if<T>(&m_v); }

    bool operator==(const Value &o) const;
    // Order for sorting and keys: nulls first, then by value.
    static int compare(const Value &a, const Value &b, bool caseInsensitive = false);

private:
    std::variant<std::monostate, bool, std::int64_t, double, orb::Decimal, QString, QByteArray, QDate, QTime, QDateTime>
        m_v;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Dates and date-times of the accounting data are wall-clock values with no
// zone. They travel as Qt's UTC date-times, which no daylight-saving rule of
// the machine moves or drops (a local midnight on the day Brazil's clocks
// jumped forward does not exist and would be lost).
QDateTime wallClock(const QDate &d, const QTime &t = QTime(0, 0));
// The same date and time fields as a wall-clock value; invalid when they are.
QDateTime wallClock(const QDateTime &dt);

// Brazilian text forms used across the program.
namespace br {
QString formatDate(const QDate &d);          // dd/mm/yyyy
QString formatDateTime(const QDateTime &dt); // dd/mm/yyyy hh:mm:ss
QString formatDouble(double v);              // shortest form, decimal comma
QDate parseDate(QStringView text);           // dd/mm/yyyy or dd/mm/yy; invalid if not a date
} // namespace br

} // namespace orb
