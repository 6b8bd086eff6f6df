#pragma once
// How wide and how tall a report's texts print, as QFontMetricsF measures
// them, with far less shaping: a 200-page month holds tens of thousands of
// texts, and shaping each one was most of its layout. A text is summed from
// its characters' advances and the kerning of each pair of them (measured
// once), and wrapped word by word as the text layout wraps; only a text whose
// answer lies at its box's edge, or that holds a character or a break this
// cannot reason about, is shaped whole.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace orb::report {

class TextMeasure {
public:
    explicit TextMeasure(const QFont &font);

    const QFontMetricsF &metrics() const { return m_metrics; }

    // Whether a text without line breaks fits in the width (with the
    // engine's half-unit allowance), as horizontalAdvance would say.
    bool fitsOneLine(const QString &text, double width);

    // What boundingRect(QRectF(0, 0, width, huge), flags, text) gives: the
    // widest line and the height of the lines, wrapped at word boundaries.
    QSizeF wrapped(const QString &text, double width, int flags);

    // The height of lines of text drawn with these flags.
    double linesHeight(int lines, int flags);

private:
    struct Char {
        float advance = 0;
        float overhang = 0; // how far the glyph reaches past its advance
        bool known = false;
        bool usable = false; // of the font itself, and simple to lay out
        bool inWord = false; // never breaks a line beside a letter
    };
    const Char &info(QChar c);
    double unshaped(QStringView text); // -1 when a character is not usable
    double pairKerning(QChar a, QChar b);
    double wordWidth(QStringView word);
    struct Lines {
        double widest;
        int count;
    };
    template <class F> bool words(QStringView text, bool breaking, F &&each);
    std::optional<Lines> wrappedByWords(QStringView text, double width);

    QFontMetricsF m_metrics;
    QRawFont m_primary;
    double m_space = 0;
    std::array<Char, 0x250> m_chars; // Latin, with every Portuguese letter
    QHash<quint32, double> m_pairs;
    QHash<QString, double> m_words;  // shaped whole
    QHash<qint64, double> m_heights; // by lines and flags
    struct Shaped {
        QString text;
        double width;
        int flags;
        bool operator==(const Shaped &o) const { return width == o.width && flags == o.flags && text == o.text; }
        friend size_t qHash(const Shaped &k, size_t seed = 0) { return qHashMulti(seed, k.text, k.width, k.flags); }
    };
    QHash<Shaped, QSizeF> m_shaped;
};

} // namespace orb::report
