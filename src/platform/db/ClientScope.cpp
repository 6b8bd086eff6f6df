#include "platform/db/ClientScope.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

Q_LOGGING_CATEGORY(lcClientes, "orb.sql.clientes")

namespace orb::db {

namespace {

enum class K { Word, Quoted, Str, Num, Param, Op, LParen, RParen, Comma, Dot, Semi, Sub };

struct Tok {
    K k;
    QString t;      // words upper-cased; quoted names as written
    int depth = 0;  // parentheses open before it
    int block = -1; // the query block it belongs to
    int match = -1; // for a parenthesis: its partner
};

bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

struct Lexed {
    std::vector<Tok> toks;
    QStringList markers; // reasons of the crossing marks
};

Lexed lex(const QString &s)
{
    static const QRegularExpression marca(QStringLiteral("^\\s*todos\\s+os\\s+clientes\\s*:\\s*(\\S.*)$"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    Lexed r;
    const qsizetype n = s.size();
    int depth = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            const qsizetype e = s.indexOf(u'\n', i);
            const QString body = s.mid(i + 2, (e < 0 ? n : e) - i - 2);
            if (const auto m = marca.match(body); m.hasMatch())
                r.markers << m.captured(1).trimmed();
            i = e < 0 ? n : e + 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
            const QString body = s.mid(i + 2, (e < 0 ? n : e) - i - 2);
            if (const auto m = marca.match(body); m.hasMatch())
                r.markers << m.captured(1).trimmed();
            i = e < 0 ? n : e + 2;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            QString body;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        body += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                body += s[j++];
            }
            r.toks.push_back({c == u'"' ? K::Quoted : K::Str, body, depth});
            i = j + 1;
            continue;
        }
        if (isWordStart(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(s[j]))
                ++j;
            r.toks.push_back({K::Word, s.mid(i, j - i).toUpper(), depth});
            i = j;
            continue;
        }
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            r.toks.push_back({K::Num, s.mid(i, j - i), depth});
            i = j;
            continue;
        }
        if (c == u':' && i + 1 < n && isWordStart(s[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(s[j]))
                ++j;
            r.toks.push_back({K::Param, s.mid(i + 1, j - i - 1).toUpper(), depth});
            i = j;
            continue;
        }
        if (c == u'?') {
            r.toks.push_back({K::Param, QStringLiteral("?"), depth});
            ++i;
            continue;
        }
        if (c == u'(') {
            r.toks.push_back({K::LParen, QStringLiteral("("), depth});
            ++depth;
            ++i;
            continue;
        }
        if (c == u')') {
            depth = std::max(0, depth - 1);
            r.toks.push_back({K::RParen, QStringLiteral(")"), depth});
            ++i;
            continue;
        }
        if (c == u',') {
            r.toks.push_back({K::Comma, QStringLiteral(","), depth});
            ++i;
            continue;
        }
        if (c == u'.') {
            r.toks.push_back({K::Dot, QStringLiteral("."), depth});
            ++i;
            continue;
        }
        if (c == u';') {
            r.toks.push_back({K::Semi, QStringLiteral(";"), depth});
            ++i;
            continue;
        }
        // Operators: the two-character ones kept whole, so "<=" is not "=".
        QString op(c);
        if (i + 1 < n) {
            const QString two = s.mid(i, 2);
            if (two == u"<=" || two == u">=" || two == u"<>" || two == u"!=" || two == u"||" || two == u"^=")
                op = two;
        }
        r.toks.push_back({K::Op, op, depth});
        i += op.size();
    }
    // Partners of the parentheses.
    std::vector<int> open;
    for (int i = 0; i < int(r.toks.size()); ++i) {
        if (r.toks[i].k == K::LParen)
            open.push_back(i);
        else if (r.toks[i].k == K::RParen && !open.empty()) {
            r.toks[i].match = open.back();
            r.toks[open.back()].match = i;
            open.pop_back();
        }
    }
    return r;
}

bool isWord(const Tok &t, const char *w) { return t.k == K::Word && t.t == QLatin1String(w); }

bool startsQuery(const Tok &t)
{
    return isWord(t, "SELECT") || isWord(t, "WITH") || isWord(t, "UPDATE") || isWord(t, "DELETE") || isWord(t, "INSERT")
           || isWord(t, "MERGE");
}

// Words that end a table reference or a clause: never an alias.
bool isClauseWord(const QString &w)
{
    static const QSet<QString> palavras = {
        QStringLiteral("WHERE"),     QStringLiteral("JOIN"),   QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),     QStringLiteral("INNER"),  QStringLiteral("FULL"),
        QStringLiteral("OUTER"),     QStringLiteral("CROSS"),  QStringLiteral("NATURAL"),
        QStringLiteral("ON"),        QStringLiteral("GROUP"),  QStringLiteral("ORDER"),
        QStringLiteral("HAVING"),    QStringLiteral("UNION"),  QStringLiteral("PLAN"),
        QStringLiteral("ROWS"),      QStringLiteral("SET"),    QStringLiteral("USING"),
        QStringLiteral("WHEN"),      QStringLiteral("FOR"),    QStringLiteral("AS"),
        QStringLiteral("FETCH"),     QStringLiteral("OFFSET"), QStringLiteral("WINDOW"),
        QStringLiteral("RETURNING"), QStringLiteral("VALUES"), QStringLiteral("MATCHING"),
        QStringLiteral("SELECT"),    QStringLiteral("FROM"),   QStringLiteral("INTO"),
        QStringLiteral("LATERAL"),   QStringLiteral("WITH"),   QStringLiteral("DEFAULT"),
        QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"), QStringLiteral("DISTINCT"),
        QStringLiteral("ALL"),       QStringLiteral("FIRST"),  QStringLiteral("SKIP"),
    };
    return palavras.contains(w);
}

