#include "components/TEvCheckCNPJ.h"

#include "components/EvText.h"

#include <QRegularExpression>

namespace orb {

namespace {

QString cleaned(const QString &s)
{
    static const QRegularExpression separators(QStringLiteral("[./-]"));
    return TrimBlanks(s).remove(separators);
}

bool zerosOnly(const QString &s)
{
    static const QRegularExpression zeros(QStringLiteral("^[0]+$"));
    return zeros.match(s).hasMatch();
}

// Each character counts as its code minus 48 (letters 17..42); weights 2..9
// from the right, repeating for bases longer than twelve characters.
int checkDigit(QStringView s)
{
    qint64 sum = 0;
    int w = 0;
    for (qsizetype i = s.size() - 1; i >= 0; --i, ++w)
        sum += (2 + w % 8) * (qint64(s[i].unicode()) - 48);
    const int r = int(sum % 11);
    return r < 2 ? 0 : 11 - r;
}

} // namespace

TEvCheckCNPJ::TEvCheckCNPJ(QObject *parent) : TEvCheckBase(parent) { Recompute(); }

std::optional<QString> TEvCheckCNPJ::CheckDigits(const QString &BaseCNPJ)
{
    static const QRegularExpression base(QStringLiteral("[A-Z\\d]{12}"));
    const QString b = cleaned(BaseCNPJ);
    if (!base.match(b).hasMatch() || zerosOnly(b))
        return std::nullopt;
    const int dv1 = checkDigit(b);
    const int dv2 = checkDigit(QString(b + QChar(u'0' + dv1)));
    return QString::number(dv1) + QString::number(dv2);
}

QString TEvCheckCNPJ::CalculaDV(const QString &BaseCNPJ) const
{
    const std::optional<QString> dv = CheckDigits(BaseCNPJ);
    if (!dv)
        throw TEvCheckError(QStringLiteral("CNPJ %1 não é válido para o cálculo do DV").arg(BaseCNPJ).toStdString());
    return *dv;
}

bool TEvCheckCNPJ::IsValid(const QString &CNPJ) const
{
    static const QRegularExpression whole(QStringLiteral("[A-Z\\d]{12}[\\d]{2}"));
    if (CNPJ.isEmpty())
        return false;
    const QString c = cleaned(CNPJ);
    if (!whole.match(c).hasMatch() || zerosOnly(c))
        return false;
    // The pattern may stand further in (after a lower-case letter, say): then
    // the first twelve characters are no base, and the number is not valid.
    const std::optional<QString> dv = CheckDigits(c.left(12));
    return dv && *dv == c.mid(12, 2);
}

} // namespace orb
