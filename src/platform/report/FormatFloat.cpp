#include "platform/report/FormatFloat.h"

#include "platform/base/Value.h"

#include <QList>
#include <cmath>
#include <memory>
#include <vector>

namespace orb {
namespace {

constexpr QChar kDecimalSep = u',';
constexpr QChar kThousandsSep = u'.';

// A magnitude as its significant digits and the count of them that stand
// before the point (may be negative or larger than the digit count).
struct Digits {
    QString digits; // no leading zeros; empty for zero
    int intLen = 0;
};

// What one section asks for.
struct Section {
    QStringView text;
    int intPlaceholders = 0; // digit placeholders before the point
    int minInt = 0;          // from the first '0' before the point
    int maxDec = 0;          // placeholders after the point
    int minDec = 0;          // up to the last '0' after the point
    bool thousands = false;
    bool hasPoint = false;
};

QList<QStringView> splitSections(QStringView mask)
{
    QList<QStringView> out;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';' && out.size() < 2) {
            out.append(mask.mid(start, i - start));
            start = i + 1;
        }
    }
    out.append(mask.mid(start));
    return out;
}

Section scanSection(QStringView text)
{
    Section s;
    s.text = text;
    bool zeroSeen = false;
    int decPos = 0;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (s.hasPoint) {
                ++decPos;
                s.maxDec = decPos;
                if (c == u'0')
                    s.minDec = decPos;
            } else {
                ++s.intPlaceholders;
                if (c == u'0')
                    zeroSeen = true;
                if (zeroSeen)
                    ++s.minInt;
            }
        } else if (c == u'.') {
            s.hasPoint = true;
        } else if (c == u',' && !s.hasPoint) {
            s.thousands = true;
        }
    }
    return s;
}

// Rounds to the given number of decimals, half away from zero.
Digits roundTo(Digits d, int decimals)
{
    const int keep = d.intLen + decimals;
    if (keep >= d.digits.size())
        return d;
    if (keep < 0)
        return {};
    const bool up = d.digits[keep] >= u'5';
    QString kept = d.digits.left(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (kept[i] == u'9') {
                kept[i] = u'0';
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(u'1');
            ++d.intLen;
        }
    }
    // Normal form: no leading zeros.
    qsizetype lead = 0;
    while (lead < kept.size() && kept[lead] == u'0')
        ++lead;
    if (lead == kept.size())
        return {};
    d.digits = kept.mid(lead);
    d.intLen -= int(lead);
    return d;
}

Digits digitsOf(const Decimal &v)
{
    const std::int64_t u = v.units();
    const unsigned long long mag =
        u < 0 ? 0ULL - static_cast<unsigned long long>(u) : static_cast<unsigned long long>(u);
    if (mag == 0)
        return {};
    Digits d;
    d.digits = QString::number(mag);
    d.intLen = int(d.digits.size()) - v.scale();
    return roundTo(d, 1000); // strips nothing, normalises leading zeros
}

Digits digitsOf(double v)
{
    v = std::fabs(v);
    if (v == 0.0)
        return {};
    // "d.dddddddddddddde+XX": fifteen significant digits.
    const QString e = QString::number(v, 'e', 14);
    const qsizetype ePos = e.indexOf(u'e');
    Digits d;
    d.digits = e.left(ePos).remove(u'.');
    d.intLen = e.mid(ePos + 1).toInt() + 1;
    while (d.digits.endsWith(u'0'))
        d.digits.chop(1);
    return d;
}

