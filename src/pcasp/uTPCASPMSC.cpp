// The balance-matrix complement pieces: SELECT columns, joins and GROUP BY
// columns of a complement combination, by fiscal-year band, from the
// texts of pcasp_msc.json.

#include "pcasp/DadosPCASP.h"
#include "pcasp/uTPCASP.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orb::pcasp {

namespace {

const QJsonObject &msc() { return DocumentoDeDados(QStringLiteral("pcasp_msc.json")); }

QString texto(const QString &nome)
{
    if (nome.isEmpty())
        return QString();
    const QJsonValue v = msc().value(u"textos").toObject().value(nome);
    if (!v.isString())
        throw std::runtime_error(("pcasp_msc.json: no text " + nome).toStdString());
    return v.toString();
}

} // namespace

// A cell names a text, or, for the joins of the revenue combination, the text
// chosen by the account length and the state.
static PCASPVariant celula(const QJsonValue &c, int tamanhoConta, const QString &ufReceita, const QString &estado)
{
    if (c.isString())
        return texto(c.toString());
    const QJsonObject o = c.toObject();
    QString r;
    const QJsonArray alternativas =
        o.value(u"porTamanhoConta").toObject().value(QString::number(tamanhoConta)).toArray();
    for (const QJsonValue &a : alternativas) {
        const QJsonObject alt = a.toObject();
        if (alt.contains(u"seUfReceita") && alt.value(u"seUfReceita").toString() != ufReceita)
            continue;
        if (alt.contains(u"seEstado") && alt.value(u"seEstado").toString() != estado)
            continue;
        r = texto(alt.value(u"texto").toString());
        break;
    }
    // A length the band has no join for (7, before 2018) gets no answer:
    // the origin join alone would name a relation the query lacks.
    if (alternativas.isEmpty())
        return PCASPVariant();
    if (o.contains(u"anexa"))
        r += texto(o.value(u"anexa").toString());
    return r;
}

PCASPVariant TPCASP::RetornaCamposMSC(int tipo, const QString &tipoCampo) const
{
    // The band is the year's text as it stands; any other text is "other years".
    const QJsonObject bandas = msc().value(u"msc").toObject();
    const QString banda =
        QStringList{"2018", "2019", "2020", "2021"}.contains(FExercicio) ? FExercicio : QStringLiteral("outros");
    const QJsonObject linha = bandas.value(banda).toObject().value(QString::number(tipo)).toObject();
    if (linha.isEmpty() || !QStringList{"S", "L", "G"}.contains(tipoCampo))
        return PCASPVariant();
    return celula(linha.value(tipoCampo), TamanhoConta(), F_UF_RECEITA, FEstado);
}

PCASPVariant TPCASP::RetornaCamposMSCFonro(int tipo, const QString &tipoCampo) const
{
    const int ano = Ano();
    if (ano < 2022)
        return PCASPVariant();
    const QJsonObject linha = msc()
                                  .value(u"fonro")
                                  .toObject()
                                  .value(ano >= 2025 ? QStringLiteral("2025") : QStringLiteral("2022"))
                                  .toObject()
                                  .value(QString::number(tipo))
                                  .toObject();
    if (linha.isEmpty())
        return PCASPVariant();
    if (tipoCampo == u"A") {
        QStringList campos;
        for (const QJsonValue &v : linha.value(u"A").toArray())
            campos << v.toString();
        return campos;
    }
    if (!QStringList{"S", "L", "G"}.contains(tipoCampo))
        return PCASPVariant();
    return celula(linha.value(tipoCampo), TamanhoConta(), F_UF_RECEITA, FEstado);
}

} // namespace orb::pcasp
