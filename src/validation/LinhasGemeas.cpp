// The previous-year twins of the detailed sources, derived from the
// current-year rows so that each list is kept once.

#include "validation/ManutencaoFontes.h"

#include <QJsonObject>
#include <QSet>

namespace orb::validation {

namespace {

// Swaps the first character of each code for the digit and adds the complement: with digit 2 and
// complement 0000, 1500 becomes 25000000. The keys of "textos" are these finished twin codes,
// whereas "sem" lists the codes before the change.
void poeGemeos(const QJsonObject &regra, const QJsonArray &acima, QJsonArray &saida)
{
    const QString digito = regra.value(u"digito").toString();
    const QString complemento = regra.value(u"complemento").toString();
    const QString sufixo = regra.value(u"sufixo").toString();
    const QJsonObject textos = regra.value(u"textos").toObject();
    QSet<QString> sem;
    for (const QJsonValue &c : regra.value(u"sem").toArray())
        sem.insert(c.toString());
    QJsonArray gemeos;
    for (const QJsonValue &v : acima) {
        const QJsonArray l = v.toArray();
        const QString codigo = l.at(0).toString();
        if (sem.contains(codigo))
            continue;
        const QString gemeo = digito + codigo.mid(1) + complemento;
        // Stays null when the source row has no text, so a missing text is not turned into a bare
        // suffix.
        QJsonValue texto;
        if (textos.contains(gemeo))
            texto = textos.value(gemeo);
        else if (l.at(1).isString())
            texto = l.at(1).toString() + sufixo;
        gemeos.append(QJsonArray{gemeo, texto});
    }
    for (const QJsonValue &e : regra.value(u"extras").toArray()) {
        const qint64 codigo = e.toArray().at(0).toString().toLongLong();
        // The extra goes before the first twin whose number is not lower, which relies on
        // ascending twins: 2600 lands between 2500 and 2700.
        qsizetype i = 0;
        while (i < gemeos.size() && gemeos.at(i).toArray().at(0).toString().toLongLong() < codigo)
            ++i;
        gemeos.insert(i, e);
    }
    for (const QJsonValue &g : gemeos)
        saida.append(g);
}

} // namespace

// Only rows written as arrays get twins; object rows just pass through. Twins go to the output
// alone, so a later marker does not make twins of twins.
QJsonArray ComGemeos(const QJsonArray &linhas)
{
    QJsonArray saida, acima;
    for (const QJsonValue &v : linhas) {
        if (v.isObject() && v.toObject().contains(u"gemeos")) {
            poeGemeos(v.toObject().value(u"gemeos").toObject(), acima, saida);
            continue;
        }
        saida.append(v);
        if (v.isArray())
            acima.append(v);
    }
    return saida;
}

} // namespace orb::validation