QString apply(const Section &s, const Digits &rounded, bool minus)
{
    // Integer digits, padded to the minimum count.
    QString intDigits = rounded.intLen > 0 ? rounded.digits.left(rounded.intLen) : QString();
    if (intDigits.size() < rounded.intLen)
        intDigits += QString(rounded.intLen - intDigits.size(), u'0');
    if (intDigits.size() < s.minInt)
        intDigits.prepend(QString(s.minInt - intDigits.size(), u'0'));
    // Decimal digits: all the placeholders, then optional trailing zeros off.
    QString frac;
    for (int i = 0; i < s.maxDec; ++i) {
        const int pos = rounded.intLen + i; // index into digits
        frac += (pos >= 0 && pos < rounded.digits.size()) ? rounded.digits[pos] : u'0';
    }
    while (frac.size() > s.minDec && frac.endsWith(u'0'))
        frac.chop(1);

    const int n = int(intDigits.size());
    QString out;
    out.reserve(s.text.size() + n + n / 3 + frac.size() + 2);
    if (minus)
        out += u'-';
    auto emitDigit = [&](int q) { // q: position counted from the point, 1 = units
        out += intDigits[n - q];
        if (s.thousands && q > 1 && (q - 1) % 3 == 0)
            out += kThousandsSep;
    };
    auto emitLeading = [&](int fromPos) { // every digit at fromPos and above
        for (int q = n; q >= fromPos; --q)
            emitDigit(q);
    };

    int intIndex = 0; // integer placeholders passed
    int decIndex = 0;
    bool afterPoint = false;
    QChar quote;
    for (const QChar c : s.text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                if (decIndex < frac.size())
                    out += frac[decIndex];
                ++decIndex;
            } else {
                const int pos = s.intPlaceholders - intIndex;
                if (intIndex == 0)
                    emitLeading(pos); // the digits beyond the mask go in front
                else if (n >= pos)
                    emitDigit(pos);
                ++intIndex;
            }
        } else if (c == u'.') {
            if (!afterPoint) {
                if (s.intPlaceholders == 0) // ".00": the integer digits go here
                    emitLeading(1);
                if (!frac.isEmpty())
                    out += kDecimalSep;
                afterPoint = true;
            }
        } else if (c != u',') { // ',' only marks thousands
            out += c;
        }
    }
    return out;
}

// A mask's sections scanned once: a report formats every amount of a
// 200-page month with the same few masks.
struct Mask {
    QString text;
    QList<Section> sections; // views into text
    bool blank = false;
};

const Mask &scanned(QStringView mask)
{
    thread_local std::vector<std::unique_ptr<Mask>> recent;
    for (const auto &m : recent)
        if (m->text == mask)
            return *m;
    auto m = std::make_unique<Mask>();
    m->text = mask.toString();
    m->blank = m->text.trimmed().isEmpty();
    for (const QStringView section : splitSections(m->text))
        m->sections.append(scanSection(section));
    if (recent.size() >= 16)
        recent.erase(recent.begin());
    recent.push_back(std::move(m));
    return *recent.back();
}

QString format(QStringView mask, const Digits &magnitude, bool negative, const QString &general)
{
    const Mask &m = scanned(mask);
    if (m.blank)
        return general;
    const QList<Section> &sections = m.sections;
    auto hasSection = [&](int i) { return sections.size() > i && !sections[i].text.isEmpty(); };

    const int which = negative && hasSection(1) ? 1 : 0;
    const Section &s = sections[which];
    Digits rounded = roundTo(magnitude, s.maxDec);
    if (rounded.digits.isEmpty()) {
        // Zero, or rounded to zero: the zero section, else the positive one.
        return apply(sections[hasSection(2) ? 2 : 0], {}, false);
    }
    return apply(s, rounded, negative && which == 0);
}

} // namespace

QString formatFloat(QStringView mask, const Decimal &value)
{
    QString general;
    if (mask.trimmed().isEmpty()) {
        const Decimal n = value.normalized();
        general = n.toString(kDecimalSep, n.scale());
    }
    return format(mask, digitsOf(value), value.isNegative(), general);
}

QString formatFloat(QStringView mask, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return format(mask, digitsOf(value), value < 0, mask.trimmed().isEmpty() ? br::formatDouble(value) : QString());
}

QString formatFloat(QStringView mask, std::int64_t value) { return formatFloat(mask, Decimal(value, 0)); }

} // namespace orb
