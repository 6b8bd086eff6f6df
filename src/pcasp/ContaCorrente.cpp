#include "pcasp/ContaCorrente.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <map>
#include <stdexcept>

// Static libraries keep their resources only when someone names them.
static void initContaCorrenteResources()
{
    Q_INIT_RESOURCE(contacorrente);
}

namespace orb::pcasp {

namespace {

const QString kIsfItem = QStringLiteral("COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF");

[[noreturn]] void badTable(const QString &why)
{
    throw std::invalid_argument(("tabela de conta corrente inválida: " + why).toStdString());
}

QStringList textArray(const QJsonValue &v, const QString &what)
{
    if (!v.isArray())
        badTable(what + " não é uma lista");
    QStringList out;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isString())
            badTable(what + " tem um item que não é texto");
        out << e.toString();
    }
    return out;
}

// A bare column name as a SELECT item; the surplus indicator falls back to
// the chart's default.
QString itemOf(const QString &name)
{
    return name == QLatin1String("ISF") ? kIsfItem : QStringLiteral("CONDIA_ORB.") + name;
}

QString itemsText(const QStringList &names)
{
    QStringList items;
    for (const QString &n : names)
        items << itemOf(n);
    return items.join(QStringLiteral(", "));
}

std::optional<int> yearBound(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isDouble())
        badTable(QStringLiteral("ano '%1' não é número").arg(QLatin1String(key)));
    return v.toInt();
}

ContaCorrenteTable::Row readRow(const QJsonObject &o, const QStringList &keysOmit)
{
    ContaCorrenteTable::Row row;
    row.anyType = o.value(QLatin1String("anyType")).toBool();
    if (!row.anyType) {
        const QJsonValue types = o.value(QLatin1String("types"));
        if (!types.isArray() || types.toArray().isEmpty())
            badTable(QStringLiteral("linha sem tipos"));
        for (const QJsonValue &t : types.toArray())
            row.types << t.toInt();
    }
    row.from = yearBound(o, "from");
    row.to = yearBound(o, "to");

    // Plain answers first, then the ones derived from another kind of the row.
    QHash<QString, QJsonObject> derived;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString kind = it.key();
        if (kind == QLatin1String("types") || kind == QLatin1String("anyType")
            || kind == QLatin1String("from") || kind == QLatin1String("to"))
            continue;
        const QJsonValue v = it.value();
        if (v.isString()) {
            row.answers.insert(kind, v.toString());
        } else if (v.isArray()) {
            row.answers.insert(kind, textArray(v, kind));
        } else if (v.isObject()) {
            const QJsonObject spec = v.toObject();
            if (spec.value(QLatin1String("keys")).toBool()) {
                QStringList keys = textArray(o.value(QLatin1String("A")), QStringLiteral("A"));
                for (const QString &omit : keysOmit)
                    keys.removeAll(omit);
                row.answers.insert(kind, itemsText(keys));
            } else if (spec.contains(QLatin1String("items"))) {
                row.answers.insert(kind, itemsText(textArray(spec.value(QLatin1String("items")), kind)));
            } else {
                derived.insert(kind, spec);
            }
        } else {
            badTable(QStringLiteral("resposta '%1' sem forma conhecida").arg(kind));
        }
    }
    for (auto it = derived.begin(); it != derived.end(); ++it) {
        const QString same = it->value(QLatin1String("as")).toString();
        const QString unaliased = it->value(QLatin1String("unaliased")).toString();
        const QString source = same.isEmpty() ? unaliased : same;
        const PCASPVariant base = row.answers.value(source);
        if (source.isEmpty() || !base.isText())
            badTable(QStringLiteral("resposta '%1' deriva de um texto que a linha não tem").arg(it.key()));
        row.answers.insert(it.key(), same.isEmpty() ? removeSqlAliases(*base.text()) : *base.text());
    }
    return row;
}

} // namespace

bool ContaCorrenteTable::Row::holdsYear(int year) const
{
    return (!from || year >= *from) && (!to || year <= *to);
}

ContaCorrenteTable ContaCorrenteTable::fromJson(const QByteArray &json)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        badTable(err.errorString());
    const QJsonObject root = doc.object();
    QStringList keysOmit;
    if (root.contains(QLatin1String("keysOmit")))
        keysOmit = textArray(root.value(QLatin1String("keysOmit")), QStringLiteral("keysOmit"));
    ContaCorrenteTable table;
    for (const QJsonValue &r : root.value(QLatin1String("rows")).toArray()) {
        if (!r.isObject())
            badTable(QStringLiteral("linha que não é objeto"));
        table.m_rows.push_back(readRow(r.toObject(), keysOmit));
    }
    return table;
}