struct Ref {
    QString table; // as named
    QString name;  // the alias, or the table's name
    bool client = false;
    bool limited = false;
};

struct Block {
    int parent = -1;
    std::vector<int> tokens; // own tokens, in order (child blocks as one K::Sub each)
    std::vector<Ref> refs;
    std::vector<std::pair<int, int>> conditions; // ranges [a, b) of `tokens`
    // INSERT / UPDATE OR INSERT target
    int insertRef = -1;
    bool insertHasColumns = false;
    bool insertNamesDb = false;
    bool matching = false;
    bool matchingNamesDb = false;
};

class Reader {
public:
    Reader(const QString &sql, const QSet<QString> &clientTables) : m_clients(clientTables) { m_lex = lex(sql); }

    ClientScopeReport run(const QString &sql)
    {
        ClientScopeReport rep{sql, {}, false, false, {}};
        auto &t = m_lex.toks;
        if (t.empty())
            return rep;
        // Procedural text (EXECUTE BLOCK, procedure bodies) and DDL are not
        // queries of a client; their statements run inside the engine.
        if (isWord(t[0], "EXECUTE") || isWord(t[0], "CREATE") || isWord(t[0], "ALTER") || isWord(t[0], "RECREATE")
            || isWord(t[0], "DROP") || isWord(t[0], "COMMENT") || isWord(t[0], "GRANT") || isWord(t[0], "REVOKE")
            || isWord(t[0], "SET"))
            return rep;
        assignBlocks();
        for (int b = 0; b < int(m_blocks.size()); ++b)
            parseBlock(b);
        for (int b = 0; b < int(m_blocks.size()); ++b)
            resolve(b);
        for (const Block &b : m_blocks) {
            for (int i = 0; i < int(b.refs.size()); ++i) {
                const Ref &r = b.refs[i];
                if (!r.client)
                    continue;
                rep.namesClientTable = true;
                bool ok = r.limited;
                if (i == b.insertRef)
                    ok = (!b.insertHasColumns || b.insertNamesDb) && (!b.matching || b.matchingNamesDb);
                if (!ok && !rep.tables.contains(r.table))
                    rep.tables << r.table;
            }
        }
        if (!m_lex.markers.isEmpty() && rep.namesClientTable) {
            rep.crossing = true;
            rep.reason = m_lex.markers.join(QStringLiteral("; "));
            rep.tables.clear();
        }
        return rep;
    }

private:
    // Splits the tokens into query blocks: the statement, each parenthesised
    // sub-select, each part of a UNION.
    void assignBlocks()
    {
        auto &t = m_lex.toks;
        m_blocks.clear();
        m_blocks.push_back({});
        std::vector<std::pair<int, int>> stack; // (block, closing parenthesis index)
        int cur = 0;
        for (int i = 0; i < int(t.size()); ++i) {
            if (!stack.empty() && i == stack.back().second) {
                // the sub-select's closing parenthesis belongs to neither
                cur = stack.back().first;
                stack.pop_back();
                continue;
            }
            if (t[i].k == K::LParen && i + 1 < int(t.size()) && startsQuery(t[i + 1]) && t[i].match > i) {
                // The sub-select stands in its parent as one token.
                t[i].block = cur;
                m_blocks[cur].tokens.push_back(i);
                Block child;
                child.parent = cur;
                m_blocks.push_back(child);
                m_subOf[i] = int(m_blocks.size()) - 1;
                stack.push_back({cur, t[i].match});
                cur = int(m_blocks.size()) - 1;
                continue;
            }
            if (isWord(t[i], "UNION") || isWord(t[i], "INTERSECT") || isWord(t[i], "EXCEPT")) {
                // The next part is a block of its own, beside this one.
                if (depthIn(cur, i) == 0) {
                    Block sib;
                    sib.parent = m_blocks[cur].parent;
                    m_blocks.push_back(sib);
                    cur = int(m_blocks.size()) - 1;
                    m_blockStartDepth[cur] = t[i].depth;
                    continue;
                }
            }
            t[i].block = cur;
            if (m_blocks[cur].tokens.empty())
                m_blockStartDepth[cur] = t[i].depth;
            m_blocks[cur].tokens.push_back(i);
        }
    }

