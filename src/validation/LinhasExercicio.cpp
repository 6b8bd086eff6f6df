// Detailed-source lists that the courts publish as (source, complement)
// pairs: each pair stands once under every exercise digit, its code made of
// the digit, the source and the complement, its text of the digit's prefix,
// the pair's own text and the digit's suffix.

#include "validation/ManutencaoFontes.h"

namespace orb::validation {

QJsonArray LinhasPorExercicio(const QJsonObject &regra)
{
    QJsonArray linhas;
    const QJsonArray pares = regra.value(u"pares").toArray();
    for (const QJsonValue &e : regra.value(u"exercicios").toArray()) {
        const QJsonObject exercicio = e.toObject();
        const QString digito = exercicio.value(u"digito").toString();
        const QString prefixo = exercicio.value(u"prefixo").toString();
        const QString sufixo = exercicio.value(u"sufixo").toString();
        for (const QJsonValue &v : pares) {
            // A pair may carry year bounds, kept on its rows, or stand
            // without the digit's prefix.
            QJsonObject par = v.isObject() ? v.toObject() : QJsonObject{{QStringLiteral("valores"), v}};
            const QJsonArray p = par.value(u"valores").toArray();
            const bool semPrefixo = par.take(QStringLiteral("semPrefixo")).toBool();
            const QJsonValue proprio = p.at(2);
            // A text the table does not give stays not given under every digit.
            const QJsonValue descricao =
                proprio.isString() ? QJsonValue((semPrefixo ? QString() : prefixo) + proprio.toString() + sufixo)
                                   : QJsonValue(QJsonValue::Null);
            par.insert(QStringLiteral("valores"),
                       QJsonArray{digito + p.at(0).toString() + p.at(1).toString(), descricao});
            linhas.append(par);
        }
    }
    return linhas;
}

} // namespace orb::validation
