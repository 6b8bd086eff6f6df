#pragma once
// Exact decimal: a 64-bit integer of units and a scale (digits after the
// point). NUMERIC/DECIMAL values travel as this type, never through double.

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace orb {

class DecimalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Decimal {
public:
    // Scales run from 0 to maxScale; another one raises DecimalError.
    static constexpr int maxScale = 18;

    constexpr Decimal() = default;
    constexpr Decimal(std::int64_t units, int scale) : m_units(units), m_scale(scale) {}
    static Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }

    // Reads "123", "-0.10", "1234,56" (either separator, no thousands marks).
    // A value beyond 64 bits or with a digit other than 0 past the 18th
    // decimal place does not fit: no value.
    static std::optional<Decimal> parse(QStringView text);
    // Same, but raises DecimalError on a text that is not a number.
    static Decimal fromString(QStringView text);
    // The double's shortest decimal digits (the text that reads back as the
    // same double) rounded once to the scale, half away from zero; raises
    // DecimalError when it does not fit.
    static Decimal fromDouble(double v, int scale);
    // Those digits as they are, with as many decimals as they need (up to 18).
    static Decimal fromDouble(double v);

    std::int64_t units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // Same value with another scale; fewer digits round half away from zero.
    Decimal rescaled(int scale) const;
    Decimal rounded(int scale) const { return rescaled(scale); }
    // Drops trailing zero decimals.
    Decimal normalized() const;
    Decimal abs() const { return m_units < 0 ? -*this : *this; }

    double toDouble() const;
    // Integer part, truncating.
    std::int64_t toInt64() const;

    // Plain form with '.' as separator and exactly scale() decimals: "-1234.50".
    QString toString() const;
    // With the given separator and number of decimals (rounded), optional
    // thousands separator: toString(',', 2, '.') -> "1.234,50".
    QString toString(QChar decimalSep, int decimals, QChar thousandsSep = QChar()) const;

    // The minimum of 64 bits has no opposite: DecimalError.
    Decimal operator-() const;
    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    Decimal operator*(const Decimal &o) const;
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }
    // Division to the given scale, rounding half away from zero.
    Decimal divided(const Decimal &by, int scale) const;

    bool operator==(const Decimal &o) const { return compare(o) == 0; }
    std::strong_ordering operator<=>(const Decimal &o) const
    {
        const int c = compare(o);
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

private:
    int compare(const Decimal &o) const;
    std::int64_t m_units = 0;
    int m_scale = 0;
};

} // namespace orb