    int depthIn(int block, int tokenIndex) const
    {
        const auto it = m_blockStartDepth.find(block);
        const int base = it == m_blockStartDepth.end() ? 0 : it->second;
        return m_lex.toks[tokenIndex].depth - base;
    }

    const Tok &tok(const Block &b, int k) const { return m_lex.toks[b.tokens[k]]; }
    int rel(int bi, int k) const { return depthIn(bi, m_blocks[bi].tokens[k]); }
    bool isSub(const Block &b, int k) const
    {
        const int ti = b.tokens[k];
        return m_lex.toks[ti].k == K::LParen && m_subOf.count(ti);
    }
    // The position after a parenthesised group starting at k (own tokens).
    int skipGroup(const Block &b, int k) const
    {
        const int close = m_lex.toks[b.tokens[k]].match;
        if (isSub(b, k))
            return k + 1;
        int j = k + 1;
        while (j < int(b.tokens.size()) && b.tokens[j] != close)
            ++j;
        return std::min(j + 1, int(b.tokens.size()));
    }

    QString tableName(const Tok &t) const { return t.k == K::Quoted ? t.t : t.t.toUpper(); }

    Ref makeRef(const QString &table) const
    {
        Ref r;
        r.table = table;
        r.name = table;
        r.client = !m_ctes.contains(table) && m_clients.contains(table);
        return r;
    }

    // A table reference at k: name [AS] [alias] | (sub-select) [AS] alias |
    // procedure(args) [AS] [alias]. Answers the position after it.
    int tableRef(int bi, int k)
    {
        Block &b = m_blocks[bi];
        const int n = int(b.tokens.size());
        if (k >= n)
            return k;
        if (isSub(b, k)) {
            k = skipGroup(b, k);
            return aliasAfter(bi, k, nullptr);
        }
        if (tok(b, k).k == K::LParen)
            return k + 1; // a parenthesised join: its parts follow as usual
        if (tok(b, k).k != K::Word && tok(b, k).k != K::Quoted)
            return k + 1;
        QString name = tableName(tok(b, k));
        if (tok(b, k).k == K::Word && isClauseWord(name))
            return k; // MERGE's "UPDATE SET": no table
        ++k;
        // schema-qualified names do not occur; a dot would be a column
        if (k < n && tok(b, k).k == K::LParen && !isSub(b, k)) {
            // a selectable procedure: its arguments may hold sub-selects
            k = skipGroup(b, k);
            return aliasAfter(bi, k, nullptr);
        }
        b.refs.push_back(makeRef(name));
        return aliasAfter(bi, k, &b.refs.back());
    }

