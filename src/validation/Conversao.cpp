/*
 * Reads whole numbers strictly and keeps sets of codes as inclusive ranges. LeInteiro does the
 * reading for both widths; StrToInt and StrToInt64 turn its false into EConvertError.
 * ConjuntoCodigos::de reads each bound with StrToInt64, so a malformed list raises while it is
 * being built, not when a code is looked up.
 */
#include "validation/Conversao.h"

#include <QStringList>
#include <limits>

namespace orb::validation {

EConvertError::EConvertError(const QString &texto)
    : orb::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(texto).toStdString())
{
}

bool LeInteiro(const QString &texto, qint64 &valor, bool sessentaEQuatro)
{
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == u' ')
        ++i;
    bool negativo = false;
    if (i < texto.size() && (texto.at(i) == u'-' || texto.at(i) == u'+')) {
        negativo = texto.at(i) == u'-';
        ++i;
    }
    if (i >= texto.size())
        return false;
    const qint64 limite =
        sessentaEQuatro ? std::numeric_limits<qint64>::max() : qint64(std::numeric_limits<qint32>::max());
    quint64 n = 0;
    for (; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + quint64(c.unicode() - u'0');
        // One past the positive limit is let through here because the negative side reaches one
        // further; the sign settles it after the loop. In 32 bits "-2147483648" is read and
        // "2147483648" is refused.
        if (n > quint64(limite) + 1)
            return false;
    }
    if (!negativo && n > quint64(limite))
        return false;
    // valor is written only on success, so a caller's default survives a refused text.
    valor = negativo ? qint64(0 - n) : qint64(n);
    return true;
}

int StrToInt(const QString &texto)
{
    qint64 v = 0;
    if (!LeInteiro(texto, v))
        throw EConvertError(texto);
    return int(v);
}

qint64 StrToInt64(const QString &texto)
{
    qint64 v = 0;
    if (!LeInteiro(texto, v, true))
        throw EConvertError(texto);
    return v;
}

// "500..503, 540" becomes the pairs (500, 503) and (540, 540). Ranges are neither sorted nor
// merged, and one written backwards contains nothing.
ConjuntoCodigos ConjuntoCodigos::de(const QString &lista)
{
    ConjuntoCodigos c;
    const QStringList partes = lista.split(u',', Qt::SkipEmptyParts);
    for (const QString &p : partes) {
        const QString t = p.trimmed();
        const qsizetype ponto = t.indexOf(QStringLiteral(".."));
        if (ponto < 0) {
            const qint64 v = StrToInt64(t);
            c.m_faixas.emplace_back(v, v);
        } else {
            c.m_faixas.emplace_back(StrToInt64(t.left(ponto)), StrToInt64(t.mid(ponto + 2)));
        }
    }
    return c;
}

// Overlapping ranges give their shared codes more than once.
std::vector<qint64> ConjuntoCodigos::lista() const
{
    std::vector<qint64> r;
    for (const auto &[de, ate] : m_faixas)
        for (qint64 c = de; c <= ate; ++c)
            r.push_back(c);
    return r;
}

bool ConjuntoCodigos::contem(qint64 codigo) const
{
    for (const auto &[de, ate] : m_faixas)
        if (codigo >= de && codigo <= ate)
            return true;
    return false;
}

} // namespace orb::validation