const ContaCorrenteTable *ContaCorrenteTable::resource(const QString &name)
{
    // Built on first use, on the one thread that runs the export.
    static std::map<QString, std::optional<ContaCorrenteTable>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        initContaCorrenteResources();
        std::optional<ContaCorrenteTable> table;
        QFile file(QStringLiteral(":/pcasp/contacorrente_%1.json").arg(name));
        if (file.open(QIODevice::ReadOnly))
            table = fromJson(file.readAll());
        it = cache.emplace(name, std::move(table)).first;
    }
    return it->second ? &*it->second : nullptr;
}

bool ContaCorrenteTable::readsYear(int type) const
{
    for (const Row &r : m_rows)
        if (r.holdsType(type) && r.hasYearBand())
            return true;
    return false;
}

void ContaCorrenteTable::answer(int type, const QString &kind, const QString &exercicio,
                                PCASPVariant &result) const
{
    std::optional<int> year;
    if (readsYear(type))
        year = orb::Value(exercicio).toInt();
    for (const Row &r : m_rows) {
        if (!r.holdsType(type) || (year && !r.holdsYear(*year)))
            continue;
        auto a = r.answers.constFind(kind);
        if (a != r.answers.constEnd())
            result = *a;
        return;
    }
}

namespace {

// Start and length of each item of a comma-separated SQL list: commas inside
// parentheses or quotes separate nothing.
std::vector<std::pair<qsizetype, qsizetype>> itemSpans(const QString &text)
{
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            spans.emplace_back(start, i - start);
            start = i + 1;
        }
    }
    spans.emplace_back(start, text.size() - start);
    return spans;
}

} // namespace

QStringList sqlListItems(const QString &text)
{
    QStringList items;
    if (text.trimmed().isEmpty())
        return items;
    for (const auto &[start, length] : itemSpans(text))
        items << text.mid(start, length).trimmed();
    return items;
}

QString removeSqlAliases(const QString &text)
{
    static const QRegularExpression alias(QStringLiteral("\\s+AS\\s+[A-Z_][A-Z0-9_$]*(?=\\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    const auto spans = itemSpans(text);
    // From the last item back, so the earlier positions stay valid.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        const QRegularExpressionMatch m = alias.match(text.mid(it->first, it->second));
        if (m.hasMatch())
            out.remove(it->first + m.capturedStart(), m.capturedLength());
    }
    return out;
}

namespace {

void answerFrom(const QString &table, const QString &exercicio, int tipo, const QString &tipoCampo,
                PCASPVariant &result)
{
    // A variant whose builder the program does not carry gets no answer.
    if (const ContaCorrenteTable *t = ContaCorrenteTable::resource(table))
        t->answer(tipo, tipoCampo, exercicio, result);
}

} // namespace

void RetornaCamposContaCorrente(const QString &ufPlano, const QString &exercicio, int tipo,
                                const QString &tipoCampo, PCASPVariant &result)
{
    static const QStringList ownBuilders = {
        QStringLiteral("AC"), QStringLiteral("AM"), QStringLiteral("BA"), QStringLiteral("MT"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PR"), QStringLiteral("PE"), QStringLiteral("QZ"), QStringLiteral("RO"),
        QStringLiteral("RR"), QStringLiteral("SE")};
    if (ownBuilders.contains(ufPlano))
        answerFrom(ufPlano.toLower(), exercicio, tipo, tipoCampo, result);
    else if (ufPlano == QLatin1String("SP") || ufPlano == QLatin1String("GO"))
        RetornaCamposContaCorrenteSPGO(exercicio, tipo, tipoCampo, result);
    else
        answerFrom(QStringLiteral("padrao"), exercicio, tipo, tipoCampo, result);
}

PCASPVariant RetornaCamposContaCorrente(const QString &ufPlano, const QString &exercicio, int tipo,
                                        const QString &tipoCampo)
{
    PCASPVariant result;
    RetornaCamposContaCorrente(ufPlano, exercicio, tipo, tipoCampo, result);
    return result;
}

void RetornaCamposContaCorrenteQZ(const QString &exercicio, int tipo, const QString &tipoCampo,
                                  PCASPVariant &result)
{
    answerFrom(QStringLiteral("qz"), exercicio, tipo, tipoCampo, result);
}

void RetornaCamposContaCorrenteSPGO(const QString &exercicio, int tipo, const QString &tipoCampo,
                                    PCASPVariant &result)
{
    answerFrom(QStringLiteral("spgo"), exercicio, tipo, tipoCampo, result);
}

void RetornaCamposContaCorrentePR(const QString &exercicio, int tipo, const QString &tipoCampo,
                                  PCASPVariant &result)
{
    answerFrom(QStringLiteral("pr"), exercicio, tipo, tipoCampo, result);
}

} // namespace orb::pcasp