    int aliasAfter(int bi, int k, Ref *r)
    {
        Block &b = m_blocks[bi];
        const int n = int(b.tokens.size());
        if (k < n && isWord(tok(b, k), "AS"))
            ++k;
        if (k < n && (tok(b, k).k == K::Word || tok(b, k).k == K::Quoted) && !isClauseWord(tok(b, k).t)) {
            if (r)
                r->name = tableName(tok(b, k));
            ++k;
        }
        return k;
    }

    bool isJoinWord(const Tok &t) const
    {
        return isWord(t, "JOIN") || isWord(t, "LEFT") || isWord(t, "RIGHT") || isWord(t, "INNER") || isWord(t, "FULL")
               || isWord(t, "CROSS") || isWord(t, "NATURAL") || isWord(t, "OUTER");
    }

    bool endsFrom(const Tok &t) const
    {
        return isWord(t, "WHERE") || isWord(t, "GROUP") || isWord(t, "HAVING") || isWord(t, "ORDER")
               || isWord(t, "ROWS") || isWord(t, "PLAN") || isWord(t, "FOR") || isWord(t, "FETCH")
               || isWord(t, "OFFSET") || isWord(t, "WINDOW") || isWord(t, "UNION") || isWord(t, "RETURNING")
               || t.k == K::Semi;
    }

    // A condition from k to the next word that ends it at the block's level.
    int condition(int bi, int k, bool inFrom)
    {
        Block &b = m_blocks[bi];
        const int n = int(b.tokens.size());
        const int a = k;
        int casos = 0; // a CASE's WHEN is inside the condition
        while (k < n) {
            const Tok &t = tok(b, k);
            if (rel(bi, k) == 0 && !isSub(b, k)) {
                if (endsFrom(t))
                    break;
                if (inFrom && (isJoinWord(t) || t.k == K::Comma))
                    break;
                if (isWord(t, "CASE"))
                    ++casos;
                else if (isWord(t, "END") && casos > 0)
                    --casos;
                else if ((isWord(t, "WHEN") && casos == 0) || isWord(t, "SET") || isWord(t, "MATCHING"))
                    break;
            }
            ++k;
        }
        b.conditions.push_back({a, k});
        return k;
    }

    // A FROM list from its first table; a fragment of one (the joins a
    // caller appends) from its first JOIN.
    int fromList(int bi, int k, bool primeira = true)
    {
        Block &b = m_blocks[bi];
        const int n = int(b.tokens.size());
        if (primeira)
            k = tableRef(bi, k);
        while (k < n) {
            const Tok &t = tok(b, k);
            if (rel(bi, k) < 0)
                break;
            if (t.k == K::RParen) { // end of a parenthesised join
                ++k;
                continue;
            }
            if (t.k == K::Comma) {
                k = tableRef(bi, k + 1);
                continue;
            }
            if (isJoinWord(t)) {
                while (k < n && isJoinWord(tok(b, k)) && !isWord(tok(b, k), "JOIN"))
                    ++k;
                if (k < n && isWord(tok(b, k), "JOIN"))
                    ++k;
                if (k < n && isWord(tok(b, k), "LATERAL"))
                    ++k;
                k = tableRef(bi, k);
                continue;
            }
            if (isWord(t, "ON")) {
                k = condition(bi, k + 1, true);
                continue;
            }
            if (isWord(t, "USING")) { // JOIN ... USING (cols): no condition on DB unless named
                const int a = k;
                k = (k + 1 < n && tok(b, k + 1).k == K::LParen) ? skipGroup(b, k + 1) : k + 1;
                for (int j = a; j < k; ++j)
                    if (isWord(tok(b, j), "DB"))
                        m_usingDb.push_back({bi, int(b.refs.size()) - 1});
                continue;
            }
            if (endsFrom(t))
                break;
            ++k; // something we do not read: go on
        }
        return k;
    }

