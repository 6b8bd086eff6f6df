#include "platform/report/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace orb::report {

namespace {

constexpr double kAllowance = 0.5; // units, what a box forgives a text
// An answer this near the edge is left to the shaping: the sums are of the
// same advances, but rounded differently.
constexpr double kDoubt = 0.5;

// Kerning, ligatures and contextual forms move a shaped width off the sum of
// its characters' advances; in Latin text by far less than this (and kerning
// only ever narrows it).
bool surelyFits(double unshaped, double width) { return unshaped >= 0 && unshaped * 1.02 + 1 <= width; }

constexpr int kLayoutFlags = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextWordWrap;

} // namespace

TextMeasure::TextMeasure(const QFont &font) : m_metrics(font), m_primary(QRawFont::fromFont(font))
{
    m_space = m_metrics.horizontalAdvance(QLatin1Char(' '));
}

const TextMeasure::Char &TextMeasure::info(QChar c)
{
    static const Char outside{};
    const char16_t u = c.unicode();
    if (u >= m_chars.size())
        return outside;
    Char &i = m_chars[u];
    if (i.known)
        return i;
    i.known = true;
    // Controls, the no-break and the soft hyphen lay out in ways of their own.
    i.usable = u >= 0x20 && !(u >= 0x7F && u <= 0xA0) && u != 0xAD && m_primary.supportsCharacter(c);
    if (!i.usable)
        return i;
    i.advance = float(m_metrics.horizontalAdvance(c));
    i.overhang = float(std::max(0.0, -m_metrics.rightBearing(c)));
    // Letters, digits and these stops never open a line break beside
    // letters or digits; hyphens, slashes, brackets and the like may.
    i.inWord = c.isLetter() || (u >= u'0' && u <= u'9') || u == u'.' || u == u',' || u == u':' || u == u';';
    return i;
}

double TextMeasure::unshaped(QStringView text)
{
    double w = 0;
    for (const QChar c : text) {
        const Char &i = info(c);
        if (!i.usable)
            return -1;
        w += i.advance;
    }
    return w;
}

double TextMeasure::pairKerning(QChar a, QChar b)
{
    const quint32 key = (quint32(a.unicode()) << 16) | b.unicode();
    auto it = m_pairs.constFind(key);
    if (it == m_pairs.constEnd())
        it = m_pairs.insert(key, m_metrics.horizontalAdvance(QString(a) + b) - info(a).advance - info(b).advance);
    return *it;
}

// Latin text kerns in pairs; an f may join the next letters in a ligature,
// so a word with one is shaped whole.
double TextMeasure::wordWidth(QStringView word)
{
    if (!word.contains(u'f')) {
        double w = info(word[0]).advance;
        for (qsizetype i = 1; i < word.size(); ++i)
            w += info(word[i]).advance + pairKerning(word[i - 1], word[i]);
        return w;
    }
    const QString key = word.toString();
    auto it = m_words.constFind(key);
    if (it == m_words.constEnd())
        it = m_words.insert(key, m_metrics.horizontalAdvance(key));
    return *it;
}

double TextMeasure::linesHeight(int lines, int flags)
{
    const qint64 key = (qint64(lines) << 32) | quint32(flags);
    auto it = m_heights.constFind(key);
    if (it == m_heights.constEnd()) {
        QString sample = QStringLiteral("X");
        for (int i = 1; i < lines; ++i)
            sample += QStringLiteral("\nX");
        it = m_heights.insert(key, m_metrics.boundingRect(QRectF(0, 0, 1e6, 1e9), flags, sample).height());
    }
    return *it;
}

