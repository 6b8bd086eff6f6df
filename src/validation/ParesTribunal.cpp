// The court's tables of allowed pairings of a commitment's codes: source
// complement with source group, source group with application group.

#include "validation/Conversao.h"
#include "validation/ListasPorAno.h"
#include "validation/Verificacoes_Cadastro.h"

#include <QJsonArray>
#include <QJsonObject>
#include <map>
#include <stdexcept>

using namespace orb::validation;

namespace {

struct Regra {
    bool qualquer = false;
    ConjuntoCodigos permitidos; // the codes allowed, or
    ConjuntoCodigos exceto;     // every code but these
    bool porExcecao = false;
    QString lista; // the list text of the message
};

struct Linha {
    ConjuntoCodigos codigos;
    Regra regra;
    bool porTipo = false;
    Regra tipo8, outrosTipos;
};

// By the first year each table serves.
using Tabelas = std::map<int, std::vector<Linha>>;

Regra leRegra(const QJsonObject &o)
{
    Regra r;
    r.qualquer = o.value(u"qualquer").toBool();
    r.permitidos = ConjuntoCodigos::de(o.value(u"permitidos").toString());
    r.porExcecao = o.contains(u"exceto");
    r.exceto = ConjuntoCodigos::de(o.value(u"exceto").toString());
    r.lista = o.value(u"lista").toString();
    return r;
}

const Tabelas &tabelas(const QString &nome)
{
    static const std::map<QString, Tabelas> todas = [] {
        const QJsonObject raiz = LeDadosValidacao(QStringLiteral("pares_tribunal.json"));
        std::map<QString, Tabelas> r;
        for (auto t = raiz.begin(); t != raiz.end(); ++t) {
            const QJsonObject anos = t.value().toObject();
            for (auto a = anos.begin(); a != anos.end(); ++a) {
                std::vector<Linha> &linhas = r[t.key()][a.key().toInt()];
                for (const QJsonValue &v : a.value().toArray()) {
                    const QJsonObject o = v.toObject();
                    Linha l;
                    l.codigos = ConjuntoCodigos::de(o.value(u"codigos").toString());
                    l.regra = leRegra(o);
                    const QJsonObject tipos = o.value(u"porTipo").toObject();
                    l.porTipo = !tipos.isEmpty();
                    if (l.porTipo) {
                        l.tipo8 = leRegra(tipos.value(u"8").toObject());
                        l.outrosTipos = leRegra(tipos.value(u"outros").toObject());
                    }
                    linhas.push_back(std::move(l));
                }
            }
        }
        return r;
    }();
    return todas.at(nome);
}

// The table of a year: the last one that starts at or before it; a year
// before the first table gets none.
const std::vector<Linha> *tabelaDoAno(const Tabelas &t, int ano)
{
    auto it = t.upper_bound(ano);
    if (it == t.begin())
        return nullptr;
    return &std::prev(it)->second;
}

const Linha *linhaDe(const std::vector<Linha> &tabela, qint64 codigo)
{
    for (const Linha &l : tabela)
        if (l.codigos.contem(codigo))
            return &l;
    return nullptr;
}

// Whether the rule accepts the code; a code that is not a whole number is
// refused, so the export goes on and logs it.
bool aceita(const Regra &r, const QString &codigo)
{
    if (r.qualquer)
        return true;
    qint64 v = 0;
    if (!LeInteiro(codigo.trimmed(), v))
        return false;
    return r.porExcecao ? !r.exceto.contem(v) : r.permitidos.contem(v);
}

const QChar kAspas = u'"';

} // namespace

bool TVerificacoesCadastro::VALIDA_COMPL_FONTE_VIDUDE_QZ(const QString &FONGRUPO, const QString &FONRO, QString &MSG,
                                                         const QString &TIPO_ENTIDADE)
{
    MSG.clear();
    // The tables start in 2020; an earlier year has nothing to refuse by.
    const std::vector<Linha> *tabela = tabelaDoAno(tabelas(QStringLiteral("complemento")), ano());
    if (!tabela)
        return true;
    const bool vazio = FONRO.trimmed().isEmpty();
    const QString complemento = vazio ? QStringLiteral("0000") : FONRO;
    const Linha *linha = nullptr;
    qint64 c = 0;
    if (LeInteiro(complemento.trimmed(), c))
        linha = linhaDe(*tabela, c);

    bool ok = false;
    QString lista;
    if (linha) {
        if (linha->porTipo) {
            qint64 tipo = 0;
            const bool tipoLido = LeInteiro(TIPO_ENTIDADE.trimmed(), tipo);
            const Regra &r = tipoLido && tipo == 8 ? linha->tipo8 : linha->outrosTipos;
            ok = tipoLido && aceita(r, FONGRUPO);
            lista = QStringLiteral("Todas as fontes, exceto: ") + kAspas + r.lista + kAspas;
        } else {
            ok = aceita(linha->regra, FONGRUPO);
            lista = kAspas + linha->regra.lista + kAspas;
        }
    }
    if (!ok)
        MSG = QStringLiteral("Conforme tabela auxiliar do VIDUDE as possíveis combinações corretas para o complemento "
                             "de fonte ")
              + kAspas + complemento + kAspas + QStringLiteral(" seriam apenas as Fontes ") + lista;
    return ok;
}

bool TVerificacoesCadastro::VALIDA_VINGRUPO_VIDUDE_QZ(const QString &FONGRUPO, const QString &VINGRUPO, QString &MSG)
{
    MSG.clear();
    if (VINGRUPO.trimmed().isEmpty()) {
        MSG = QStringLiteral("Fonte de recurso ") + kAspas + FONGRUPO + kAspas
              + QStringLiteral(" inválido para o VIDUDE!");
        return false;
    }
    // Years up to 2017 share the first table.
    const Tabelas &t = tabelas(QStringLiteral("vingrupo"));
    const int a = ano();
    const std::vector<Linha> &tabela = a <= 2017 ? t.begin()->second : *tabelaDoAno(t, a);
    const Linha *linha = nullptr;
    qint64 g = 0;
    if (LeInteiro(FONGRUPO.trimmed(), g))
        linha = linhaDe(tabela, g);
    const bool ok = linha && aceita(linha->regra, VINGRUPO);
    if (!ok) {
        MSG = QStringLiteral("Conforme tabela auxiliar do VIDUDE as possíveis combinações corretas para a Fonte ")
              + kAspas + FONGRUPO + kAspas + QStringLiteral(" seriam apenas os grupos de código de aplicação ");
        if (linha)
            MSG += kAspas + linha->regra.lista + kAspas;
    }
    return ok;
}
