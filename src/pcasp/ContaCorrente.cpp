/*
 * Answers requests for SQL pieces from JSON tables, one per chart variant. Loading a table checks
 * its format and renders column names into SELECT items, so a request only picks a row and fills
 * in the markers that depend on the caller. The dispatcher at the end maps the variant to a table,
 * fetches it through a cache, and lets it choose the first row that fits the type, the fiscal-year
 * text and the year band. When nothing fits, the caller's result usually stays as it was, so its
 * earlier content matters. Helpers that split SQL lists and strip aliases serve both the loading
 * and outside callers.
 */
#include "pcasp/ContaCorrente.h"

#include "core/ClasseCadcli.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <map>
#include <stdexcept>

// Static libraries keep their resources only when someone names them.
static void initContaCorrenteResources() { Q_INIT_RESOURCE(contacorrente); }

namespace orb::pcasp {

namespace {

// Replaced when a request is answered, not when the table is loaded, because the expression comes
// with each request.
const QString kFonte = QStringLiteral("{FONTE}");
const QString kIsfItem = QStringLiteral("COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF");

// Every format error found by the loading helpers ends here, and since it never returns, the
// callers go on without an else branch.
[[noreturn]] void badTable(const QString &why)
{
    throw std::invalid_argument(("tabela de conta corrente inválida: " + why).toStdString());
}

// A single element that is not text rejects the whole list; an empty array is accepted and gives
// an empty list.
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

// How a table turns key names into SELECT items: the forms of its own
// columns (table-wide, then the row's), the names left out.
struct Rendering {
    QHash<QString, QString> forms;
    QStringList omit;
};

// An absent key gives an empty map, which makes the entry optional. An explicit JSON null is not
// the same as absent and is rejected.
QHash<QString, QString> textMap(const QJsonValue &v, const QString &what)
{
    QHash<QString, QString> out;
    if (v.isUndefined())
        return out;
    if (!v.isObject())
        badTable(what + " não é um objeto");
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString())
            badTable(what + " tem um valor que não é texto");
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

// A column name as a SELECT item: the table's form for it, else the journal's
// column; the surplus indicator falls back to the chart's default. Anything
// that is not a bare name is an item already and stays as written.
QString itemOf(const QString &name, const Rendering &r)
{
    // The table's forms are consulted before this test, so they can override ISF and whole
    // expressions too. Without a form, CONTA becomes CONDIA_ORB.CONTA, while SUBSTR(CONTA, 1, 3)
    // is not a bare name and passes through unchanged.
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (auto it = r.forms.constFind(name); it != r.forms.constEnd())
        return *it;
    if (!bare.match(name).hasMatch())
        return name;
    return name == QLatin1String("ISF") ? kIsfItem : QStringLiteral("CONDIA_ORB.") + name;
}

// Names are left out by their raw spelling, before rendering, so the omit list must hold the key
// names and not the rendered items.
QString itemsText(const QStringList &names, const Rendering &r)
{
    QStringList items;
    for (const QString &n : names)
        if (!r.omit.contains(n))
            items << itemOf(n, r);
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

// Turns one JSON row into conditions plus finished answers. It works on a copy of the table's
// rendering, so forms given by this row do not leak into the next one.
ContaCorrenteTable::Row readRow(const QJsonObject &o, const Rendering &tableRendering)
{
    ContaCorrenteTable::Row row;
    Rendering rendering = tableRendering;
    const QHash<QString, QString> own = textMap(o.value(QLatin1String("render")), QStringLiteral("render"));
    // Inserting replaces an entry of the same name, so the row's form wins over the table's.
    for (auto it = own.begin(); it != own.end(); ++it)
        rendering.forms.insert(it.key(), it.value());
    row.anyType = o.value(QLatin1String("anyType")).toBool();
    // A row must say which types it serves: either anyType is true or the list has at least one
    // entry.
    if (!row.anyType) {
        const QJsonValue types = o.value(QLatin1String("types"));
        if (!types.isArray() || types.toArray().isEmpty())
            badTable(QStringLiteral("linha sem tipos"));
        for (const QJsonValue &t : types.toArray())
            row.types << t.toInt();
    }
    row.from = yearBound(o, "from");
    row.to = yearBound(o, "to");
    // Checked here because toString() below would turn a number such as 2014 into empty text, and
    // an empty condition restricts nothing.
    for (const char *key : {"exercicio", "notExercicio"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isString())
            badTable(QStringLiteral("'%1' não é texto").arg(QLatin1String(key)));
    }
    row.exercicio = o.value(QLatin1String("exercicio")).toString();
    row.notExercicio = o.value(QLatin1String("notExercicio")).toString();

    // Plain answers first, then the ones derived from another kind of the row.
    QHash<QString, QJsonObject> derived;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString kind = it.key();
        // Every other key of the row is taken as an answer kind, so a new condition must be added
        // to this list as well.
        static const QStringList conditions = {
            QStringLiteral("types"),     QStringLiteral("anyType"),      QStringLiteral("from"),  QStringLiteral("to"),
            QStringLiteral("exercicio"), QStringLiteral("notExercicio"), QStringLiteral("render")};
        if (conditions.contains(kind))
            continue;
        const QJsonValue v = it.value();
        if (v.isString()) {
            row.answers.insert(kind, v.toString());
        } else if (v.isArray()) {
            row.answers.insert(kind, textArray(v, kind));
        } else if (v.isObject()) {
            const QJsonObject spec = v.toObject();
            if (spec.value(QLatin1String("keys")).toBool()) {
                // The source list is read from the JSON row itself, not from the answers gathered
                // so far, so the order in which the keys are visited does not matter.
                const QString source = spec.value(QLatin1String("of")).toString(QStringLiteral("A"));
                row.answers.insert(kind, itemsText(textArray(o.value(source), source), rendering));
            } else if (spec.contains(QLatin1String("items"))) {
                const QString text = itemsText(textArray(spec.value(QLatin1String("items")), kind), rendering);
                // With "bare" set, the aliases go: the default ISF item keeps its COALESCE
                // expression and loses " AS ISF".
                row.answers.insert(kind, spec.value(QLatin1String("bare")).toBool() ? removeSqlAliases(text) : text);
            } else {
                // Held back, since the answer it refers to may not have been visited yet.
                derived.insert(kind, spec);
            }
        } else {
            badTable(QStringLiteral("resposta '%1' sem forma conhecida").arg(kind));
        }
    }
    // A derived answer may stand on another derived one: resolve until done.
    while (!derived.isEmpty()) {
        // Each pass must resolve at least one entry, which guarantees that the outer loop ends.
        bool progress = false;
        for (auto it = derived.begin(); it != derived.end();) {
            const QString same = it->value(QLatin1String("as")).toString();
            const QString unaliased = it->value(QLatin1String("unaliased")).toString();
            const QString source = same.isEmpty() ? unaliased : same;
            // Wait while the source is itself unresolved. An entry that names itself is not kept
            // waiting; it falls through and is rejected below, as the row has no such answer yet.
            if (!source.isEmpty() && derived.contains(source) && source != it.key()) {
                ++it;
                continue;
            }
            // The source must be a text answer; a list answer cannot be copied or stripped of
            // aliases.
            const PCASPVariant base = row.answers.value(source);
            if (source.isEmpty() || !base.isText())
                badTable(QStringLiteral("resposta '%1' deriva de um texto que a linha não tem").arg(it.key()));
            row.answers.insert(it.key(), same.isEmpty() ? removeSqlAliases(*base.text()) : *base.text());
            it = derived.erase(it);
            progress = true;
        }
        // If S copies G and G copies S, both wait through the whole pass and nothing is resolved,
        // so the loop would otherwise never finish.
        if (!progress)
            badTable(QStringLiteral("respostas que derivam umas das outras em círculo"));
    }
    return row;
}

} // namespace

bool ContaCorrenteTable::Row::holdsYear(int year) const { return (!from || year >= *from) && (!to || year <= *to); }

bool ContaCorrenteTable::Row::holdsExercicio(const QString &text) const
{
    // An empty condition restricts nothing. The texts are compared as written, without conversion
    // to a number.
    return (exercicio.isEmpty() || text == exercicio) && (notExercicio.isEmpty() || text != notExercicio);
}

ContaCorrenteTable ContaCorrenteTable::fromJson(const QByteArray &json)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        badTable(err.errorString());
    const QJsonObject root = doc.object();
    // The omit list and the table-wide forms must be complete before the rows are read, because
    // readRow renders the answers at once.
    Rendering rendering;
    if (root.contains(QLatin1String("keysOmit")))
        rendering.omit = textArray(root.value(QLatin1String("keysOmit")), QStringLiteral("keysOmit"));
    rendering.forms = textMap(root.value(QLatin1String("render")), QStringLiteral("render"));
    ContaCorrenteTable table;
    table.m_readsYearAlways = root.value(QLatin1String("readsYearAlways")).toBool();
    if (root.contains(QLatin1String("yearKinds")))
        table.m_yearKinds = textArray(root.value(QLatin1String("yearKinds")), QStringLiteral("yearKinds"));
    table.m_earliestBandFirst = root.value(QLatin1String("earliestBandFirst")).toBool();
    table.m_emptyFrom = yearBound(root, "emptyFrom");
    // The rows keep their order in the file, and answer() depends on it because the first match
    // decides. A missing "rows" entry gives a table without rows.
    for (const QJsonValue &r : root.value(QLatin1String("rows")).toArray()) {
        if (!r.isObject())
            badTable(QStringLiteral("linha que não é objeto"));
        table.m_rows.push_back(readRow(r.toObject(), rendering));
    }
    return table;
}