// Words and the spaces between them as the shaped line measures them: a
// pair's kerning goes to the glyph before it, so a word followed by a space
// carries its last letter's kerning with that space, and a run of spaces the
// kerning of its last space with the next word's first letter.
template <class F> bool TextMeasure::words(QStringView text, bool breaking, F &&each)
{
    if (!info(QLatin1Char(' ')).usable)
        return false;
    const double betweenSpaces = pairKerning(QLatin1Char(' '), QLatin1Char(' '));
    const int n = int(text.size());
    int spaces = 0;
    for (int p = 0; p < n;) {
        if (text[p] == u' ') {
            ++spaces;
            ++p;
            continue;
        }
        int e = p;
        while (e < n && text[e] != u' ')
            ++e;
        const QStringView word = text.mid(p, e - p);
        // Only words a line breaks at their spaces alone, or after a hyphen
        // between letters, as in "COTA-PARTE".
        const bool dash = word.size() == 1 && word[0] == u'-';
        double gap = spaces > 0
                         ? spaces * m_space + (spaces - 1) * betweenSpaces + pairKerning(QLatin1Char(' '), word.front())
                         : 0;
        qsizetype start = 0;
        for (qsizetype q = 0; q < word.size(); ++q) {
            const Char &i = info(word[q]);
            const bool hyphen = breaking && word[q] == u'-' && q > 0 && q + 1 < word.size() && word[q - 1].isLetter()
                                && word[q + 1].isLetter();
            if (!i.usable || (breaking && !i.inWord && !dash && !hyphen))
                return false;
            if (hyphen) {
                each(gap, wordWidth(word.mid(start, q + 1 - start)) + pairKerning(word[q], word[q + 1]),
                     double(i.overhang));
                gap = 0;
                start = q + 1;
            }
        }
        const QStringView piece = word.mid(start);
        each(gap, wordWidth(piece) + (e < n ? pairKerning(piece.back(), QLatin1Char(' ')) : 0),
             double(info(piece.back()).overhang));
        spaces = 0;
        p = e;
    }
    if (spaces > 0)
        each(spaces * m_space + (spaces - 1) * betweenSpaces, 0.0, 0.0);
    return true;
}

bool TextMeasure::fitsOneLine(const QString &text, double width)
{
    if (surelyFits(unshaped(text), width))
        return true;
    double total = 0;
    if (words(text, false, [&](double gap, double w, double) { total += gap + w; })
        && std::abs(total - width - kAllowance) > kDoubt)
        return total <= width + kAllowance;
    return m_metrics.horizontalAdvance(text) <= width + kAllowance;
}

// The greedy word wrap of the text layout: a word goes on the line while the
// line with the spaces before it, the word and the word's overhang is no
// wider than the box; a line's first word always goes, and the spaces where
// a line breaks hang past its end. Only a text each of whose lines is
// decided away from the edge.
std::optional<TextMeasure::Lines> TextMeasure::wrappedByWords(QStringView text, double width)
{
    Lines r{0, 1};
    double line = 0;    // the line's words and inner spaces
    double lineEnd = 0; // ... with its last glyph's overhang
    bool lineHasWord = false, doubt = false;
    const bool simple = words(text, true, [&](double gap, double w, double overhang) {
        if (w == 0)
            return; // spaces at the end
        const double reach = line + gap + w + overhang;
        if (std::abs(reach - width) <= kDoubt || (!lineHasWord && reach > width))
            doubt = true; // at the edge, or a word wider than the box
        if (lineHasWord && reach > width) {
            r.widest = std::max(r.widest, lineEnd);
            ++r.count;
            line = w;
            doubt = doubt || w + overhang >= width - kDoubt;
        } else {
            line += gap + w;
        }
        lineEnd = line + overhang;
        lineHasWord = true;
    });
    if (!simple || doubt || !lineHasWord)
        return std::nullopt;
    r.widest = std::max(r.widest, lineEnd);
    return r;
}

QSizeF TextMeasure::wrapped(const QString &text, double width, int flags)
{
    if ((flags & ~kLayoutFlags) == 0 && (flags & Qt::TextWordWrap)) {
        // Each line the text breaks itself wraps on its own.
        Lines all{0, 0};
        bool simple = true;
        for (const QStringView p : QStringView(text).split(u'\n')) {
            const double u = unshaped(p);
            if (p.isEmpty() || surelyFits(u, width)) {
                all.widest = std::max(all.widest, std::max(u, 0.0));
                ++all.count;
            } else if (const std::optional<Lines> l = wrappedByWords(p, width)) {
                all.widest = std::max(all.widest, l->widest);
                all.count += l->count;
            } else {
                simple = false;
                break;
            }
        }
        if (simple)
            return QSizeF(all.widest, linesHeight(all.count, flags));
    }
    // Headings and labels come back on every page.
    const Shaped key{text, width, flags};
    auto it = m_shaped.constFind(key);
    if (it == m_shaped.constEnd())
        it = m_shaped.insert(key, m_metrics.boundingRect(QRectF(0, 0, width, 1e9), flags, text).size());
    return *it;
}

} // namespace orb::report
