/*
 * Fixed-point decimal arithmetic: a value is a 64-bit count of units plus a scale, so 12.50 is
 * 1250 units at scale 2. Operations return new values and leave their operands alone. Sums,
 * products and quotients are worked out in 128 bits, rounded half away from zero where digits are
 * dropped, and checked before they return to 64 bits. Overflow, a bad scale and division by zero
 * throw DecimalError, while parse reports bad text as an empty optional.
 */
#include "platform/base/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace orb {

namespace {

constexpr int kMaxScale = Decimal::maxScale;

void checkScale(int scale)
{
    if (scale < 0 || scale > kMaxScale)
        throw DecimalError("Escala decimal inválida");
}

std::int64_t pow10(int n)
{
    // 10^18 is the largest power of ten a signed 64-bit integer holds, so a higher maximum scale
    // would need a wider type here.
    static constexpr std::int64_t table[kMaxScale + 1] = {1LL,
                                                          10LL,
                                                          100LL,
                                                          1000LL,
                                                          10000LL,
                                                          100000LL,
                                                          1000000LL,
                                                          10000000LL,
                                                          100000000LL,
                                                          1000000000LL,
                                                          10000000000LL,
                                                          100000000000LL,
                                                          1000000000000LL,
                                                          10000000000000LL,
                                                          100000000000000LL,
                                                          1000000000000000LL,
                                                          10000000000000000LL,
                                                          100000000000000000LL,
                                                          1000000000000000000LL};
    // The check guards the table index, so it must stay ahead of the lookup.
    checkScale(n);
    return table[n];
}

std::int64_t checkedMul(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
        throw DecimalError("Estouro de capacidade em valor decimal");
    return r;
}

bool fits64(__int128 v)
{
    return v <= std::numeric_limits<std::int64_t>::max() && v >= std::numeric_limits<std::int64_t>::min();
}

// a / b rounded half away from zero (b > 0).
__int128 divRound128(__int128 a, __int128 b)
{
    __int128 q = a / b;
    __int128 r = a % b;
    if (r < 0)
        r = -r;
    // The sign comes from a and not from q, because q may be zero: -1 / 2 has q = 0 and must
    // become -1. Likewise 7 / 2 gives 4 and -7 / 2 gives -4.
    if (2 * r >= b)
        q += (a < 0) ? -1 : 1;
    return q;
}

std::int64_t divRound(__int128 a, __int128 b)
{
    const __int128 q = divRound128(a, b);
    // Tested after rounding, since rounding up can itself carry the quotient past the 64-bit
    // limit.
    if (!fits64(q))
        throw DecimalError("Estouro de capacidade em valor decimal");
    return static_cast<std::int64_t>(q);
}

} // namespace

std::optional<Decimal> Decimal::parse(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool neg = false;
    qsizetype i = 0;
    if (t[0] == u'-' || t[0] == u'+') {
        neg = t[0] == u'-';
        ++i;
    }
    __int128 units = 0;
    int scale = 0;
    bool seenSep = false, seenDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // isDigit also accepts digits of other scripts; the limit of 128 keeps the subtraction of
        // '0' below valid.
        if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
            if (seenSep) {
                if (scale == kMaxScale) {
                    // Zeros beyond the precision change nothing; another
                    // digit there does not fit.
                    if (c != u'0')
                        return std::nullopt;
                    continue;
                }
                ++scale;
            }
            units = units * 10 + (c.unicode() - u'0');
            // Testing after each digit stops long input before the 128-bit accumulator can
            // overflow. The bound is the positive maximum for both signs, so the text of the
            // 64-bit minimum is not accepted.
            if (units > std::numeric_limits<std::int64_t>::max())
                return std::nullopt;
        } else if ((c == u'.' || c == u',') && !seenSep) {
            // Point and comma both mean the decimal separator, and only one may appear: 1,234
            // reads as 1.234 and 1.234,5 is refused.
            seenSep = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses a lone sign or separator, while .5 and 5. pass because they contain a digit.
    if (!seenDigit)
        return std::nullopt;
    // Trailing zeros count towards the scale: 12,50 becomes 1250 units at scale 2, not 125 at
    // scale 1.
    return Decimal(static_cast<std::int64_t>(neg ? -units : units), scale);
}

Decimal Decimal::fromString(QStringView text)
{
    if (auto d = parse(text))
        return *d;
    throw DecimalError(QStringLiteral("'%1' não é um valor numérico válido").arg(text).toStdString());
}

