#pragma once
// Reversible text scrambler for values other modules of the family store
// (user codes and rights). Not a cipher: its arithmetic is fixed so that
// stored values stay readable.

#include <QObject>
#include <QString>
#include <stdexcept>

namespace orb {

// Raised by the Bin and Hex forms when a non-empty text meets an empty key.
class CriptoKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TEvCriptografa : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Key READ Key WRITE setKey)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString CriptoBin READ CriptoBin WRITE setCriptoBin)
    Q_PROPERTY(QString CriptoHex READ CriptoHex WRITE setCriptoHex)

public:
    // Starts with DefaultKey().
    explicit TEvCriptografa(QObject *parent = nullptr);
    explicit TEvCriptografa(const QString &key, QObject *parent = nullptr);

    // The key shared by every module that reads the same stored values. It is
    // a setting: the built-in value is only its default, and start-up hands the
    // configured value to SetDefaultKey before any scrambler is made.
    static QString DefaultKey();
    static void SetDefaultKey(const QString &key);
    static QString BuiltInDefaultKey();

    QString Key() const { return FKey; }
    QString Text() const { return FText; }
    QString CriptoBin() const { return FCriptoBin; }
    QString CriptoHex() const { return FCriptoHex; }

    // A write of the current value does nothing. A new key empties the other
    // three; a new Text, CriptoBin or CriptoHex brings the other two in step.
    // If the conversion raises, the written property keeps its new value and
    // the other two their old ones.
    void setKey(const QString &value);
    void setText(const QString &value);
    void setCriptoBin(const QString &value);
    void setCriptoHex(const QString &value);

    QString TextToCriptoBin(const QString &SText) const;
    QString CriptoBinToText(const QString &SText) const;
    // Keeps only the low byte of each character.
    QString TextToCriptoHex(const QString &SText) const;
    QString CriptoHexToText(const QString &SText) const;
    // Random start, so each call gives another result; an empty result for a
    // blank text or key. Decoding raises ConversionError on a malformed text.
    QString TextToCripto128(const QString &SText) const;
    QString Cripto128ToText(const QString &SText) const;

private:
    void XorWithKey(QString &s) const;

    QString FKey;
    QString FText;
    QString FCriptoBin;
    QString FCriptoHex;
};

} // namespace orb