    // Column names of a parenthesised list at k; answers the position after.
    int columnList(int bi, int k, bool &hasDb)
    {
        Block &b = m_blocks[bi];
        const int close = m_lex.toks[b.tokens[k]].match;
        int j = k + 1;
        while (j < int(b.tokens.size()) && b.tokens[j] != close) {
            const Tok &t = tok(b, j);
            if (t.k == K::Word && t.t == u"DB" && (j + 1 >= int(b.tokens.size()) || tok(b, j + 1).k != K::Dot))
                hasDb = true;
            ++j;
        }
        return std::min(j + 1, int(b.tokens.size()));
    }

    void parseBlock(int bi)
    {
        Block &b0 = m_blocks[bi];
        const int n = int(b0.tokens.size());
        int k = 0;
        auto &b = m_blocks[bi];
        // WITH [RECURSIVE] name [(cols)] AS (sub-select), ...
        if (k < n && isWord(tok(b, k), "WITH")) {
            ++k;
            if (k < n && isWord(tok(b, k), "RECURSIVE"))
                ++k;
            while (k < n) {
                if (tok(b, k).k == K::Word || tok(b, k).k == K::Quoted) {
                    m_ctes.insert(tableName(tok(b, k)));
                    ++k;
                    if (k < n && tok(b, k).k == K::LParen && !isSub(b, k))
                        k = skipGroup(b, k);
                    if (k < n && isWord(tok(b, k), "AS"))
                        ++k;
                    if (k < n && isSub(b, k))
                        ++k;
                    if (k < n && tok(b, k).k == K::Comma) {
                        ++k;
                        continue;
                    }
                }
                break;
            }
        }
        while (k < n) {
            const Tok &t = tok(b, k);
            if (rel(bi, k) != 0 || isSub(b, k)) {
                ++k;
                continue;
            }
            if (isWord(t, "FROM")) {
                k = fromList(bi, k + 1);
                continue;
            }
            if (isJoinWord(t)) {
                k = fromList(bi, k, false);
                continue;
            }
            if (isWord(t, "WHERE") || isWord(t, "HAVING")) {
                k = condition(bi, k + 1, false);
                continue;
            }
            if (isWord(t, "UPDATE") && k + 2 < n && isWord(tok(b, k + 1), "OR") && isWord(tok(b, k + 2), "INSERT")) {
                k += 3;
                if (k < n && isWord(tok(b, k), "INTO"))
                    ++k;
                k = insertTarget(bi, k);
                continue;
            }
            if (isWord(t, "UPDATE")) {
                k = tableRef(bi, k + 1);
                continue;
            }
            if (isWord(t, "INSERT")) {
                ++k;
                if (k < n && isWord(tok(b, k), "INTO"))
                    ++k;
                k = insertTarget(bi, k);
                continue;
            }
            if (isWord(t, "MERGE")) {
                ++k;
                if (k < n && isWord(tok(b, k), "INTO"))
                    ++k;
                k = tableRef(bi, k);
                continue;
            }
            if (isWord(t, "USING")) { // MERGE's source
                k = tableRef(bi, k + 1);
                continue;
            }
            if (isWord(t, "ON")) {
                k = condition(bi, k + 1, false);
                continue;
            }
            if (isWord(t, "MATCHING")) {
                b.matching = true;
                if (k + 1 < n && tok(b, k + 1).k == K::LParen && !isSub(b, k + 1)) {
                    k = columnList(bi, k + 1, b.matchingNamesDb);
                    continue;
                }
            }
            ++k;
        }
    }

    int insertTarget(int bi, int k)
    {
        Block &b = m_blocks[bi];
        const int n = int(b.tokens.size());
        if (k >= n || (tok(b, k).k != K::Word && tok(b, k).k != K::Quoted))
            return k;
        b.refs.push_back(makeRef(tableName(tok(b, k))));
        b.insertRef = int(b.refs.size()) - 1;
        ++k;
        if (k < n && tok(b, k).k == K::LParen && !isSub(b, k)) {
            b.insertHasColumns = true;
            k = columnList(bi, k, b.insertNamesDb);
        } else if (k < n && isWord(tok(b, k), "DEFAULT")) {
            b.insertHasColumns = true; // DEFAULT VALUES: a row of no client
        }
        return k;
    }

    // One side of a comparison: a DB column (of an alias, or unqualified), a
    // value that names one client (number, parameter, string, the session's
    // context), or something else.
    struct Lado {
        enum { Coluna, Valor, Outro } tipo = Outro;
        QString alias; // empty: unqualified
    };

