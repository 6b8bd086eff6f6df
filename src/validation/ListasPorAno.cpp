/*
 * Loads the code lists from listas.json on first use and finds the row that fits a state and year,
 * or a code. Rows are built in file order and then linked to their base rows in a second pass.
 * Lookups return pointers into this one set of tables, which is not changed afterwards and lives
 * until the program ends, so callers do not own them. The first fitting row wins, so a narrow row
 * has to stand before a general one.
 */
#include "validation/ListasPorAno.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <deque>
#include <map>
#include <stdexcept>

// Q_INIT_RESOURCE must be used outside any namespace, hence this function at global scope.
static void iniciaRecursosListas() { Q_INIT_RESOURCE(validacao); }

namespace orb::validation {

QJsonObject LeDadosValidacao(const QString &arquivo)
{
    iniciaRecursosListas();
    QFile f(QStringLiteral(":/validacao/") + arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("data file of the checks missing: " + arquivo).toStdString());
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &erro);
    if (erro.error != QJsonParseError::NoError)
        throw std::runtime_error(("data file of the checks unreadable: " + arquivo).toStdString());
    return doc.object();
}

// An open row accepts every code, even one in its exclusions. Otherwise an exclusion beats both
// the row's own codes and the base's. The base is asked through this same method, so its
// exclusions and its own base count too.
bool LinhaLista::contem(qint64 codigo) const
{
    if (qualquer)
        return true;
    if (sem.contem(codigo))
        return false;
    return codigos.contem(codigo) || (base && base->contem(codigo));
}

namespace {

// Node-based, so the rows' base pointers stay valid.
using Tabelas = std::map<QString, std::deque<LinhaLista>>;

const Tabelas &tabelas()
{
    // Built once; if loading throws, nothing is kept and the next call tries again.
    static const Tabelas t = [] {
        const QJsonObject raiz = LeDadosValidacao(QStringLiteral("listas.json"));
        Tabelas r;
        const QStringList pendentes = raiz.keys();
        for (const QString &nome : pendentes) {
            std::deque<LinhaLista> &linhas = r[nome];
            for (const QJsonValue &v : raiz.value(nome).toArray()) {
                const QJsonObject o = v.toObject();
                LinhaLista l;
                l.uf = o.value(u"uf").toString();
                l.temDe = o.contains(u"de");
                l.temAte = o.contains(u"ate");
                l.de = o.value(u"de").toInt();
                l.ate = o.value(u"ate").toInt();
                l.qualquer = o.value(u"qualquer").toBool();
                l.codigos = ConjuntoCodigos::de(o.value(u"codigos").toString());
                l.sem = ConjuntoCodigos::de(o.value(u"sem").toString());
                l.chave = ConjuntoCodigos::de(o.value(u"chave").toString());
                for (const QJsonValue &t : o.value(u"textos").toArray())
                    l.textos << t.toString();
                l.vazio = o.value(u"vazio").toString();
                l.vazioApara = o.value(u"vazioApara").toBool();
                l.dados = o;
                linhas.push_back(std::move(l));
            }
        }
        // Bases: "anterior" is the row before; any other name is the first
        // row of that table.
        for (const QString &nome : pendentes) {
            // Linking waits until every table is filled, because a base may name a table that
            // comes later in the key order.
            std::deque<LinhaLista> &linhas = r[nome];
            for (std::size_t i = 0; i < linhas.size(); ++i) {
                const QString b = linhas[i].dados.value(u"base").toString();
                if (b.isEmpty())
                    continue;
                if (b == u"anterior") {
                    if (i == 0)
                        throw std::runtime_error(("first row of " + nome + " has no row before").toStdString());
                    // The row before may itself have a base, so a list can grow through a chain of
                    // rows.
                    linhas[i].base = &linhas[i - 1];
                } else {
                    const auto outra = r.find(b);
                    if (outra == r.end() || outra->second.empty())
                        throw std::runtime_error(("unknown base list " + b).toStdString());
                    linhas[i].base = &outra->second.front();
                }
            }
        }
        return r;
    }();
    return t;
}

const std::deque<LinhaLista> &tabela(const QString &nome)
{
    const auto t = tabelas().find(nome);
    // An unknown name is a mistake in the calling code and throws, unlike a known table without a
    // fitting row, which gives null.
    if (t == tabelas().end())
        throw std::logic_error(("unknown code list " + nome).toStdString());
    return t->second;
}

} // namespace

const LinhaLista *LinhaDoAno(const QString &nome, const QString &uf, const std::function<int()> &ano)
{
    bool lido = false;
    int a = 0;
    for (const LinhaLista &l : tabela(nome)) {
        if (!l.uf.isEmpty() && l.uf != uf)
            continue;
        if (l.temAnos()) {
            // The year is read at most once per search, however many rows have bounds.
            if (!lido) {
                a = ano();
                lido = true;
            }
            // Both bounds belong to the range: with 2020 to 2022, 2019 and 2023 are passed over
            // and 2022 fits.
            if ((l.temDe && a < l.de) || (l.temAte && a > l.ate))
                continue;
        }
        return &l;
    }
    return nullptr;
}

const LinhaLista *LinhaPorChave(const QString &nome, qint64 codigo)
{
    for (const LinhaLista &l : tabela(nome))
        if (l.chave.contem(codigo))
            return &l;
    return nullptr;
}

} // namespace orb::validation