const ContaCorrenteTable *ContaCorrenteTable::resource(const QString &name)
{
    // Built on first use, on the one thread that runs the export.
    static std::map<QString, std::optional<ContaCorrenteTable>> cache;
    // An absent table is cached as an empty optional, so its file is tried only once. When the
    // JSON is malformed the exception leaves before anything is stored, and the next call reads
    // the file again.
    auto it = cache.find(name);
    if (it == cache.end()) {
        initContaCorrenteResources();
        std::optional<ContaCorrenteTable> table;
        QFile file(QStringLiteral(":/pcasp/contacorrente_%1.json").arg(name));
        if (file.open(QIODevice::ReadOnly))
            table = fromJson(file.readAll());
        // Entries of a std::map do not move when others are added, so pointers handed out earlier
        // stay valid.
        it = cache.emplace(name, std::move(table)).first;
    }
    return it->second ? &*it->second : nullptr;
}

bool ContaCorrenteTable::readsYear(int type) const
{
    if (m_readsYearAlways || m_emptyFrom)
        return true;
    // One banded row for the type is enough, even if an unbanded row would end up giving the
    // answer.
    for (const Row &r : m_rows)
        if (r.holdsType(type) && r.hasYearBand())
            return true;
    return false;
}

bool ContaCorrenteTable::readsYear(int type, const QString &kind) const
{
    return (m_yearKinds.isEmpty() || m_yearKinds.contains(kind)) && readsYear(type);
}

