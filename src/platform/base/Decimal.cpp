#include "platform/base/Decimal.h"

#include <cmath>
#include <limits>

namespace orb {

namespace {

constexpr int kMaxScale = 18;

std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

std::int64_t checkedMul(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
        throw DecimalError("Estouro de capacidade em valor decimal");
    return r;
}

std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw DecimalError("Estouro de capacidade em valor decimal");
    return r;
}

// a / b rounded half away from zero (b > 0).
std::int64_t divRound(__int128 a, __int128 b)
{
    __int128 q = a / b;
    __int128 r = a % b;
    if (r < 0)
        r = -r;
    if (2 * r >= b)
        q += (a < 0) ? -1 : 1;
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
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
        if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
            if (seenSep) {
                if (scale == kMaxScale)
                    continue; // digits beyond the precision are dropped
                ++scale;
            }
            units = units * 10 + (c.unicode() - u'0');
            if (units > std::numeric_limits<std::int64_t>::max())
                return std::nullopt;
        } else if ((c == u'.' || c == u',') && !seenSep) {
            seenSep = true;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    return Decimal(static_cast<std::int64_t>(neg ? -units : units), scale);
}

Decimal Decimal::fromString(QStringView text)
{
    if (auto d = parse(text))
        return *d;
    throw DecimalError(QStringLiteral("'%1' não é um valor numérico válido").arg(text).toStdString());
}

Decimal Decimal::fromDouble(double v, int scale)
{
    if (!std::isfinite(v))
        throw DecimalError("Valor numérico inválido");
    // Go through the shortest decimal text of the double so that 0.1 stays 0.1.
    const QString s = QString::number(v, 'f', std::min(kMaxScale, scale + 3));
    return fromString(s).rescaled(scale);
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    if (scale > m_scale)
        return Decimal(checkedMul(m_units, pow10(scale - m_scale)), scale);
    return Decimal(divRound(m_units, pow10(m_scale - scale)), scale);
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    while (d.m_scale > 0 && d.m_units % 10 == 0) {
        d.m_units /= 10;
        --d.m_scale;
    }
    return d;
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_units) / static_cast<double>(pow10(m_scale));
}

std::int64_t Decimal::toInt64() const
{
    return m_units / pow10(m_scale);
}

QString Decimal::toString() const
{
    return toString(u'.', m_scale);
}

QString Decimal::toString(QChar decimalSep, int decimals, QChar thousandsSep) const
{
    const Decimal d = rescaled(decimals);
    const bool neg = d.m_units < 0;
    // Magnitude as unsigned so that the minimum value prints too.
    unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(d.m_units)
                                 : static_cast<unsigned long long>(d.m_units);
    QString digits = QString::number(mag);
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, u'0') + digits;
    QString intPart = digits.left(digits.size() - decimals);
    const QString frac = digits.right(decimals);
    if (!thousandsSep.isNull()) {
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
    const int s = std::max(m_scale, o.m_scale);
    return Decimal(checkedAdd(rescaled(s).m_units, o.rescaled(s).m_units), s);
}

Decimal Decimal::operator-(const Decimal &o) const
{
    return *this + (-o);
}

Decimal Decimal::operator*(const Decimal &o) const
{
    const __int128 p = static_cast<__int128>(m_units) * o.m_units;
    int s = m_scale + o.m_scale;
    __int128 v = p;
    // Keep the result inside 64 bits by giving up decimals beyond 18.
    while (s > kMaxScale) {
        v = divRound(v, 10);
        --s;
    }
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw DecimalError("Estouro de capacidade em valor decimal");
    return Decimal(static_cast<std::int64_t>(v), s);
}

Decimal Decimal::divided(const Decimal &by, int scale) const
{
    if (by.m_units == 0)
        throw DecimalError("Divisão por zero");
    // (a / 10^sa) / (b / 10^sb) = a * 10^(sb - sa + scale) / b / 10^scale
    __int128 num = m_units;
    __int128 den = by.m_units;
    int shift = by.m_scale - m_scale + scale;
    for (; shift > 0; --shift)
        num *= 10;
    for (; shift < 0; ++shift)
        den *= 10;
    if (den < 0) {
        den = -den;
        num = -num;
    }
    return Decimal(divRound(num, den), scale);
}

int Decimal::compare(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    const __int128 a = static_cast<__int128>(m_units) * pow10(s - m_scale);
    const __int128 b = static_cast<__int128>(o.m_units) * pow10(s - o.m_scale);
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace orb
