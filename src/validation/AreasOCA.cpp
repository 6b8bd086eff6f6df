// The areas of expenditure on children and adolescents that suit a function
// and subfunction, and the sub-areas of an area, from the table beside the
// code.

#include "validation/ListasPorAno.h"
#include "validation/Verificacoes_Cadastro.h"

#include <QJsonArray>
#include <optional>

using namespace orb::validation;

namespace {

// Read on first use and kept for the life of the process, so both combo methods share one parsed
// copy and an edited file is seen only after a restart.
const QJsonObject &tabela()
{
    static const QJsonObject t = LeDadosValidacao(QStringLiteral("areas_oca.json"));
    return t;
}

// "D": "1.10 - Atividades Administrativas"; "V": "1.10"; nothing else.
std::optional<QString> forma(const QString &entrada, const QString &Tp)
{
    if (Tp == u"D")
        return entrada;
    // The cut is at the first " - ". An entry without one comes back whole, since indexOf gives -1
    // and left(-1) returns the full string.
    if (Tp == u"V")
        return entrada.left(entrada.indexOf(QStringLiteral(" - ")));
    return std::nullopt;
}

QStringList adiciona(const QJsonArray &entradas, const QString &Tp)
{
    QStringList r;
    for (const QJsonValue &e : entradas)
        if (const auto f = forma(e.toString(), Tp))
            r << *f;
    return r;
}

} // namespace

// Matches from several entries add up in file order, repeats included. Funcao and SubFuncao are
// trimmed only for the blank test; the comparison takes them as given, so a padded code finds
// nothing.
QStringList TVerificacoesCadastro::CarregaComboarea_OCA(const QString &Funcao, const QString &SubFuncao,
                                                        const QString &Tp, bool)
{
    QStringList r;
    if (Funcao.trimmed().isEmpty() || SubFuncao.trimmed().isEmpty())
        return r;
    for (const QJsonValue &v : tabela().value(u"areas").toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(u"funcao").toString() != Funcao)
            continue;
        const QJsonArray subs = o.value(u"subfuncoes").toArray();
        if (subs.contains(QStringLiteral("any")) || subs.contains(SubFuncao))
            r << adiciona(o.value(u"areas").toArray(), Tp);
    }
    return r;
}

// Unlike the areas above, the first entry whose "area" equals the text exactly settles the list.
QStringList TVerificacoesCadastro::CarregaComboSubArea_OCA(const QString &Area, const QString &Tp, bool)
{
    if (Area.trimmed().isEmpty())
        return {};
    for (const QJsonValue &v : tabela().value(u"subareas").toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(u"area").toString() == Area)
            return adiciona(o.value(u"subareas").toArray(), Tp);
    }
    return {};
}