    bool isContextCall(const Block &b, int k) const
    {
        // RDB$GET_CONTEXT(...), or CAST(RDB$GET_CONTEXT(...) AS ...), or CAST(:P AS ...)
        const Tok &t = tok(b, k);
        if (t.k != K::Word)
            return false;
        if (t.t == u"RDB$GET_CONTEXT")
            return true;
        if (t.t == u"CAST" && k + 2 < int(b.tokens.size()) && tok(b, k + 1).k == K::LParen) {
            const Tok &in = tok(b, k + 2);
            return (in.k == K::Word && in.t == u"RDB$GET_CONTEXT") || in.k == K::Param || in.k == K::Num
                   || in.k == K::Str;
        }
        return false;
    }

    Lado ladoDepois(const Block &b, int k, int fim) const
    {
        Lado l;
        if (k >= fim)
            return l;
        const Tok &t = tok(b, k);
        if (t.k == K::Op && t.t == u"-" && k + 1 < fim && tok(b, k + 1).k == K::Num) {
            l.tipo = Lado::Valor;
            return l;
        }
        if (t.k == K::Num || t.k == K::Param || t.k == K::Str) {
            l.tipo = Lado::Valor;
            return l;
        }
        if (isContextCall(b, k)) {
            l.tipo = Lado::Valor;
            return l;
        }
        if (t.k == K::Word || t.k == K::Quoted) {
            if (k + 2 < fim && tok(b, k + 1).k == K::Dot && isWord(tok(b, k + 2), "DB")) {
                l.tipo = Lado::Coluna;
                l.alias = tableName(t);
                return l;
            }
            if (t.k == K::Word && t.t == u"DB" && !(k + 1 < fim && tok(b, k + 1).k == K::Dot)) {
                l.tipo = Lado::Coluna;
                return l;
            }
        }
        return l;
    }

    Lado ladoAntes(const Block &b, int k, int inicio) const
    {
        Lado l;
        if (k < inicio)
            return l;
        const Tok &t = tok(b, k);
        if (t.k == K::Num || t.k == K::Param || t.k == K::Str) {
            l.tipo = Lado::Valor;
            return l;
        }
        if (isWord(t, "DB")) {
            l.tipo = Lado::Coluna;
            if (k - 2 >= inicio && tok(b, k - 1).k == K::Dot
                && (tok(b, k - 2).k == K::Word || tok(b, k - 2).k == K::Quoted))
                l.alias = tableName(tok(b, k - 2));
            return l;
        }
        if (t.k == K::RParen && t.match >= 0) {
            // find the group's opening in own tokens, and the word before it
            int j = k;
            while (j >= inicio && b.tokens[j] != t.match)
                --j;
            if (j - 1 >= inicio && isContextCall(b, j - 1)) {
                l.tipo = Lado::Valor;
                return l;
            }
        }
        return l;
    }

    // Where a reference of this block, or of a block around it, is found by name.
    struct Onde {
        int block = -1;
        int ref = -1;
    };

    Onde achaAlias(int bi, const QString &alias) const
    {
        for (int b = bi; b >= 0; b = m_blocks[b].parent) {
            const auto &refs = m_blocks[b].refs;
            for (int i = 0; i < int(refs.size()); ++i)
                if (refs[i].name == alias)
                    return {b, i};
        }
        return {};
    }

    Onde achaSemAlias(int bi) const
    {
        const auto &refs = m_blocks[bi].refs;
        int achado = -1;
        for (int i = 0; i < int(refs.size()); ++i)
            if (refs[i].client) {
                if (achado >= 0)
                    return {};
                achado = i;
            }
        if (achado < 0) // the only table of the block has no DB: the column is an outer one
            return m_blocks[bi].parent >= 0 ? achaSemAlias(m_blocks[bi].parent) : Onde{};
        return {bi, achado};
    }