void ContaCorrenteTable::assign(const PCASPVariant &answer, PCASPVariant &result, const QString &filtroFonte,
                                int db) const
{
    result = answer;
    // The rules object's funding-source expression goes in as the object holds it.
    if (const QString *t = result.text(); t && t->contains(kFonte))
        result = QString(*t).replace(kFonte, filtroFonte);
    // A sub-select of the answer keeps to the client: "{DB:alias:connective}".
    static const QRegularExpression cliente(QStringLiteral("\\{DB:([A-Za-z_][A-Za-z0-9_]*):([A-Za-z]*)\\}"));
    if (const QString *t = result.text(); t && t->contains(QStringLiteral("{DB:"))) {
        // A copy is needed because t points into result, which is overwritten below.
        QString r = *t;
        // Each replacement changes the positions, so the search starts again from the beginning.
        // For example, {DB:C:AND} calls the filter with alias C and connective AND; the connective
        // may also be empty, as in {DB:C:}.
        for (auto m = cliente.match(r); m.hasMatch(); m = cliente.match(r))
            r = r.left(m.capturedStart()) + FiltroClienteDB(db, m.captured(1), m.captured(2)) + r.mid(m.capturedEnd());
        result = r;
    }
}

void ContaCorrenteTable::answer(int type, const QString &kind, const QString &exercicio, PCASPVariant &result,
                                const QString &filtroFonte, int db) const
{
    // Stays empty when the year is not read for this type and kind, and banded rows are then
    // skipped.
    std::optional<int> year;
    if (readsYear(type, kind)) {
        if (m_earliestBandFirst) {
            for (const Row &r : m_rows) {
                // Looks for the first row with an upper bound and no lower one, such as a band up
                // to 2014.
                if (!r.holdsType(type) || r.from || !r.to || !r.holdsExercicio(exercicio))
                    continue;
                if (auto a = r.answers.constFind(kind); a != r.answers.constEnd())
                    assign(*a, result, filtroFonte, db);
                // Only the first such row counts, even when it has no answer for this kind.
                break;
            }
        }
        // The conversion may raise, so it comes after the assignment above. With bands up to 2014
        // and from 2015, the text "2016" first assigns the older answer and then the newer one,
        // while "abc" leaves the older one in result.
        year = orb::Value(exercicio).toInt();
    }
    // This comes before the row search, so a matching row can still replace the empty text.
    // Without a match the empty text remains.
    if (m_emptyFrom && year && *year >= *m_emptyFrom)
        result = QString();
    for (const Row &r : m_rows) {
        if (!r.holdsType(type) || !r.holdsExercicio(exercicio))
            continue;
        // A banded row holds for no request that left the year unread.
        if (r.hasYearBand() && (!year || !r.holdsYear(*year)))
            continue;
        auto a = r.answers.constFind(kind);
        // The first fitting row ends the search even when it lacks the kind; later rows are not
        // tried, and result keeps what it held at this point.
        if (a == r.answers.constEnd())
            return;
        assign(*a, result, filtroFonte, db);
        return;
    }
}