namespace {

// The shortest decimal digits that read back as the same double: the value is
// digits * 10^(exponent - count + 1), with count the number of digits.
struct ShortestDigits {
    // For 0.025 the fields are digits 25, count 2 and exponent -2, that is 25 * 10^-3.
    __int128 digits = 0;
    int count = 0;
    int exponent = 0;
};

ShortestDigits shortestDigits(double v)
{
    // Infinity and NaN have no digits or exponent to read, so they must be turned away before the
    // text is split.
    if (!std::isfinite(v))
        throw DecimalError("Valor numérico inválido");
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string_view text(buf, std::size_t(res.ptr - buf)); // -d.ddde+XX
    const std::size_t e = text.find('e');
    ShortestDigits d;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9') {
            d.digits = d.digits * 10 + (text[i] - '0');
            ++d.count;
        }
    // from_chars does not accept a leading plus sign, so it is stepped over; a minus sign is left
    // for it to read.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), d.exponent);
    if (v < 0)
        d.digits = -d.digits;
    return d;
}

} // namespace

Decimal Decimal::fromDouble(double v, int scale)
{
    checkScale(scale);
    // Rounded once, from the shortest digits (0.1 stays 0.1, 2.675 stays
    // 2.675): rounding a longer text first would carry 0.1249996 up to 0.125
    // and then to 0.13.
    const ShortestDigits d = shortestDigits(v);
    __int128 units = d.digits;
    // The power of ten that turns the digits into units of the wanted scale. For 2.675 at scale 2
    // it is 0 - 4 + 1 + 2 = -1, so 2675 is divided by 10 and rounds to 268, or 2.68.
    int shift = d.exponent - d.count + 1 + scale;
    if (shift >= 0) {
        // A non-zero digit shifted by more than 19 places cannot fit in 64 bits; leaving early
        // also keeps the loop below within 128 bits.
        if (shift > 19)
            throw DecimalError("Estouro de capacidade em valor decimal");
        for (; shift > 0; --shift)
            units *= 10;
        if (units > std::numeric_limits<std::int64_t>::max() || units < std::numeric_limits<std::int64_t>::min())
            throw DecimalError("Estouro de capacidade em valor decimal");
        return Decimal(static_cast<std::int64_t>(units), scale);
    }
    // This exit also bounds the divisor: without it a value such as 1e-300 would overflow the loop
    // that builds it.
    if (shift < -d.count - 1)
        return Decimal(0, scale); // below half a unit of the last place
    __int128 divisor = 1;
    for (; shift < 0; ++shift)
        divisor *= 10;
    return Decimal(divRound(units, divisor), scale);
}

Decimal Decimal::fromDouble(double v)
{
    const ShortestDigits d = shortestDigits(v);
    // For 123.45 there are 3 integer digits and 2 natural decimals, so the scale is min(2, 18 - 3)
    // = 2. Holding the total to 18 digits leaves room in 64 bits; with more integer digits than
    // that the scale drops to 0.
    const int intDigits = std::max(0, d.exponent + 1);
    const int natural = std::max(0, d.count - 1 - d.exponent);
    // As many decimals as the digits hold, as far as 64 bits and the
    // precision allow.
    return fromDouble(v, std::clamp(std::min(natural, 18 - intDigits), 0, kMaxScale));
}

Decimal Decimal::rescaled(int scale) const
{
    checkScale(scale);
    if (scale == m_scale)
        return *this;
    // Widening is exact or throws; narrowing rounds, so 2.675 at scale 2 becomes 2.68.
    if (scale > m_scale)
        return Decimal(checkedMul(m_units, pow10(scale - m_scale)), scale);
    return Decimal(divRound(m_units, pow10(m_scale - scale)), scale);
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    // Stops at scale 0, so 12.500 becomes 12.5 but 100 keeps its zeros. Zero ends at scale 0.
    while (d.m_scale > 0 && d.m_units % 10 == 0) {
        d.m_units /= 10;
        --d.m_scale;
    }
    return d;
}

double Decimal::toDouble() const { return static_cast<double>(m_units) / static_cast<double>(pow10(m_scale)); }

// Integer division drops the fraction towards zero: -2.75 gives -2, whereas rescaled(0) gives -3.
std::int64_t Decimal::toInt64() const { return m_units / pow10(m_scale); }

QString Decimal::toString() const { return toString(u'.', m_scale); }