    void resolve(int bi)
    {
        Block &b = m_blocks[bi];
        struct Par {
            Onde a, c;
            bool aFora, cFora; // an alias no part of the text defines
        };
        std::vector<Par> pares;
        for (const auto &[ini, fim] : b.conditions) {
            for (int k = ini; k < fim; ++k) {
                const Tok &t = tok(b, k);
                // "=" or "IS NOT DISTINCT FROM": the same client either way
                int depois = k + 1;
                if (isWord(t, "IS") && k + 3 < fim && isWord(tok(b, k + 1), "NOT") && isWord(tok(b, k + 2), "DISTINCT")
                    && isWord(tok(b, k + 3), "FROM"))
                    depois = k + 4;
                else if (!(t.k == K::Op && t.t == u"="))
                    continue;
                const Lado e = ladoAntes(b, k - 1, ini);
                const Lado d = ladoDepois(b, depois, fim);
                auto onde = [&](const Lado &l, bool &fora) {
                    fora = false;
                    if (l.tipo != Lado::Coluna)
                        return Onde{};
                    if (l.alias.isEmpty())
                        return achaSemAlias(bi);
                    const Onde o = achaAlias(bi, l.alias);
                    fora = o.block < 0;
                    return o;
                };
                bool eFora = false, dFora = false;
                const Onde oe = onde(e, eFora), od = onde(d, dFora);
                // a sub-select's condition limits its own tables, not the outer ones
                if (e.tipo == Lado::Coluna && d.tipo == Lado::Valor && oe.block == bi)
                    limita(oe);
                else if (d.tipo == Lado::Coluna && e.tipo == Lado::Valor && od.block == bi)
                    limita(od);
                else if (e.tipo == Lado::Coluna && d.tipo == Lado::Coluna)
                    pares.push_back({oe, od, eFora, dFora});
            }
        }
        for (const auto &[blk, ref] : m_usingDb)
            if (blk == bi && ref >= 0) {
                // JOIN ... USING (DB): the joined table shares the one before it's DB
                if (ref > 0)
                    pares.push_back({{bi, ref}, {bi, ref - 1}, false, false});
            }
        // DB = DB of a limited reference, to a fixed point; an alias defined
        // nowhere in the text belongs to the enclosing statement.
        for (bool mudou = true; mudou;) {
            mudou = false;
            for (const Par &p : pares) {
                const bool la = p.aFora || (p.a.block >= 0 && m_blocks[p.a.block].refs[p.a.ref].limited);
                const bool lc = p.cFora || (p.c.block >= 0 && m_blocks[p.c.block].refs[p.c.ref].limited);
                if (la && !lc && p.c.block == bi) {
                    limita(p.c);
                    mudou = true;
                } else if (lc && !la && p.a.block == bi) {
                    limita(p.a);
                    mudou = true;
                }
            }
        }
    }

    void limita(const Onde &o) { m_blocks[o.block].refs[o.ref].limited = true; }

    const QSet<QString> &m_clients;
    Lexed m_lex;
    std::vector<Block> m_blocks;
    QSet<QString> m_ctes;       // names a WITH defines: not tables
    std::map<int, int> m_subOf; // opening parenthesis -> its block
    std::map<int, int> m_blockStartDepth;
    std::vector<std::pair<int, int>> m_usingDb;
};

std::mutex g_mutex;
ClientScopeHandler g_handler;
ClientScopeCounts g_counts;

} // namespace

ClientScopeReport checkClientScope(const QString &sql, const QSet<QString> &clientTables)
{
    Reader r(sql, clientTables);
    return r.run(sql);
}

ClientScopeHandler setClientScopeHandler(ClientScopeHandler handler)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_handler, handler);
    return handler;
}

void reportClientScope(const ClientScopeReport &report)
{
    ClientScopeHandler h;
    {
        std::lock_guard lock(g_mutex);
        ++g_counts.checked;
        if (report.namesClientTable)
            ++g_counts.clientTables;
        if (report.crossing)
            ++g_counts.crossing;
        if (!report.tables.isEmpty())
            ++g_counts.unlimited;
        h = g_handler;
    }
    if (report.tables.isEmpty())
        return;
    if (h) {
        h(report);
        return;
    }
    qCWarning(lcClientes).noquote() << "Instrução sem filtro de cliente em" << report.tables.join(u',') << ":"
                                    << report.sql.simplified().left(300);
}

ClientScopeCounts clientScopeCounts()
{
    std::lock_guard lock(g_mutex);
    return g_counts;
}

} // namespace orb::db
