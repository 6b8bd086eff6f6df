#include "components/TEvCriptografa.h"

#include "components/EvText.h"
#include "platform/base/Value.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <algorithm>

namespace orb {

namespace {

QString &configuredKey()
{
    static QString key = TEvCriptografa::BuiltInDefaultKey();
    return key;
}

QString reversed(QString s)
{
    std::reverse(s.begin(), s.end());
    return s;
}

const char kHexDigits[] = "0123456789ABCDEF";

int hexDigitValue(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    for (int i = 0; i < 16; ++i)
        if (u == char16_t(kHexDigits[i]))
            return i;
    return -1;
}

// The 128 form reads its pairs as integers; anything but one or two hex
// digits is a conversion error, as it always was.
int parseHexPair(const QString &pair)
{
    bool ok = !pair.isEmpty();
    int v = 0;
    for (QChar c : pair) {
        const int d = hexDigitValue(c);
        if (d < 0)
            ok = false;
        v = v * 16 + d;
    }
    if (!ok)
        throw ConversionError(QStringLiteral("'$%1' is not a valid integer value").arg(pair).toStdString());
    return v;
}

QString hexAtLeast2(int v) { return QString::number(v, 16).toUpper().rightJustified(2, u'0'); }

} // namespace

TEvCriptografa::TEvCriptografa(QObject *parent) : TEvCriptografa(DefaultKey(), parent) {}

TEvCriptografa::TEvCriptografa(const QString &key, QObject *parent) : QObject(parent), FKey(key) {}

QString TEvCriptografa::BuiltInDefaultKey() { return QStringLiteral("@#%&"); }

QString TEvCriptografa::DefaultKey() { return configuredKey(); }

void TEvCriptografa::SetDefaultKey(const QString &key) { configuredKey() = key; }

void TEvCriptografa::setKey(const QString &value)
{
    if (value == FKey)
        return;
    FKey = value;
    FText.clear();
    FCriptoBin.clear();
    FCriptoHex.clear();
}

void TEvCriptografa::setText(const QString &value)
{
    if (value == FText)
        return;
    FText = value;
    FCriptoBin = TextToCriptoBin(FText);
    FCriptoHex = TextToCriptoHex(FText);
}

void TEvCriptografa::setCriptoBin(const QString &value)
{
    if (value == FCriptoBin)
        return;
    FCriptoBin = value;
    FText = CriptoBinToText(FCriptoBin);
    FCriptoHex = TextToCriptoHex(FText);
}

void TEvCriptografa::setCriptoHex(const QString &value)
{
    if (value == FCriptoHex)
        return;
    FCriptoHex = value;
    FText = CriptoHexToText(FCriptoHex);
    FCriptoBin = TextToCriptoBin(FText);
}

// Position p (from 1) takes key character (p mod L) + 1, so the first position
// uses the second key character; the XOR mask is 8 bits wide and leaves the
// high byte of a character as it is.
void TEvCriptografa::XorWithKey(QString &s) const
{
    if (s.isEmpty())
        return;
    const qsizetype L = FKey.size();
    if (L == 0)
        throw CriptoKeyError("Chave de criptografia vazia");
    for (qsizetype p = 1; p <= s.size(); ++p) {
        const unsigned k = FKey.at(p % L).unicode() & 0xFFu;
        const unsigned m = (k + unsigned(p % 256)) % 256;
        s[p - 1] = QChar(char16_t(s.at(p - 1).unicode() ^ m));
    }
}

QString TEvCriptografa::TextToCriptoBin(const QString &SText) const
{
    QString s = reversed(SText);
    XorWithKey(s);
    return s;
}

QString TEvCriptografa::CriptoBinToText(const QString &SText) const
{
    QString s = SText;
    XorWithKey(s);
    return reversed(s);
}

QString TEvCriptografa::TextToCriptoHex(const QString &SText) const
{
    const QString bin = TextToCriptoBin(SText);
    QString out;
    out.reserve(bin.size() * 2);
    for (QChar c : bin) {
        const unsigned b = c.unicode() & 0xFFu;
        out += QLatin1Char(kHexDigits[b >> 4]);
        out += QLatin1Char(kHexDigits[b & 0xF]);
    }
    return out;
}

QString TEvCriptografa::CriptoHexToText(const QString &SText) const
{
    // Digits are not checked: a stray character counts as -1.
    QString bin;
    bin.reserve(SText.size() / 2);
    for (qsizetype i = 0; i + 1 < SText.size(); i += 2) {
        const int v = 16 * hexDigitValue(SText.at(i)) + hexDigitValue(SText.at(i + 1));
        bin += QChar(char16_t(v & 0xFF));
    }
    return CriptoBinToText(bin);
}

QString TEvCriptografa::TextToCripto128(const QString &SText) const
{
    // A handler run by processEvents may change the key; this call keeps its own.
    const QString key = FKey;
    if (IsBlank(SText) || IsBlank(key))
        return QString();
    int a = int(QRandomGenerator::global()->bounded(256));
    QString out = hexAtLeast2(a);
    const qsizetype L = key.size();
    qsizetype k = 0;
    for (QChar c : SText) {
        // Long texts must not freeze the window.
        QCoreApplication::processEvents();
        k = k < L ? k + 1 : 1;
        a = ((a + int(c.unicode())) % 255) ^ int(key.at(k - 1).unicode());
        out += hexAtLeast2(a);
    }
    return out;
}

QString TEvCriptografa::Cripto128ToText(const QString &SText) const
{
    if (IsBlank(SText) || IsBlank(FKey))
        return QString();
    const qsizetype L = FKey.size();
    int a = parseHexPair(SText.mid(0, 2));
    QString out;
    qsizetype pos = 2;
    qsizetype k = 0;
    // The first pair is read even when the text ends after the start value.
    do {
        const int v = parseHexPair(SText.mid(pos, 2));
        k = k < L ? k + 1 : 1;
        const int e = v ^ int(FKey.at(k - 1).unicode());
        out += QChar(char16_t(e > a ? e - a : e - a + 255));
        a = v;
        pos += 2;
    } while (SText.size() > pos + 1);
    return out;
}

} // namespace orb