namespace {

// Start and length of each item of a comma-separated SQL list: commas inside
// parentheses or quotes separate nothing.
std::vector<std::pair<qsizetype, qsizetype>> itemSpans(const QString &text)
{
    // Offsets are returned instead of copies, so that a caller can edit the text in place. For "A,
    // F(B, C)" the spans are (0, 1) and (2, 8); the second keeps its leading space.
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A doubled quote inside a literal toggles twice, so the scan is still inside the literal
        // afterwards.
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
    // The last item has no comma after it. Empty text therefore yields one span of length zero.
    spans.emplace_back(start, text.size() - start);
    return spans;
}

} // namespace

QStringList sqlListItems(const QString &text)
{
    QStringList items;
    // Without this test, blank text would come back as a list holding one empty item.
    if (text.trimmed().isEmpty())
        return items;
    for (const auto &[start, length] : itemSpans(text))
        items << text.mid(start, length).trimmed();
    return items;
}

QString removeSqlAliases(const QString &text)
{
    // The lookahead ties the match to the end of the item and leaves trailing spaces in place.
    // "A.X AS Y, B.Z" becomes "A.X, B.Z".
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
                PCASPVariant &result, const QString &filtroFonte = QString(), int db = -1)
{
    // A variant whose builder the program does not carry gets no answer.
    if (const ContaCorrenteTable *t = ContaCorrenteTable::resource(table))
        t->answer(tipo, tipoCampo, exercicio, result, filtroFonte, db);
}

} // namespace

// The variant code must match in upper case; any other spelling falls through to the default
// table. On the SP/GO and default paths the funding source and the client are not passed on, so
// those tables are answered with an empty expression and client -1.
void RetornaCamposContaCorrente(const QString &ufPlano, const QString &exercicio, int tipo, const QString &tipoCampo,
                                PCASPVariant &result, const QString &filtroFonte, int db)
{
    static const QStringList ownBuilders = {
        QStringLiteral("AC"), QStringLiteral("AM"), QStringLiteral("BA"), QStringLiteral("MT"), QStringLiteral("MG"),
        QStringLiteral("MS"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"), QStringLiteral("PE"),
        QStringLiteral("QZ"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SE")};
    // The table names are lower case, hence the conversion: "MG" reads the table "mg".
    if (ownBuilders.contains(ufPlano))
        answerFrom(ufPlano.toLower(), exercicio, tipo, tipoCampo, result, filtroFonte, db);
    else if (ufPlano == QLatin1String("SP") || ufPlano == QLatin1String("GO"))
        RetornaCamposContaCorrenteSPGO(exercicio, tipo, tipoCampo, result);
    else
        answerFrom(QStringLiteral("padrao"), exercicio, tipo, tipoCampo, result);
}

PCASPVariant RetornaCamposContaCorrente(const QString &ufPlano, const QString &exercicio, int tipo,
                                        const QString &tipoCampo, const QString &filtroFonte, int db)
{
    // Starts as a default variant and is returned that way when the table has no answer.
    PCASPVariant result;
    RetornaCamposContaCorrente(ufPlano, exercicio, tipo, tipoCampo, result, filtroFonte, db);
    return result;
}

// Goes straight to its table whatever variant is in force, with an empty funding source and client
// -1.
void RetornaCamposContaCorrenteQZ(const QString &exercicio, int tipo, const QString &tipoCampo, PCASPVariant &result)
{
    answerFrom(QStringLiteral("qz"), exercicio, tipo, tipoCampo, result);
}

// The dispatcher also comes through here, for both SP and GO, which share one table.
void RetornaCamposContaCorrenteSPGO(const QString &exercicio, int tipo, const QString &tipoCampo, PCASPVariant &result)
{
    answerFrom(QStringLiteral("spgo"), exercicio, tipo, tipoCampo, result);
}

void RetornaCamposContaCorrentePR(const QString &exercicio, int tipo, const QString &tipoCampo, PCASPVariant &result)
{
    answerFrom(QStringLiteral("pr"), exercicio, tipo, tipoCampo, result);
}

} // namespace orb::pcasp
