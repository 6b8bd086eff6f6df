// The earmarked-resource option lists and their SQL filters: fill a
// check-list box with the captions, or turn ticked options (or one option)
// into a condition over the caller's alias, from pcasp_filtros.json.

#include "pcasp/DadosPCASP.h"
#include "pcasp/uTPCASP.h"

#include <QJsonArray>
#include <functional>
#include <optional>

namespace orb::pcasp {

namespace {

const QJsonObject &filtros() { return DocumentoDeDados(QStringLiteral("pcasp_filtros.json")); }

// A group the document lacks comes back as an empty object, which leads to empty captions and
// texts, not to an error.
QJsonObject grupo(const char *nome) { return filtros().value(QLatin1String(nome)).toObject(); }

bool presente(const QString &alias) { return !alias.trimmed().isEmpty(); }

// Both ends are inclusive and a missing end is open: from 2020 to 2021 accepts 2021 and refuses
// 2022, while from 2020 alone accepts 2022 too.
bool naFaixa(const QJsonObject &e, int ano)
{
    return (!e.contains(u"from") || ano >= e.value(u"from").toInt())
           && (!e.contains(u"to") || ano <= e.value(u"to").toInt());
}

bool temFaixa(const QJsonObject &e) { return e.contains(u"from") || e.contains(u"to"); }

QString comAliases(QString texto, const QString &alias1, const QString &alias2 = QString())
{
    return texto.replace(QStringLiteral("{1}"), alias1).replace(QStringLiteral("{2}"), alias2);
}

using TextoDaOpcao = std::function<QString(int)>;

// The steps all three operations share: fill, selection, or one option.
QString filtroDasOpcoes(unsigned char opcao, unsigned char selecao, unsigned char preencher,
                        const QStringList &legendas, const HospedeFiltro &host, bool aceitaInteiros,
                        const TextoDaOpcao &textoDaOpcao)
{
    QString filtro;
    if (opcao == preencher) {
        if (host.lista) {
            host.lista->Clear();
            for (const QString &l : legendas)
                host.lista->Add(l);
        }
        // Filling the box yields no condition, so the caller gets an empty string even when there
        // was no box to fill.
        return QString();
    }
    if (opcao == selecao) {
        if (host.lista) {
            // The row index doubles as the option number passed to textoDaOpcao, so captions must
            // be added in option order.
            for (int i = 0; i < host.lista->Count(); ++i) {
                if (!host.lista->Checked(i))
                    continue;
                const QString t = textoDaOpcao(i);
                filtro = filtro.trimmed().isEmpty() ? t : filtro + QStringLiteral(" OR ") + t;
            }
        } else if (aceitaInteiros && host.opcoes) {
            // The integer list counts only when there is no check-list box and the operation
            // accepts it. The range is tested before the cast because 256 would otherwise wrap to
            // option 0.
            for (int v : *host.opcoes) {
                if (v < 0 || v > 255 || DescricaoFonteRecurso(static_cast<unsigned char>(v)).isEmpty())
                    continue;
                const QString t = textoDaOpcao(v);
                filtro = filtro.isEmpty() ? t : filtro + QStringLiteral(" OR ") + t;
            }
        }
    } else {
        filtro = textoDaOpcao(opcao);
    }
    // The parentheses keep the OR terms together when the caller adds AND conditions: texts A and
    // B give (A OR B). An empty filter stays empty, since a bare () would not be valid SQL.
    return filtro.trimmed().isEmpty() ? QString() : QStringLiteral("(") + filtro + QStringLiteral(")");
}

QStringList legendasDe(const QJsonObject &g)
{
    QStringList l;
    for (const QJsonValue &v : g.value(u"legendas").toArray())
        l << v.toString();
    return l;
}

} // namespace

// The text of one option of the two simple lists: by year band, or the
// COVID-19 case of the state (wrapped from a year on). The year is read only
// where the text depends on it.
static QString textoSimples(const QJsonObject &opcoes, int opcao, const QString &alias, const QString &estado,
                            const std::function<int()> &ano)
{
    // An unknown option number gives an empty object, which falls through both branches to the
    // empty string at the end.
    const QJsonObject o = opcoes.value(QString::number(opcao)).toObject();
    if (o.contains(u"casos")) {
        QString T;
        // The first case that passes both tests wins, so a case bound to a state has to stand
        // before a general one.
        for (const QJsonValue &v : o.value(u"casos").toArray()) {
            const QJsonObject c = v.toObject();
            if (c.contains(u"estado") && c.value(u"estado").toString() != estado)
                continue;
            if (c.value(u"comAlias").toBool() && !presente(alias))
                continue;
            T = c.value(u"texto").toString();
            break;
        }
        if (ano() >= o.value(u"envolveDe").toInt())
            T = QString(o.value(u"envolve").toString()).replace(QStringLiteral("{T}"), T);
        // Aliases go in after the wrapping, so placeholders in the wrapper text are filled along
        // with those of the case.
        return comAliases(T, alias);
    }
    const QJsonArray textos = o.value(u"textos").toArray();
    // Holds the year after the first banded entry asks for it, so ano() runs at most once here and
    // not at all when no banded entry is reached.
    std::optional<int> y;
    for (const QJsonValue &v : textos) {
        const QJsonObject e = v.toObject();
        if (temFaixa(e)) {
            if (!y)
                y = ano();
            if (!naFaixa(e, *y))
                continue;
        }
        // The first entry that applies ends the search. One without a band applies to whatever
        // year, so anything listed after it is unreachable.
        return comAliases(e.value(u"texto").toString(), alias);
    }
    return QString();
}

QString TPCASP::FiltroEmendasCovid(const QString &alias, unsigned char opcao, HospedeFiltro host) const
{
    const QJsonObject g = grupo("emendasCovid");
    const QJsonObject opcoes = g.value(u"opcoes").toObject();
    // Option 3 joins the ticked rows and 4 fills the box; other numbers are looked up as an
    // option. The false makes host.opcoes ignored.
    return filtroDasOpcoes(opcao, 3, 4, legendasDe(g), host, false,
                           [&](int n) { return textoSimples(opcoes, n, alias, FEstado, [this] { return Ano(); }); });
}

QString TPCASP::FiltroRecursosVinculados(const QString &alias, unsigned char opcao, HospedeFiltro host) const
{
    const QJsonObject g = grupo("recursosVinculados");
    const QJsonObject opcoes = g.value(u"opcoes").toObject();
    // Works as in FiltroEmendasCovid, with 8 for the ticked rows and 9 for filling the box.
    return filtroDasOpcoes(opcao, 8, 9, legendasDe(g), host, false,
                           [&](int n) { return textoSimples(opcoes, n, alias, FEstado, [this] { return Ano(); }); });
}

QString TPCASP::FiltroRecursosVinculadosDetalhado(const QString &alias1, const QString &alias2, unsigned char opcao,
                                                  HospedeFiltro host) const
{
    const QJsonObject opcoes = grupo("recursosVinculadosDetalhado").value(u"opcoes").toObject();
    QStringList legendas;
    // Captions come from DescricaoFonteRecurso and not from the JSON group; numbers without a
    // description add no row.
    for (int v = 0; v <= 17; ++v)
        if (const QString l = DescricaoFonteRecurso(static_cast<unsigned char>(v)); !l.isEmpty())
            legendas << l;

    auto texto = [&](int n) -> QString {
        // 16 and 17 are the selection and fill operations, so condition texts exist only for 0 to
        // 15.
        if (n < 0 || n >= 16)
            return QString();
        const QJsonObject o = opcoes.value(QString::number(n)).toObject();
        const bool tem1 = presente(alias1), tem2 = presente(alias2);
        // Option 10 depends on the state and not on the year. A state listed in porAlias picks its
        // text by which aliases are present and gets nothing when both are blank; other states use
        // the pair below.
        if (n == 10) {
            const QJsonObject porAlias = o.value(u"porAlias").toObject();
            if (porAlias.contains(FEstado)) {
                const QJsonObject c = porAlias.value(FEstado).toObject();
                const char *qual = tem1 && tem2 ? "ambas" : tem1 ? "primeira" : tem2 ? "segunda" : nullptr;
                return qual ? comAliases(c.value(QLatin1String(qual)).toString(), alias1, alias2) : QString();
            }
            // Here only the second alias decides the group, and the * entry serves the states that
            // the group does not list.
            const QJsonObject c = o.value(tem2 ? u"comSegunda" : u"semSegunda").toObject();
            const QString t = c.contains(FEstado) ? c.value(FEstado).toString() : c.value(u"*").toString();
            return comAliases(t, alias1, alias2);
        }
        std::optional<int> ano;
        for (const QJsonValue &v : o.value(u"partes").toArray()) {
            const QJsonObject e = v.toObject();
            if (temFaixa(e)) {
                if (!ano)
                    ano = Ano();
                if (!naFaixa(e, *ano))
                    continue;
            }
            QString t, junta;
            // primeiraSempre keeps the first text even with a blank first alias; its {1} is then
            // replaced by that blank alias.
            if (tem1 || e.value(u"primeiraSempre").toBool()) {
                t = e.value(u"primeira").toString();
                junta = QStringLiteral(" OR ");
            }
            // junta is set only when the first text was taken, so a lone second text does not
            // start with OR.
            if (tem2)
                t += junta + e.value(u"segunda").toString();
            return comAliases(t, alias1, alias2);
        }
        return QString();
    };
    return filtroDasOpcoes(opcao, 16, 17, legendas, host, true, texto);
}

} // namespace orb::pcasp