QString Decimal::toString(QChar decimalSep, int decimals, QChar thousandsSep) const
{
    const Decimal d = rescaled(decimals);
    // The sign is read after rounding, so -0.004 with two decimals prints as 0.00 without a minus.
    const bool neg = d.m_units < 0;
    // Magnitude as unsigned so that the minimum value prints too.
    unsigned long long mag =
        neg ? 0ULL - static_cast<unsigned long long>(d.m_units) : static_cast<unsigned long long>(d.m_units);
    QString digits = QString::number(mag);
    // Pads so that at least one integer digit remains: 5 units with 2 decimals become 005, which
    // splits into 0 and 05.
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, u'0') + digits;
    QString intPart = digits.left(digits.size() - decimals);
    const QString frac = digits.right(decimals);
    if (!thousandsSep.isNull()) {
        // Works from the right so earlier insertions do not move later positions; p > 0 avoids a
        // separator before the first digit.
        for (qsizetype p = intPart.size() - 3; p > 0; p -= 3)
            intPart.insert(p, thousandsSep);
    }
    QString out;
    if (neg && mag != 0)
        out += u'-';
    out += intPart;
    if (decimals > 0) {
        out += decimalSep;
        out += frac;
    }
    return out;
}

Decimal Decimal::operator+(const Decimal &o) const
{
    int s = std::max(m_scale, o.m_scale);
    __int128 v =
        static_cast<__int128>(m_units) * pow10(s - m_scale) + static_cast<__int128>(o.m_units) * pow10(s - o.m_scale);
    // A long tail of decimals (a double's digits) gives way, down to the
    // other operand's scale, before the sum overflows; nothing else is cut.
    const int floor = std::min(m_scale, o.m_scale);
    // For 10 at scale 0 plus 0.1 at scale 18, the sum of 1.01 * 10^19 units is too large; dropping
    // one decimal gives 10.1 at scale 17.
    while (s > floor && !fits64(v)) {
        v = divRound128(v, 10);
        --s;
    }
    if (!fits64(v))
        throw DecimalError("Estouro de capacidade em valor decimal");
    return Decimal(static_cast<std::int64_t>(v), s);
}

Decimal Decimal::operator-() const
{
    // The 64-bit minimum has no positive counterpart. Subtraction negates its right operand, so it
    // meets this limit too.
    if (m_units == std::numeric_limits<std::int64_t>::min())
        throw DecimalError("Estouro de capacidade em valor decimal");
    return Decimal(-m_units, m_scale);
}

Decimal Decimal::operator-(const Decimal &o) const { return *this + (-o); }

Decimal Decimal::operator*(const Decimal &o) const
{
    const __int128 p = static_cast<__int128>(m_units) * o.m_units;
    // Scales add up: 1.5 * 0.25 is 15 * 25 = 375 units at scale 3, or 0.375.
    int s = m_scale + o.m_scale;
    __int128 v = p;
    // Keep the result inside 64 bits by giving up decimals beyond 18.
    while (s > kMaxScale) {
        v = divRound128(v, 10);
        --s;
    }
    // Unlike addition, a product already at scale 18 or less gives up no further decimals to fit;
    // it throws.
    if (!fits64(v))
        throw DecimalError("Estouro de capacidade em valor decimal");
    return Decimal(static_cast<std::int64_t>(v), s);
}

Decimal Decimal::divided(const Decimal &by, int scale) const
{
    if (by.m_units == 0)
        throw DecimalError("Divisão por zero");
    checkScale(scale);
    checkScale(m_scale);
    checkScale(by.m_scale);
    // (a / 10^sa) / (b / 10^sb) = a * 10^(sb - sa + scale) / b / 10^scale
    __int128 num = m_units;
    __int128 den = by.m_units;
    // For 2 / 3 at scale 2 the shift is 2, so 200 / 3 rounds to 67, or 0.67. A negative shift
    // enlarges the divisor instead, so no digits are lost before the single rounding.
    int shift = by.m_scale - m_scale + scale;
    for (; shift > 0; --shift)
        num *= 10;
    for (; shift < 0; ++shift)
        den *= 10;
    // divRound needs a positive divisor; changing both signs leaves the quotient as it was.
    if (den < 0) {
        den = -den;
        num = -num;
    }
    return Decimal(divRound(num, den), scale);
}

int Decimal::compare(const Decimal &o) const
{
    // Comparing at the larger scale makes 1.5 equal to 1.50. The scaled units fit in 128 bits, so
    // values whose difference would overflow still compare.
    const int s = std::max(m_scale, o.m_scale);
    const __int128 a = static_cast<__int128>(m_units) * pow10(s - m_scale);
    const __int128 b = static_cast<__int128>(o.m_units) * pow10(s - o.m_scale);
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace orb
