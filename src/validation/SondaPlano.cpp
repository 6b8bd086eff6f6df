// Whether the court chart of accounts held in CONPLA_ORB needs a revision:
// the probes of the data file beside the code, by state, year and
// standard-chart flag, read in order. A stop step that fires answers true
// at once; a verdict step sets the answer. Each client keeps its own chart
// (CONPLA_ORB carries DB): every probe reads the client's rows alone.

#include "validation/Conversao.h"
#include "validation/ListasPorAno.h"
#include "validation/Verificacoes_Cadastro.h"

#include <optional>
#include <stdexcept>

using orb::validation::LeDadosValidacao;
using orb::validation::StrToInt;

namespace {

bool dispara(orb::TFDQuery &q, const QJsonObject &passo, const QString &sql, int db)
{
    q.close();
    q.setSQL(sql);
    if (q.params().findParam(QStringLiteral("DB_CLIENTE")))
        q.paramByName(QStringLiteral("DB_CLIENTE")).setValue(orb::Value(db));
    q.open();
    const QString quando = passo.value(u"dispara").toString();
    const QString campo = passo.value(u"campo").toString();
    bool r;
    if (quando == u"linha")
        r = !q.isEmpty();
    else if (quando == u"vazio")
        r = q.isEmpty();
    else if (quando == u"branco")
        r = q.isEmpty() ? passo.value(u"semLinha").toBool() : q.fieldByName(campo).asString().trimmed().isEmpty();
    else if (quando == u"contagem")
        r = !q.isEmpty() && q.fieldByName(campo).asInteger() >= 1;
    else
        throw std::logic_error("unknown probe answer in the chart probe data");
    q.close();
    return r;
}

} // namespace

bool TVerificacoesCadastro::VERIFICA_SE_ATUALIZA_PLANO()
{
    FechaAoSair fecha(*this);
    Qrx.setConnection(&Conexao);
    static const QJsonArray passos = LeDadosValidacao(QStringLiteral("sonda_plano.json")).value(u"passos").toArray();
    // An empty chart answers before the year is read.
    std::optional<int> lido;
    const auto anoLido = [&] {
        if (!lido)
            lido = StrToInt(Mexer);
        return *lido;
    };
    bool resultado = false;
    for (qsizetype i = 0; i < passos.size(); ++i) {
        const QJsonObject p = passos.at(i).toObject();
        if (p.contains(u"uf") && !p.value(u"uf").toArray().contains(QJsonValue(UF)))
            continue;
        if (p.value(u"padrao").toBool() && !VUtilizaPlanoPadrao)
            continue;
        if ((p.contains(u"de") && anoLido() < p.value(u"de").toInt())
            || (p.contains(u"ate") && anoLido() > p.value(u"ate").toInt()))
            continue;
        const bool disparou = dispara(Qrx, p, comCliente(p.value(u"sql").toString()), FDB);
        const QString tipo = p.value(u"tipo").toString();
        if (tipo == u"para") {
            if (disparou)
                return true;
        } else if (tipo == u"veredito") {
            resultado = disparou;
        } else if (tipo == u"marca") {
            resultado = resultado || disparou;
        } else {
            throw std::logic_error("unknown kind of step in the chart probe data");
        }
        // The step that decides in place of the next one.
        if (disparou && p.value(u"pula").toBool())
            ++i;
    }
    return resultado;
}
