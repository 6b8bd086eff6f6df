// The codes a section of the maintenance data writes, read without a
// database: the checks take their lists from the same rows the maintenance
// writes, so each list is kept once.

#include "validation/ListasPorAno.h"
#include "validation/ManutencaoFontes.h"

namespace orb::validation {

// Both bounds are inclusive and a missing one is open: with "de" 2018 and no "ate", 2018 and 2030
// hold and 2017 does not. An object with neither bound holds for every year.
bool ValeNoAno(const QJsonObject &o, int ano)
{
    return (!o.contains(u"de") || ano >= o.value(u"de").toInt())
           && (!o.contains(u"ate") || ano <= o.value(u"ate").toInt());
}

namespace {

// Appends the codes found in the steps to codigos, calling itself for nested branches. Only blocks
// written by escritor count, and a step of a kind not handled here adds nothing.
void colhe(const QJsonArray &passos, const QString &escritor, int ano, QStringList &codigos)
{
    for (const QJsonValue &v : passos) {
        const QJsonObject p = v.toObject();
        if (!ValeNoAno(p, ano))
            continue;
        if (p.contains(u"escolha")) {
            // Either branch may run, depending on the database.
            const QJsonObject e = p.value(u"escolha").toObject();
            // Codes of both branches are gathered in this order, so a code present in both appears
            // twice.
            colhe(e.value(u"entao").toArray(), escritor, ano, codigos);
            colhe(e.value(u"senao").toArray(), escritor, ano, codigos);
            continue;
        }
        QJsonArray linhas;
        if (p.contains(u"bloco")) {
            const QJsonObject b = p.value(u"bloco").toObject();
            if (b.value(u"escritor").toString() != escritor)
                continue;
            linhas = b.value(u"linhas").toArray();
        } else if (p.contains(u"blocoExercicios")) {
            const QJsonObject b = p.value(u"blocoExercicios").toObject();
            if (b.value(u"escritor").toString() != escritor)
                continue;
            linhas = LinhasPorExercicio(b);
        } else if (p.contains(u"faltantes")) {
            const QJsonObject b = p.value(u"faltantes").toObject().value(u"bloco").toObject();
            if (b.value(u"escritor").toString() != escritor)
                continue;
            linhas = b.value(u"linhas").toArray();
        } else {
            continue;
        }
        // A row is either an object with its own years and a "valores" array, or a bare array that
        // holds for any year its step does. In both forms the code is the first item, and it must
        // be stored as a string, since toString gives an empty text for a JSON number.
        for (const QJsonValue &l : ComGemeos(linhas)) {
            if (l.isObject()) {
                if (!ValeNoAno(l.toObject(), ano))
                    continue;
                codigos << l.toObject().value(u"valores").toArray().at(0).toString();
            } else {
                codigos << l.toArray().at(0).toString();
            }
        }
    }
}

} // namespace

QStringList CodigosDaSecao(const QString &arquivo, const QString &secao, const QString &escritor, int ano)
{
    QStringList codigos;
    // The year is tested at each level: entry, step and, for object rows, the row. An entry that
    // does not hold drops all its steps. An unknown section gives an empty list.
    for (const QJsonValue &v : LeDadosValidacao(arquivo).value(secao).toArray()) {
        const QJsonObject porta = v.toObject();
        if (ValeNoAno(porta, ano))
            colhe(porta.value(u"passos").toArray(), escritor, ano, codigos);
    }
    return codigos;
}

} // namespace orb::validation
