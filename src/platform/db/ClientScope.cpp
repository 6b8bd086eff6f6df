/*
 * Reads an SQL statement as tokens, without a full grammar, and finds references to client tables
 * that nothing holds to one client's DB value. A Reader lexes the text, cuts it into query blocks,
 * records their tables and conditions, turns comparisons into limits and spreads those to a fixed
 * point; the report lists what stays unlimited. Those steps share the Reader's members and must
 * run in that order. Reports go to an installed handler, else to the log, with the counts behind
 * one mutex. The functions at the end use the same lexer to splice conditions into SQL text by
 * character position.
 */
#include "platform/db/ClientScope.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcClientes, "orb.sql.clientes")

namespace orb::db {

namespace {

// Whatever the lexer has no kind for, down to a single odd character, becomes Op, so lexing has no
// failure case.
enum class K { Word, Quoted, Str, Num, Param, Op, LParen, RParen, Comma, Dot, Semi };

// A parenthesis carries the depth outside it, and so does its partner: in "A (B)" the tokens A, (
// and ) have depth 0 and B has 1. The methods that look for "the same level" rely on this.
struct Tok {
    K k;
    QString t;         // words upper-cased; quoted names as written
    int depth = 0;     // parentheses open before it
    qsizetype pos = 0; // where it starts in the text
    // Exclusive. Together with pos it lets text be cut or spliced at a token without lexing it
    // again.
    qsizetype end = 0; // where it ends
    int block = -1;    // the query block it belongs to
    // An index into the token list. It stays -1 when the text leaves the parenthesis unbalanced,
    // which is normal for a piece of SQL still being built.
    int match = -1;    // for a parenthesis: its partner
};

// A comment that exempts a query block from the check, kept with the reason it gives. The token
// before it decides which block that is, since comments leave no token of their own.
struct Marca {
    QString reason;
    int before = -1; // the token before the comment
};

// The dollar sign counts as a letter so that RDB$GET_CONTEXT, which operand() looks for, comes out
// as one word.
bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

struct Lexed {
    std::vector<Tok> toks;
    std::vector<Marca> marks;
};

// Makes one pass over the text, dropping blanks and comments, then pairs the parentheses. It
// accepts anything: an unclosed string or comment runs to the end of the text, and both fragments
// and whole statements can be read.
Lexed lex(const QString &s)
{
    static const QRegularExpression marca(QStringLiteral("^\\s*todos\\s+os\\s+clientes\\s*:\\s*(\\S.*)$"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    Lexed r;
    const qsizetype n = s.size();
    int depth = 0;
    auto push = [&](K k, const QString &t, qsizetype a, qsizetype e) {
        Tok x{k, t, depth};
        x.pos = a;
        x.end = e;
        r.toks.push_back(x);
    };
    auto comentario = [&](const QString &body) {
        if (const auto m = marca.match(body); m.hasMatch())
            r.marks.push_back({m.captured(1).trimmed(), int(r.toks.size()) - 1});
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            const qsizetype e = s.indexOf(u'\n', i);
            comentario(s.mid(i + 2, (e < 0 ? n : e) - i - 2));
            i = e < 0 ? n : e + 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
            comentario(s.mid(i + 2, (e < 0 ? n : e) - i - 2));
            i = e < 0 ? n : e + 2;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            QString body;
            while (j < n) {
                if (s[j] == c) {
                    // A doubled quote is one quote of the content: 'a''b' gives the body a'b, and
                    // the string goes on.
                    if (j + 1 < n && s[j + 1] == c) {
                        body += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                body += s[j++];
            }
            // Without a closing quote j stops at n, so j + 1 would lie past the text; the minimum
            // keeps the token's end inside it. The same overshoot in i simply ends the loop.
            push(c == u'"' ? K::Quoted : K::Str, body, i, std::min(j + 1, n));
            i = j + 1;
            continue;
        }
        if (isWordStart(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(s[j]))
                ++j;
            push(K::Word, s.mid(i, j - i).toUpper(), i, j);
            i = j;
            continue;
        }
        if (c.isDigit()) {
            qsizetype j = i;
            // Taking the dot in keeps 1.5 one token, not a number, a dot and a number. A sign is
            // not part of it: "-1" is an operator and a number, joined again in operand().
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            push(K::Num, s.mid(i, j - i), i, j);
            i = j;
            continue;
        }
        // A colon counts as a parameter only before a letter, underscore or dollar sign; otherwise
        // it falls through to the operators. The name is stored upper-cased and without the colon,
        // so :db and :DB are one parameter.
        if (c == u':' && i + 1 < n && isWordStart(s[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(s[j]))
                ++j;
            push(K::Param, s.mid(i + 1, j - i - 1).toUpper(), i, j);
            i = j;
            continue;
        }
        if (c == u'?') {
            push(K::Param, QStringLiteral("?"), i, i + 1);
            ++i;
            continue;
        }
        if (c == u'(') {
            push(K::LParen, QStringLiteral("("), i, i + 1);
            ++depth;
            ++i;
            continue;
        }
        if (c == u')') {
            // A closing parenthesis too many must not take the depth below zero, or the tokens
            // after it would no longer compare with level 0.
            depth = std::max(0, depth - 1);
            push(K::RParen, QStringLiteral(")"), i, i + 1);
            ++i;
            continue;
        }
        if (c == u',' || c == u'.' || c == u';') {
            push(c == u',' ? K::Comma : c == u'.' ? K::Dot : K::Semi, QString(c), i, i + 1);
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
        push(K::Op, op, i, i + op.size());
        i += op.size();
    }
    // Partners are found with a stack once the tokens are in place. A closing parenthesis with
    // nothing open is passed over, and opening ones left on the stack keep match -1.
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

// The word must be given in capitals, as the tokens are. A quoted name is not a match, so a column
// written "SELECT" in quotes does not start a query.
bool isWord(const Tok &t, const char *w) { return t.k == K::Word && t.t == QLatin1String(w); }
// The DB column's name, plain or quoted.
bool isDb(const Tok &t) { return (t.k == K::Word || t.k == K::Quoted) && t.t == u"DB"; }
// Keywords pass this test as well; a caller that wants a table or an alias also has to ask
// isClauseWord().
bool isName(const Tok &t) { return t.k == K::Word || t.k == K::Quoted; }

// Used for three decisions: whether a parenthesis opens a block of its own, whether a text is a
// whole statement or a fragment, and where a statement may begin inside an EXECUTE BLOCK.
bool startsQuery(const Tok &t)
{
    return isWord(t, "SELECT") || isWord(t, "WITH") || isWord(t, "UPDATE") || isWord(t, "DELETE") || isWord(t, "INSERT")
           || isWord(t, "MERGE");
}

bool isJoinWord(const Tok &t)
{
    return isWord(t, "JOIN") || isWord(t, "LEFT") || isWord(t, "RIGHT") || isWord(t, "INNER") || isWord(t, "FULL")
           || isWord(t, "CROSS") || isWord(t, "NATURAL") || isWord(t, "OUTER");
}

// Ends a FROM list and a condition alike. SET, WHEN and MATCHING are not listed because
// condition() stops at them itself, WHEN depending on whether a CASE is open.
bool endsFrom(const Tok &t)
{
    return isWord(t, "WHERE") || isWord(t, "GROUP") || isWord(t, "HAVING") || isWord(t, "ORDER") || isWord(t, "ROWS")
           || isWord(t, "PLAN") || isWord(t, "FOR") || isWord(t, "FETCH") || isWord(t, "OFFSET") || isWord(t, "WINDOW")
           || isWord(t, "UNION") || isWord(t, "RETURNING") || isWord(t, "INTO") || isWord(t, "DO") || t.k == K::Semi;
}

// Words that end a table reference or a clause: never an alias.
bool isClauseWord(const QString &w)
{
    // Callers look up unquoted words only, so a quoted "SET" can still be a table or an alias.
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
        QStringLiteral("DO"),
    };
    return palavras.contains(w);
}

// A value that names one client, as the statement gives it.
struct Valor {
    // Decides how doCliente() judges the value: numbers and texts are compared with the client at
    // once, a parameter is noted to be judged when bound, a context value is accepted, and Nenhum
    // names no client.
    enum { Nenhum, Numero, Texto, Parametro, Contexto } tipo = Nenhum;
    // The digits with their sign, the string without its quotes, or the parameter without its
    // colon. It stays empty for a context value.
    QString texto;
};

struct Ref {
    QString table; // as named
    QString name;  // the alias, or the table's name
    // For a plain table, whether the caller's set holds its name. For a derived table or a CTE it
    // is false until classify() has looked inside the query.
    bool client = false;
    // Set once the reference's DB is known to be the client's, and not cleared again; propagate()
    // depends on that to come to an end.
    bool limited = false;
    int derived = -1; // a derived table or CTE: the first block of its query
    bool cte = false;
};

// The ranges and the positions k, a and b used by the Reader's methods count within this block's
// tokens, not within the lexed list; tokens[k] converts one into the other. Mixing the two goes
// unnoticed while there is a single block, because the numbers are then often equal.
struct Block {
    int parent = -1;
    int head = -1;           // the first block of its UNION chain
    std::vector<int> chain;  // on the head: every part of the chain
    std::vector<int> tokens; // own tokens, in order (a child block as its opening parenthesis)
    std::vector<Ref> refs;
    std::vector<std::pair<int, int>> conditions; // ranges [a, b) of `tokens`
    std::vector<std::pair<int, int>> items;      // the select list's items
    bool exempt = false;                         // marked as crossing clients
    // INSERT / UPDATE OR INSERT target
    int insertRef = -1;
    // Also set for DEFAULT VALUES, which has no list: insertOk() then finds no DB column and
    // refuses the row.
    bool insertHasColumns = false;
    // Counted from 0, to index the values or the select list with: in (ID, DB, NOME) it is 1. It
    // is -1 when the list does not name DB.
    int insertDbColumn = -1; // position of DB among the columns
    std::vector<std::pair<int, int>> insertValues;
    bool matching = false;
    bool matchingNamesDb = false;
};

// The address of a reference as two indices. Pointers would not do, since both the blocks and
// their reference lists grow while the statement is parsed.
struct Onde {
    int block = -1;
    int ref = -1;
    bool valid() const { return block >= 0; }
};

// Serves one statement: the members collect what run() finds and are not reset for a second text.
// The statements of an EXECUTE BLOCK each get a Reader of their own for that reason.
class Reader {
public:
    Reader(const QString &sql, const QSet<QString> &clientTables, int client)
        : m_sql(sql), m_clients(clientTables), m_client(client)
    {
        m_lex = lex(sql);
    }

    ClientScopeReport run()
    {
        ClientScopeReport rep{m_sql, {}, false, false, {}, {}, {}};
        auto &t = m_lex.toks;
        if (t.empty())
            return rep;
        // Definitions run inside the engine, not for a client.
        if (isWord(t[0], "CREATE") || isWord(t[0], "ALTER") || isWord(t[0], "RECREATE") || isWord(t[0], "DROP")
            || isWord(t[0], "COMMENT") || isWord(t[0], "GRANT") || isWord(t[0], "REVOKE"))
            return rep;
        if (isWord(t[0], "EXECUTE") && t.size() > 1 && isWord(t[1], "BLOCK"))
            return executeBlock(rep);
        // A text such as "AND C.DB = :DB" is a piece of some larger statement. Its aliases may be
        // defined there, so coluna() must not list them as unknown.
        m_fragmento = !startsQuery(t[0]) && !isWord(t[0], "EXECUTE") && !isWord(t[0], "SET");
        assignBlocks();
        for (const Marca &m : m_lex.marks) {
            // The mark belongs to the block of the token before the comment. Right after an
            // opening parenthesis or a UNION that is still the outer query or the previous part,
            // so the mark for a sub-select has to follow its first word. A comment that opens the
            // text marks the first block.
            int blk = 0;
            if (m.before >= 0 && m.before < int(t.size()) && t[m.before].block >= 0)
                blk = t[m.before].block;
            m_blocks[blk].exempt = true;
            m_motivos << m.reason;
        }
        // Going up through the numbers matters: a sub-select is numbered after the block that
        // holds it, so the names a WITH defines are in m_ctes before the queries inside that block
        // look their tables up.
        for (int b = 0; b < int(m_blocks.size()); ++b)
            parseBlock(b);
        // Needs every block parsed, and must come before the conditions: an unqualified DB is
        // resolved by counting client references, and derived tables are not among them until now.
        classify();
        for (int b = 0; b < int(m_blocks.size()); ++b)
            for (const auto &[ini, fim] : m_blocks[b].conditions)
                conjuncts(b, ini, fim);
        propagate();
        for (int bi = 0; bi < int(m_blocks.size()); ++bi) {
            const Block &b = m_blocks[bi];
            for (int i = 0; i < int(b.refs.size()); ++i) {
                const Ref &r = b.refs[i];
                // A derived table or CTE is not reported itself. The tables its query reads are
                // references of their own blocks and are judged there.
                if (!r.client || r.derived >= 0)
                    continue;
                rep.namesClientTable = true;
                // An INSERT target has no condition that could limit it, so it is judged by the DB
                // value the statement writes.
                const bool ok = i == b.insertRef ? insertOk(bi) : r.limited;
                if (ok)
                    continue;
                if (b.exempt)
                    rep.crossing = true;
                else if (!rep.tables.contains(r.table))
                    rep.tables << r.table;
            }
        }
        // A CTE named like a client table is listed even when its query is limited, because the
        // name no longer says which of the two is read.
        for (const QString &s : std::as_const(m_sombras))
            if (!rep.tables.contains(s))
                rep.tables << s;
        for (const QString &a : std::as_const(m_desconhecidos))
            rep.tables << QStringLiteral("%1 (apelido desconhecido)").arg(a);
        // A mark on a query that turned out to be limited leaves no trace: the reasons are given
        // only if some reference really needed the exemption.
        if (rep.crossing)
            rep.reason = m_motivos.join(QStringLiteral("; "));
        rep.values = m_valores;
        rep.params = m_params;
        return rep;
    }

private:
    // ---- blocks: the statement, each parenthesised sub-select, each part of a UNION

    void assignBlocks()
    {
        // Walks the tokens once, with a stack of the open sub-selects. In "SELECT A FROM (SELECT B
        // FROM C) D" block 0 owns SELECT A FROM ( D and block 1 owns SELECT B FROM C, so the outer
        // query sees its sub-select as one token.
        auto &t = m_lex.toks;
        m_blocks.clear();
        m_blocks.push_back({});
        m_blocks[0].head = 0;
        m_blocks[0].chain = {0};
        std::vector<std::pair<int, int>> stack; // (block, closing parenthesis index)
        int cur = 0;
        for (int i = 0; i < int(t.size()); ++i) {
            // The end is recognised by the token's index, so other parentheses closing inside the
            // sub-select do not end it.
            if (!stack.empty() && i == stack.back().second) {
                cur = stack.back().first;
                stack.pop_back();
                t[i].block = cur; // belongs to no block's own tokens
                continue;
            }
            // A sub-select whose parenthesis is never closed gets no block, as nothing would lead
            // back out of it; its tokens stay in the current block, one level deeper.
            if (t[i].k == K::LParen && i + 1 < int(t.size()) && startsQuery(t[i + 1]) && t[i].match > i) {
                t[i].block = cur;
                m_blocks[cur].tokens.push_back(i);
                Block child;
                child.parent = cur;
                const int id = int(m_blocks.size());
                child.head = id;
                child.chain = {id};
                m_blocks.push_back(child);
                m_subOf[i] = id;
                stack.push_back({cur, t[i].match});
                cur = id;
                continue;
            }
            if ((isWord(t[i], "UNION") || isWord(t[i], "INTERSECT") || isWord(t[i], "EXCEPT"))
                && depthIn(cur, i) == 0) {
                // The next part of a set operation is a sibling with the same parent and head, so
                // outer aliases resolve alike from each part. The stack is left alone: the closing
                // parenthesis returns to the enclosing query whichever part is current by then.
                Block sib;
                sib.parent = m_blocks[cur].parent;
                sib.head = m_blocks[cur].head;
                const int id = int(m_blocks.size());
                m_blocks.push_back(sib);
                m_blocks[m_blocks[id].head].chain.push_back(id);
                t[i].block = cur;
                cur = id;
                // Needed for a part that begins with a parenthesised select: that branch adds its
                // first token without recording a level. Otherwise the part's first token sets it
                // again below.
                m_blockStartDepth[cur] = t[i].depth;
                continue;
            }
            t[i].block = cur;
            if (m_blocks[cur].tokens.empty())
                m_blockStartDepth[cur] = t[i].depth;
            m_blocks[cur].tokens.push_back(i);
        }
    }

    // The depth counted from the block's first token. In "(SELECT MAX(X) FROM T)" SELECT stands at
    // depth 1 and X at 2, which gives 0 and 1 here, so the parsing code need not know how deep a
    // sub-select is nested.
    int depthIn(int block, int tokenIndex) const
    {
        const auto it = m_blockStartDepth.find(block);
        const int base = it == m_blockStartDepth.end() ? 0 : it->second;
        return m_lex.toks[tokenIndex].depth - base;
    }

    const Tok &tok(const Block &b, int k) const { return m_lex.toks[b.tokens[k]]; }
    const Tok &tok(int bi, int k) const { return tok(m_blocks[bi], k); }
    int rel(int bi, int k) const { return depthIn(bi, m_blocks[bi].tokens[k]); }
    bool isSub(const Block &b, int k) const
    {
        const int ti = b.tokens[k];
        return m_lex.toks[ti].k == K::LParen && m_subOf.count(ti);
    }
    bool isSub(int bi, int k) const { return isSub(m_blocks[bi], k); }
    // The own position of the partner of the parenthesis at k; -1 outside the block's tokens.
    int partner(int bi, int k) const
    {
        const Block &b = m_blocks[bi];
        // The closing parenthesis of a sub-select belongs to no block's tokens, so for one of
        // those the search ends in -1 as it does for an unbalanced one. Ask isSub() first, as
        // skipGroup() does.
        const int close = m_lex.toks[b.tokens[k]].match;
        for (int j = k + 1; j < int(b.tokens.size()); ++j)
            if (b.tokens[j] == close)
                return j;
        return -1;
    }
    // The position after a parenthesised group starting at k (own tokens).
    int skipGroup(int bi, int k) const
    {
        if (isSub(bi, k))
            return k + 1;
        const int j = partner(bi, k);
        // Without a partner the group is taken to reach the end of the block, so the position
        // still moves forward and the parsing loops end.
        return j < 0 ? int(m_blocks[bi].tokens.size()) : j + 1;
    }

    // An unquoted name compares in capitals, a quoted one exactly as written, so a quoted name is
    // a client table only if the set holds that same spelling.
    QString tableName(const Tok &t) const { return t.k == K::Quoted ? t.t : t.t.toUpper(); }

    // ---- the parts of a block

    // A table reference at k: name [AS] [alias] | (sub-select) [AS] alias |
    // procedure(args) [AS] [alias]. Answers the position after it.
    int tableRef(int bi, int k)
    {
        const int n = int(m_blocks[bi].tokens.size());
        if (k >= n)
            return k;
        if (isSub(bi, k)) {
            Ref r;
            // Points at the first block of the sub-select; the other parts of a UNION are reached
            // through that block's chain.
            r.derived = m_subOf.at(m_blocks[bi].tokens[k]);
            r.table = r.name = QStringLiteral("(derivada)");
            m_blocks[bi].refs.push_back(r);
            return aliasAfter(bi, k + 1, int(m_blocks[bi].refs.size()) - 1);
        }
        if (tok(bi, k).k == K::LParen)
            return tableRef(bi, k + 1); // a parenthesised join starts with its first table
        if (!isName(tok(bi, k)))
            return k + 1;
        const QString name = tableName(tok(bi, k));
        if (tok(bi, k).k == K::Word && isClauseWord(name))
            return k; // MERGE's "UPDATE SET": no table
        ++k;
        Ref r;
        r.table = r.name = name;
        // A CTE's name goes before a table of the same name, as within the statement. The
        // reference is then judged by the CTE's query and not by the client set.
        if (const auto it = m_ctes.find(name); it != m_ctes.end()) {
            r.derived = it->second;
            r.cte = true;
        } else {
            r.client = m_clients.contains(name);
        }
        if (k < n && tok(bi, k).k == K::LParen && !isSub(bi, k))
            k = skipGroup(bi, k); // a selectable procedure's arguments (sub-selects read apart)
        m_blocks[bi].refs.push_back(r);
        return aliasAfter(bi, k, int(m_blocks[bi].refs.size()) - 1);
    }

    int aliasAfter(int bi, int k, int ref)
    {
        const int n = int(m_blocks[bi].tokens.size());
        if (k < n && isWord(tok(bi, k), "AS"))
            ++k;
        if (k < n && isName(tok(bi, k)) && !(tok(bi, k).k == K::Word && isClauseWord(tok(bi, k).t))) {
            // The alias replaces the table's name for lookups: after "FROM PEDIDO P" a condition
            // on P.DB finds the reference and one on PEDIDO.DB does not. The name in table is kept
            // for the report.
            m_blocks[bi].refs[ref].name = tableName(tok(bi, k));
            ++k;
        }
        return k;
    }

    // A condition from k to the word that ends it at its own level.
    int condition(int bi, int k, bool inFrom)
    {
        const int n = int(m_blocks[bi].tokens.size());
        const int a = k;
        // The level of the condition's first token. An opening parenthesis carries the outer
        // depth, so "(A = 1) AND B = 2" still has its base at the level of the AND.
        const int base = k < n ? tok(bi, k).depth : 0;
        int casos = 0; // a CASE's WHEN is inside the condition
        while (k < n) {
            const Tok &t = tok(bi, k);
            if (t.depth < base)
                break; // the parenthesis around a join closes
            if (t.depth == base && !isSub(bi, k)) {
                // WITH ends a condition only as part of WITH LOCK.
                if (endsFrom(t) || (isWord(t, "WITH") && k + 1 < n && isWord(tok(bi, k + 1), "LOCK")))
                    break;
                // In a FROM list the next join or comma starts another table. In a WHERE they do
                // not end the condition, where LEFT may be a function.
                if (inFrom && (isJoinWord(t) || t.k == K::Comma))
                    break;
                // While a CASE is open its WHEN belongs to the condition. With none open, a WHEN
                // is the start of MERGE's WHEN MATCHED and ends it.
                if (isWord(t, "CASE"))
                    ++casos;
                else if (isWord(t, "END") && casos > 0)
                    --casos;
                else if ((isWord(t, "WHEN") && casos == 0) || isWord(t, "SET") || isWord(t, "MATCHING"))
                    break;
            }
            ++k;
        }
        m_blocks[bi].conditions.push_back({a, k});
        return k;
    }

    int fromList(int bi, int k, bool primeira = true)
    {
        const int n = int(m_blocks[bi].tokens.size());
        // Passed as false when parseBlock() meets a join word by itself: the word is handled by
        // the loop, and no first table is due.
        if (primeira)
            k = tableRef(bi, k);
        while (k < n) {
            const Tok &t = tok(bi, k);
            // A token above the block's own level cannot belong to this list.
            if (rel(bi, k) < 0)
                break;
            if (t.k == K::RParen || (t.k == K::LParen && !isSub(bi, k))) { // a parenthesised join
                ++k;
                continue;
            }
            if (t.k == K::Comma) {
                k = tableRef(bi, k + 1);
                continue;
            }
            if (isJoinWord(t)) {
                // Takes the words of LEFT OUTER JOIN or NATURAL JOIN together, stopping at JOIN so
                // that the next one is not swallowed with them.
                while (k < n && isJoinWord(tok(bi, k)) && !isWord(tok(bi, k), "JOIN"))
                    ++k;
                if (k < n && isWord(tok(bi, k), "JOIN"))
                    ++k;
                if (k < n && isWord(tok(bi, k), "LATERAL"))
                    ++k;
                k = tableRef(bi, k);
                continue;
            }
            if (isWord(t, "ON")) {
                k = condition(bi, k + 1, true);
                continue;
            }
            if (isWord(t, "USING")) { // JOIN ... USING (cols): the DB only if named
                const int a = k;
                k = (k + 1 < n && tok(bi, k + 1).k == K::LParen) ? skipGroup(bi, k + 1) : k + 1;
                // USING (DB) makes the joined table's DB equal to that of the reference listed
                // just before it. In "A JOIN B USING (DB)" the references 1 and 0 become a pair,
                // and propagate() carries a limit from either one to the other.
                for (int j = a; j < k; ++j)
                    if (isDb(tok(bi, j)) && int(m_blocks[bi].refs.size()) > 1) {
                        const int r = int(m_blocks[bi].refs.size()) - 1;
                        m_pares.push_back({bi, {bi, r}, {bi, r - 1}, false, false});
                    }
                continue;
            }
            if (endsFrom(t))
                break;
            ++k;
        }
        return k;
    }

    // Items of a comma-separated list in [a, b) at the depth of its first token.
    std::vector<std::pair<int, int>> items(int bi, int a, int b) const
    {
        std::vector<std::pair<int, int>> r;
        if (a >= b)
            return r;
        // Commas count at the level of the first token only: "A, F(B, C), D" gives three items,
        // since the comma between B and C lies deeper.
        const int base = tok(bi, a).depth;
        int ini = a;
        for (int k = a; k < b; ++k)
            if (tok(bi, k).k == K::Comma && tok(bi, k).depth == base) {
                r.push_back({ini, k});
                ini = k + 1;
            }
        r.push_back({ini, b});
        return r;
    }

    // The column list of an INSERT at k; answers the position after it.
    int columnList(int bi, int k, int &dbColumn)
    {
        // dbColumn is written only when DB is found, plain or as T.DB, so the caller has to start
        // it at -1. The position counts columns, not tokens.
        const int fim = partner(bi, k);
        const int end = fim < 0 ? int(m_blocks[bi].tokens.size()) : fim;
        const auto cols = items(bi, k + 1, end);
        for (int i = 0; i < int(cols.size()); ++i) {
            const auto [a, b] = cols[size_t(i)];
            if (b - a == 1 && isDb(tok(bi, a)))
                dbColumn = i;
            if (b - a == 3 && tok(bi, a + 1).k == K::Dot && isDb(tok(bi, a + 2)))
                dbColumn = i;
        }
        return fim < 0 ? end : fim + 1;
    }

    int selectList(int bi, int k)
    {
        const int n = int(m_blocks[bi].tokens.size());
        // FIRST n, SKIP n, DISTINCT, ALL
        while (k < n) {
            const Tok &t = tok(bi, k);
            // The count is either one token or a parenthesised expression; both are stepped over
            // so that they do not become part of the first item.
            if (isWord(t, "FIRST") || isWord(t, "SKIP")) {
                k = (k + 1 < n && tok(bi, k + 1).k == K::LParen) ? skipGroup(bi, k + 1) : k + 2;
                continue;
            }
            if (isWord(t, "DISTINCT") || isWord(t, "ALL")) {
                ++k;
                continue;
            }
            break;
        }
        const int a = k;
        const int base = a < n ? tok(bi, a).depth : 0;
        // The list ends at FROM or INTO of its own level. The FROM in EXTRACT(YEAR FROM X) is one
        // level deeper and stays inside its item.
        while (k < n && !(tok(bi, k).depth == base && (isWord(tok(bi, k), "FROM") || isWord(tok(bi, k), "INTO")))
               && tok(bi, k).depth >= base)
            ++k;
        m_blocks[bi].items = items(bi, a, k);
        return k;
    }

    void parseBlock(int bi)
    {
        // One pass forward over the block's own tokens. A clause word hands over to the method
        // that reads the clause and answers the position after it; words without a branch are
        // stepped over.
        const int n = int(m_blocks[bi].tokens.size());
        int k = 0;
        // WITH [RECURSIVE] name [(cols)] AS (sub-select), ...
        if (k < n && isWord(tok(bi, k), "WITH")) {
            ++k;
            if (k < n && isWord(tok(bi, k), "RECURSIVE"))
                ++k;
            while (k < n && isName(tok(bi, k))) {
                const QString nome = tableName(tok(bi, k));
                ++k;
                if (k < n && tok(bi, k).k == K::LParen && !isSub(bi, k))
                    k = skipGroup(bi, k);
                if (k < n && isWord(tok(bi, k), "AS"))
                    ++k;
                if (k < n && isSub(bi, k)) {
                    m_ctes[nome] = m_subOf.at(m_blocks[bi].tokens[k]);
                    ++k;
                }
                // A name of the statement's own that hides a table of the clients'.
                if (m_clients.contains(nome))
                    m_sombras << nome;
                if (k < n && tok(bi, k).k == K::Comma) {
                    ++k;
                    continue;
                }
                break;
            }
        }
        while (k < n) {
            const Tok &t = tok(bi, k);
            // Words deeper than the block's own level are arguments or grouped expressions, and a
            // sub-select is parsed as a block of its own, so neither may start a clause here.
            if (rel(bi, k) != 0 || isSub(bi, k)) {
                ++k;
                continue;
            }
            if (isWord(t, "SELECT")) {
                k = selectList(bi, k + 1);
                continue;
            }
            // Serves DELETE FROM as well: DELETE has no branch, and its table is read here.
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
            // Has to come before the plain UPDATE, which would take the word OR for the table's
            // name.
            if (isWord(t, "UPDATE") && k + 2 < n && isWord(tok(bi, k + 1), "OR") && isWord(tok(bi, k + 2), "INSERT")) {
                k += 3;
                if (k < n && isWord(tok(bi, k), "INTO"))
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
                if (k < n && isWord(tok(bi, k), "INTO"))
                    ++k;
                k = insertTarget(bi, k);
                continue;
            }
            if (isWord(t, "MERGE")) {
                ++k;
                if (k < n && isWord(tok(bi, k), "INTO"))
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
            if (isWord(t, "VALUES") && k + 1 < n && tok(bi, k + 1).k == K::LParen && !isSub(bi, k + 1)) {
                const int fim = partner(bi, k + 1);
                const int end = fim < 0 ? n : fim;
                m_blocks[bi].insertValues = items(bi, k + 2, end);
                k = fim < 0 ? n : fim + 1;
                continue;
            }
            if (isWord(t, "MATCHING")) {
                m_blocks[bi].matching = true;
                if (k + 1 < n && tok(bi, k + 1).k == K::LParen && !isSub(bi, k + 1)) {
                    int db = -1;
                    k = columnList(bi, k + 1, db);
                    m_blocks[bi].matchingNamesDb = db >= 0;
                    continue;
                }
            }
            ++k;
        }
    }

    int insertTarget(int bi, int k)
    {
        const int n = int(m_blocks[bi].tokens.size());
        if (k >= n || !isName(tok(bi, k)))
            return k;
        Ref r;
        r.table = r.name = tableName(tok(bi, k));
        // The target is looked up among the client tables alone, not among the CTEs, since a row
        // is written to a table.
        r.client = m_clients.contains(r.table);
        m_blocks[bi].refs.push_back(r);
        // Tells run() which of the references is the target, to be judged by insertOk() instead of
        // by its limited flag.
        m_blocks[bi].insertRef = int(m_blocks[bi].refs.size()) - 1;
        ++k;
        if (k < n && tok(bi, k).k == K::LParen && !isSub(bi, k)) {
            m_blocks[bi].insertHasColumns = true;
            k = columnList(bi, k, m_blocks[bi].insertDbColumn);
        } else if (k < n && isWord(tok(bi, k), "DEFAULT")) {
            m_blocks[bi].insertHasColumns = true; // DEFAULT VALUES: a row of no client
        }
        return k;
    }

    // ---- derived tables: what their DB is

    // The references whose DB a block's select list passes on as its DB;
    // empty when its DB is something else (a number, an expression) or none.
    std::vector<Onde> exposed(int bi) const
    {
        const Block &b = m_blocks[bi];
        std::vector<Onde> r;
        for (const auto &[a, e] : b.items) {
            const int len = e - a;
            // A bare * passes on the DB of each client reference in the block, so the derived
            // table counts as limited only when they all are.
            if (len == 1 && tok(bi, a).k == K::Op && tok(bi, a).t == u"*") {
                for (int i = 0; i < int(b.refs.size()); ++i)
                    if (b.refs[i].client)
                        r.push_back({bi, i});
                return r;
            }
            if (len == 3 && isName(tok(bi, a)) && tok(bi, a + 1).k == K::Dot && tok(bi, a + 2).k == K::Op
                && tok(bi, a + 2).t == u"*") {
                if (const Onde o = local(bi, tableName(tok(bi, a))); o.valid())
                    r.push_back(o);
                return r;
            }
            // [alias.]DB [[AS] DB], or anything AS DB
            int fim = e;
            bool nomeado = false;
            // Splits off a name given to the item. In "C.DB AS DB" the last two tokens go and
            // operand() sees C.DB; in a plain "C.DB" the token before DB is the dot, so nothing is
            // split off and the whole item is read.
            if (len >= 2 && isDb(tok(bi, e - 1)) && tok(bi, e - 2).k != K::Dot) {
                fim = isWord(tok(bi, e - 2), "AS") ? e - 2 : e - 1;
                nomeado = true;
            }
            const Operando o = operand(bi, a, fim);
            if (o.tipo == Operando::Coluna && (nomeado || fim == e)) {
                const Onde w = o.alias.isEmpty() ? semAlias(bi) : local(bi, o.alias);
                if (w.valid())
                    r.push_back(w);
                return r;
            }
            if (nomeado)
                return {}; // a DB of its own making
        }
        return r;
    }

    Onde local(int bi, const QString &alias) const
    {
        const auto &refs = m_blocks[bi].refs;
        for (int i = 0; i < int(refs.size()); ++i)
            if (refs[i].name == alias)
                return {bi, i};
        return {};
    }

    // Derived tables and CTEs are client references when a query of theirs reads a client table.
    void classify()
    {
        // From the last block to the first: a nested sub-select has a higher number than the block
        // around it, so its own derived tables are settled before the outer reference asks about
        // them.
        for (int bi = int(m_blocks.size()) - 1; bi >= 0; --bi)
            for (Ref &r : m_blocks[bi].refs)
                if (r.derived >= 0)
                    for (int c : m_blocks[r.derived].chain)
                        for (const Ref &x : m_blocks[c].refs)
                            r.client = r.client || x.client;
    }

    // ---- conditions

    struct Operando {
        // Coluna means a DB column and nothing else. A column of another name is Outro, so
        // comparing it neither limits a reference nor pairs two.
        enum { Coluna, Constante, Outro } tipo = Outro;
        QString alias; // a column's; empty: unqualified
        Valor valor;
    };

    // [a, b) without the parentheses that wrap it whole.
    void strip(int bi, int &a, int &b) const
    {
        // Checking that the partner is the last token keeps "(A) = (B)" whole: it begins and ends
        // with parentheses, but not with one pair. A sub-select's parenthesis stands for its block
        // and is not removed.
        while (b - a >= 2 && tok(bi, a).k == K::LParen && !isSub(bi, a) && partner(bi, a) == b - 1) {
            ++a;
            --b;
        }
    }

    // One side of a comparison: the DB column of a reference, a value that
    // names one client, or something else (an expression limits nothing).
    Operando operand(int bi, int a, int b) const
    {
        Operando o;
        strip(bi, a, b);
        const int len = b - a;
        if (len <= 0)
            return o;
        const Tok &t = tok(bi, a);
        if (len == 1) {
            if (isDb(t)) {
                o.tipo = Operando::Coluna;
            } else if (t.k == K::Num || t.k == K::Str || t.k == K::Param) {
                o.tipo = Operando::Constante;
                o.valor.tipo = t.k == K::Num ? Valor::Numero : t.k == K::Str ? Valor::Texto : Valor::Parametro;
                o.valor.texto = t.t;
            }
            return o;
        }
        // The lexer leaves the sign apart, so a negative number arrives as two tokens.
        if (len == 2 && t.k == K::Op && t.t == u"-" && tok(bi, a + 1).k == K::Num) {
            o.tipo = Operando::Constante;
            o.valor = {Valor::Numero, u'-' + tok(bi, a + 1).t};
            return o;
        }
        if (len == 3 && isName(t) && tok(bi, a + 1).k == K::Dot && isDb(tok(bi, a + 2))) {
            o.tipo = Operando::Coluna;
            o.alias = tableName(t);
            return o;
        }
        // The call must be the whole side. With anything after its closing parenthesis, as in F(X)
        // + 1, the side is an expression and names no client.
        const bool chamada =
            t.k == K::Word && tok(bi, a + 1).k == K::LParen && !isSub(bi, a + 1) && partner(bi, a + 1) == b - 1;
        if (chamada && t.t == u"RDB$GET_CONTEXT") {
            o.tipo = Operando::Constante;
            o.valor.tipo = Valor::Contexto;
            return o;
        }
        // A cast is judged by what it casts: CAST(:DB AS INTEGER) is read as the parameter DB. The
        // AS is looked for at the level of the argument, so that of a nested cast is left alone.
        if (chamada && t.t == u"CAST") {
            const int base = tok(bi, a + 2).depth;
            for (int k = a + 2; k < b - 1; ++k)
                if (isWord(tok(bi, k), "AS") && tok(bi, k).depth == base)
                    return operand(bi, a + 2, k);
        }
        return o;
    }

    // The top-level conjuncts of a condition: each one that compares a DB
    // with the client limits; under OR nothing does.
    void conjuncts(int bi, int a, int b)
    {
        // Splits at the ANDs and calls itself for the parts, which opens nested parentheses. In
        // "(C.DB = 5 AND X = 1) AND (Y = 2 OR Z = 3)" the first part gives two comparisons, the
        // second stops at its OR without undoing what the first one found.
        strip(bi, a, b);
        if (a >= b)
            return;
        const int base = tok(bi, a).depth;
        std::vector<std::pair<int, int>> partes;
        int ini = a, casos = 0;
        // Set from a BETWEEN to its own AND, which joins the two bounds and must not split the
        // condition.
        bool entre = false;
        for (int k = a; k < b; ++k) {
            const Tok &t = tok(bi, k);
            if (t.depth != base || isSub(bi, k))
                continue;
            // An AND or OR within CASE ... END belongs to the CASE and is passed over.
            if (isWord(t, "CASE"))
                ++casos;
            else if (isWord(t, "END") && casos > 0)
                --casos;
            if (casos > 0)
                continue;
            if (isWord(t, "BETWEEN"))
                entre = true;
            else if (isWord(t, "OR"))
                return;
            else if (isWord(t, "AND")) {
                if (entre) {
                    entre = false;
                    continue;
                }
                partes.push_back({ini, k});
                ini = k + 1;
            }
        }
        partes.push_back({ini, b});
        // A single part is the whole range again, so calling itself for it would never end; it
        // goes on to comparison() instead.
        if (partes.size() > 1) {
            for (const auto &[x, y] : partes)
                conjuncts(bi, x, y);
            return;
        }
        comparison(bi, a, b);
    }

    void comparison(int bi, int a, int b)
    {
        // Takes the first comparison at the base level as the one that counts. A NOT stays on the
        // left side: "NOT C.DB = 5" leaves four tokens there, which operand() does not read as a
        // column, so nothing is limited.
        const int base = tok(bi, a).depth;
        for (int k = a; k < b; ++k) {
            const Tok &t = tok(bi, k);
            if (t.depth != base || isSub(bi, k))
                continue;
            if (t.k == K::Op && t.t == u"=")
                return compara(bi, operand(bi, a, k), operand(bi, k + 1, b));
            // Equality that also matches two nulls; for a client's number it limits as = does. The
            // four words are skipped to reach the right side.
            if (isWord(t, "IS") && k + 3 < b && isWord(tok(bi, k + 1), "NOT") && isWord(tok(bi, k + 2), "DISTINCT")
                && isWord(tok(bi, k + 3), "FROM"))
                return compara(bi, operand(bi, a, k), operand(bi, k + 4, b));
            if (isWord(t, "IN") && k + 1 < b && tok(bi, k + 1).k == K::LParen && !isSub(bi, k + 1)
                && partner(bi, k + 1) == b - 1) {
                // IN with one value is an equality. With more of them the rows could belong to
                // several clients, so nothing is limited.
                if (items(bi, k + 2, b - 1).size() != 1)
                    return;
                return compara(bi, operand(bi, a, k), operand(bi, k + 2, b - 1));
            }
            if (isWord(t, "BETWEEN")) {
                for (int j = k + 1; j < b; ++j)
                    if (isWord(tok(bi, j), "AND") && tok(bi, j).depth == base) {
                        // BETWEEN 5 AND 5 is an equality too. The bounds must be of the same kind
                        // and written alike; any other range may cover more than one client.
                        const Operando de = operand(bi, k + 1, j), ate = operand(bi, j + 1, b);
                        if (de.tipo == Operando::Constante && ate.tipo == Operando::Constante
                            && de.valor.tipo == ate.valor.tipo && de.valor.texto == ate.valor.texto)
                            return compara(bi, operand(bi, a, k), de);
                        return;
                    }
                return;
            }
            // Arithmetic operators stop the search as well: in "C.DB + 0 = 5" the plus comes
            // before the equals sign, so the condition limits nothing.
            if (t.k == K::Op || (t.k == K::Word && (t.t == u"LIKE" || t.t == u"CONTAINING" || t.t == u"STARTING")))
                return; // another comparison
        }
    }

    Onde achaAlias(int bi, const QString &alias) const
    {
        // From the inside out, so an alias of the sub-select hides the same alias of the query
        // around it. Parts of one UNION do not see each other's aliases, as they share only the
        // parent.
        for (int b = bi; b >= 0; b = m_blocks[b].parent)
            if (const Onde o = local(b, alias); o.valid())
                return o;
        return {};
    }

    // The reference an unqualified DB belongs to: the block's one client
    // reference, or the enclosing block's when it has none.
    Onde semAlias(int bi) const
    {
        // With two client references in the block, "WHERE DB = 5" could mean either, so it is
        // credited to neither and both stay unlimited until something else limits them.
        const auto &refs = m_blocks[bi].refs;
        int achado = -1;
        for (int i = 0; i < int(refs.size()); ++i)
            if (refs[i].client) {
                if (achado >= 0)
                    return {};
                achado = i;
            }
        if (achado < 0)
            return m_blocks[bi].parent >= 0 ? semAlias(m_blocks[bi].parent) : Onde{};
        return {bi, achado};
    }

    // fora comes back true only for an unknown alias in a fragment. The pairs and insertOk() then
    // trust the enclosing statement to limit that reference, while the alias of a whole statement
    // is reported.
    Onde coluna(int bi, const Operando &o, bool &fora)
    {
        fora = false;
        if (o.alias.isEmpty())
            return semAlias(bi);
        const Onde w = achaAlias(bi, o.alias);
        if (!w.valid()) {
            // In a fragment, the enclosing statement's; in a whole one, a slip.
            fora = m_fragmento;
            if (!m_fragmento && !m_desconhecidos.contains(o.alias))
                m_desconhecidos << o.alias;
        }
        return w;
    }

    // Whether a value written or compared names the client; a parameter is
    // judged when bound.
    bool doCliente(int bi, const Valor &v, const QString &onde)
    {
        // Besides answering, this records parameters and wrong values for the report, so calling
        // it twice for one value can list that value twice.
        if (m_blocks[bi].exempt && (v.tipo == Valor::Numero || v.tipo == Valor::Texto))
            return true; // another client's number, said so where it is written
        switch (v.tipo) {
        case Valor::Contexto: return true;
        case Valor::Parametro:
            // A "?" has no name to find its value by, so it is accepted but not listed.
            if (v.texto != u"?" && !m_params.contains(v.texto))
                m_params << v.texto;
            return true;
        case Valor::Numero:
        case Valor::Texto: {
            // A negative client means that none is given to compare with, and any literal will do.
            if (m_client < 0)
                return true;
            // A text counts when it reads as the number: for client 5 both 5 and '5' pass, while 7
            // is refused and recorded as "TABLE.DB = 7" with the table's name.
            bool ok = false;
            const qint64 n = v.texto.trimmed().toLongLong(&ok);
            if (ok && n == m_client)
                return true;
            m_valores << QStringLiteral("%1.DB = %2").arg(onde, v.texto);
            return false;
        }
        case Valor::Nenhum: break;
        }
        return false;
    }

    void compara(int bi, const Operando &e, const Operando &d)
    {
        // The column may stand on either side, so "5 = C.DB" limits as "C.DB = 5" does.
        const Operando *col = nullptr, *val = nullptr;
        if (e.tipo == Operando::Coluna && d.tipo == Operando::Constante) {
            col = &e;
            val = &d;
        } else if (d.tipo == Operando::Coluna && e.tipo == Operando::Constante) {
            col = &d;
            val = &e;
        }
        if (col) {
            bool fora = false;
            const Onde o = coluna(bi, *col, fora);
            // a sub-select's condition limits its own tables, not the outer ones
            if (o.valid() && o.block == bi && doCliente(bi, val->valor, m_blocks[bi].refs[o.ref].table))
                limita(o);
            return;
        }
        if (e.tipo == Operando::Coluna && d.tipo == Operando::Coluna) {
            bool fe = false, fd = false;
            const Onde oe = coluna(bi, e, fe), od = coluna(bi, d, fd);
            // Two columns are only noted here, because the limit on one of them may come from a
            // condition not yet read. propagate() decides once all conditions are known.
            m_pares.push_back({bi, oe, od, fe, fd});
        }
    }

    void limita(const Onde &o) { m_blocks[o.block].refs[o.ref].limited = true; }
    // A reference of a query marked as crossing clients stands for each
    // client in turn: what is tied to its DB keeps to that client.
    bool limitado(const Onde &o) const
    {
        return o.valid() && (m_blocks[o.block].refs[o.ref].limited || m_blocks[o.block].exempt);
    }

    // DB = DB of a limited reference, and derived tables limited from outside
    // or from inside, to a fixed point.
    void propagate()
    {
        // Repeats until a pass changes nothing. With A.DB = 5, B.DB = A.DB and C.DB = B.DB the
        // limit reaches C whatever order they are written in. It ends because limits are only
        // added and the references are finite.
        for (bool mudou = true; mudou;) {
            mudou = false;
            auto marca = [&](const Onde &o) {
                if (o.valid() && !limitado(o)) {
                    limita(o);
                    mudou = true;
                }
            };
            for (const Par &p : m_pares) {
                const bool la = p.aFora || limitado(p.a);
                const bool lc = p.cFora || limitado(p.c);
                if (la && p.c.block == p.block)
                    marca(p.c);
                if (lc && p.a.block == p.block)
                    marca(p.a);
            }
            for (int bi = 0; bi < int(m_blocks.size()); ++bi)
                for (int i = 0; i < int(m_blocks[bi].refs.size()); ++i) {
                    const Ref &r = m_blocks[bi].refs[i];
                    if (r.derived < 0 || !r.client)
                        continue;
                    bool todas = true;
                    for (int c : m_blocks[r.derived].chain) {
                        // The limit on a derived table is passed to the tables its DB comes from.
                        // A CTE is left out: other references may read the same CTE, and the limit
                        // on one of them says nothing about the rest.
                        const std::vector<Onde> ex = exposed(c);
                        // limited from outside: the tables whose DB it passes on are
                        if (r.limited && !r.cte)
                            for (const Onde &o : ex)
                                marca(o);
                        // A part that passes on no DB cannot show whose rows it gives, so the
                        // derived table is not limited from inside. For a UNION each part has to
                        // pass.
                        bool parte = !ex.empty();
                        for (const Onde &o : ex)
                            parte = parte && limitado(o);
                        todas = todas && parte;
                    }
                    if (todas)
                        marca({bi, i});
                }
        }
    }

    bool insertOk(int bi)
    {
        const Block &b = m_blocks[bi];
        // With no column list the values follow the table's own column order, which the text does
        // not show, so the answer depends on the MATCHING alone.
        if (!b.insertHasColumns)
            return !b.matching || b.matchingNamesDb;
        // A row written without DB is tied to no client, and a MATCHING that leaves DB out could
        // find and update another client's row.
        if (b.insertDbColumn < 0 || (b.matching && !b.matchingNamesDb))
            return false;
        // The values, or the select list of an INSERT ... SELECT, correspond to the columns by
        // position. In "INSERT INTO T (ID, DB) VALUES (1, 5)" the DB column is 1 and the item at 1
        // is 5, which passes for client 5.
        const auto &fonte = !b.insertValues.empty() ? b.insertValues : b.items;
        // Fewer items than columns can still match when the single item is a *, which stands for
        // several columns.
        if (b.insertDbColumn >= int(fonte.size()))
            return !b.items.empty() && b.items.size() == 1 && tok(bi, b.items[0].first).t == u"*";
        const auto [a, e] = fonte[size_t(b.insertDbColumn)];
        const Operando o = operand(bi, a, e);
        const QString &tabela = b.refs[size_t(b.insertRef)].table;
        if (o.tipo == Operando::Constante)
            return doCliente(bi, o.valor, tabela);
        if (o.tipo == Operando::Coluna) {
            bool fora = false;
            const Onde w = coluna(bi, o, fora);
            // A copied DB is as good as the reference it comes from, which has to be limited. The
            // target cannot vouch for itself.
            return fora || (w.valid() && w.ref != b.insertRef && limitado(w));
        }
        return false;
    }

    // ---- EXECUTE BLOCK: each statement of its body read as one

    ClientScopeReport executeBlock(ClientScopeReport rep)
    {
        const auto &t = m_lex.toks;
        const int n = int(t.size());
        int k = 2;
        // The block's parameters: inner name -> the statement's parameter.
        QHash<QString, QString> entradas;
        if (k < n && t[k].k == K::LParen) {
            const int fim = t[k].match < 0 ? n : t[k].match;
            QString nome;
            for (int j = k + 1; j < fim; ++j) {
                // A name is the first token after the parenthesis or after a comma at the list's
                // own level; the comma inside NUMERIC(15, 2) is deeper and starts no parameter.
                if (t[j].depth == t[k].depth + 1 && (j == k + 1 || t[j - 1].k == K::Comma) && isName(t[j]))
                    nome = t[j].t;
                if (t[j].k == K::Param && j > 0 && t[j - 1].k == K::Op && t[j - 1].t == u"=" && !nome.isEmpty())
                    entradas.insert(nome, t[j].t);
            }
            k = fim + 1;
        }
        for (; k < n; ++k) {
            if (!startsQuery(t[k]))
                continue;
            // There is a token before this one, as k starts at 2. Requiring a token that can
            // precede a statement keeps a query word met elsewhere, as in an update-locking
            // clause, from being read as one.
            const Tok &antes = t[k - 1];
            const bool abre = antes.k == K::LParen;
            if (!(abre || antes.k == K::Semi || isWord(antes, "BEGIN") || isWord(antes, "DO") || isWord(antes, "THEN")
                  || isWord(antes, "ELSE") || isWord(antes, "AS") || isWord(antes, "FOR")))
                continue;
            int fim = k;
            if (abre) {
                fim = antes.match < 0 ? n : antes.match;
            } else {
                // The statement runs to its semicolon, to the DO of a FOR loop, or to where an
                // enclosing parenthesis closes.
                while (fim < n && t[fim].depth >= t[k].depth
                       && !(t[fim].depth == t[k].depth && (t[fim].k == K::Semi || isWord(t[fim], "DO"))))
                    ++fim;
            }
            // Cut from the original text by position, so comments between the statement's tokens
            // go along and their marks still count. A mark after its last token is left out.
            const qsizetype de = t[k].pos;
            const qsizetype ate = fim > k ? t[fim - 1].end : t[k].end;
            Reader r(m_sql.mid(de, ate - de), m_clients, m_client);
            const ClientScopeReport parte = r.run();
            rep.namesClientTable = rep.namesClientTable || parte.namesClientTable;
            if (parte.crossing) {
                rep.crossing = true;
                rep.reason = rep.reason.isEmpty() ? parte.reason : rep.reason + QStringLiteral("; ") + parte.reason;
            }
            for (const QString &x : parte.tables)
                if (!rep.tables.contains(x))
                    rep.tables << x;
            rep.values << parte.values;
            for (const QString &p : parte.params)
                if (const auto it = entradas.constFind(p); it != entradas.constEnd() && !rep.params.contains(*it))
                    rep.params << *it; // a variable of the block's own is not bound from outside
            // Goes on from the statement's end, so its sub-selects are not taken for further
            // statements. The loop's own step makes up for the 1 subtracted.
            k = fim > k ? fim - 1 : k;
        }
        return rep;
    }

    // Two DB columns compared as equal, or joined by USING, with the block where that stands; the
    // block decides which side may gain a limit.
    struct Par {
        int block;
        Onde a, c;
        bool aFora, cFora; // an alias no part of the text defines
    };

    QString m_sql;
    // A reference to the caller's set, which has to outlive the Reader.
    const QSet<QString> &m_clients;
    int m_client;
    Lexed m_lex;
    bool m_fragmento = false;
    std::vector<Block> m_blocks;
    std::map<QString, int> m_ctes; // names a WITH defines -> its query's block
    std::map<int, int> m_subOf;    // opening parenthesis -> its block
    // Depth of a block's first token in the whole text, the zero that depthIn() counts from.
    std::map<int, int> m_blockStartDepth;
    std::vector<Par> m_pares;
    QStringList m_sombras, m_desconhecidos, m_motivos, m_valores, m_params;
};

// Guards both the handler and the counts.
std::mutex g_mutex;
ClientScopeHandler g_handler;
ClientScopeCounts g_counts;

void entrega(const ClientScopeReport &report)
{
    // The handler is copied under the lock and called without it. The mutex is not recursive, so a
    // handler that ran another check's report or replaced itself would otherwise block for good.
    ClientScopeHandler h;
    {
        std::lock_guard lock(g_mutex);
        h = g_handler;
    }
    if (h) {
        h(report);
        return;
    }
    // With no handler the finding is logged, the SQL put on one line and cut to 300 characters.
    qCWarning(lcClientes).noquote() << "Instrução sem filtro de cliente em"
                                    << (report.tables + report.values).join(u',') << ":"
                                    << report.sql.simplified().left(300);
}

} // namespace

// Works on its arguments alone: the counts and the handler come in only when the report is passed
// to reportClientScope().
ClientScopeReport checkClientScope(const QString &sql, const QSet<QString> &clientTables, int client)
{
    Reader r(sql, clientTables, client);
    return r.run();
}

ClientScopeReport checkBoundClient(const QString &sql, const QStringList &params, const std::vector<Value> &values,
                                   int client)
{
    ClientScopeReport rep{sql, {}, false, false, {}, {}, {}};
    // Names and values are paired by position, and the loop stops at the shorter list.
    for (qsizetype i = 0; i < params.size() && size_t(i) < values.size(); ++i) {
        const Value &v = values[size_t(i)];
        bool ok = !v.isNull();
        if (ok) {
            const QString s = v.toString().trimmed();
            // toLongLong sets ok before the && reads it. That matters for client 0: a text that is
            // no number converts to 0 and would match but for ok being false.
            ok = s.toLongLong(&ok) == client && ok;
        }
        if (!ok)
            rep.values << QStringLiteral(":%1 = %2").arg(params[i], v.isNull() ? QStringLiteral("NULL") : v.toString());
    }
    return rep;
}

ClientScopeHandler setClientScopeHandler(ClientScopeHandler handler)
{
    std::lock_guard lock(g_mutex);
    // After the swap the parameter holds the former handler, which is returned so that the caller
    // can put it back.
    std::swap(g_handler, handler);
    return handler;
}

void reportClientScope(const ClientScopeReport &report)
{
    {
        std::lock_guard lock(g_mutex);
        ++g_counts.checked;
        if (report.namesClientTable)
            ++g_counts.clientTables;
        if (report.crossing)
            ++g_counts.crossing;
        // The counts overlap: one statement can add to checked, clientTables, crossing and
        // unlimited together.
        if (report.findings())
            ++g_counts.unlimited;
    }
    // Outside the braces on purpose, since entrega() takes the same mutex.
    if (report.findings())
        entrega(report);
}

void reportBoundClient(const ClientScopeReport &report)
{
    if (!report.findings())
        return;
    {
        std::lock_guard lock(g_mutex);
        // Wrong bound values have a count of their own; the number of statements checked is left
        // as it is.
        ++g_counts.wrongValues;
    }
    entrega(report);
}

ClientScopeCounts clientScopeCounts()
{
    std::lock_guard lock(g_mutex);
    // Returned as a copy made under the lock, so the numbers belong to one moment.
    return g_counts;
}

namespace {

bool isSetWord(const Tok &t) { return isWord(t, "UNION") || isWord(t, "INTERSECT") || isWord(t, "EXCEPT"); }

// A word that opens a clause other than a condition.
bool startsClause(const Tok &t)
{
    // WHERE and ON are absent because joinCondition() tests for them first; meeting one of these
    // words instead means that the text does not end in a condition.
    static const QSet<QString> palavras = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"),      QStringLiteral("JOIN"),     QStringLiteral("GROUP"),
        QStringLiteral("ORDER"),  QStringLiteral("HAVING"),    QStringLiteral("UNION"),    QStringLiteral("INTERSECT"),
        QStringLiteral("EXCEPT"), QStringLiteral("SET"),       QStringLiteral("VALUES"),   QStringLiteral("PLAN"),
        QStringLiteral("ROWS"),   QStringLiteral("RETURNING"), QStringLiteral("MATCHING"), QStringLiteral("USING"),
        QStringLiteral("INTO"),
    };
    return t.k == K::Semi || (t.k == K::Word && palavras.contains(t.t));
}

// Where a query's WHERE condition ends: the first word at its level that
// starts another clause, from token a up to (not including) token b.
int conditionEnd(const std::vector<Tok> &t, int a, int b, int depth)
{
    // WHERE is excepted because endsFrom() includes it. WITH LOCK ends the condition too, since
    // anything added has to stand before it. With no such word the end is b.
    for (int k = a; k < b; ++k)
        if (t[k].depth == depth && t[k].k != K::LParen
            && ((endsFrom(t[k]) && !isWord(t[k], "WHERE"))
                || (isWord(t[k], "WITH") && k + 1 < b && isWord(t[k + 1], "LOCK"))))
            return k;
    return b;
}

// Whether tokens [a, b) hold an OR at the given level: an AND joined after
// them would bind to its last operand alone.
bool holdsOr(const std::vector<Tok> &t, int a, int b, int depth)
{
    // An OR inside deeper parentheses is already held together by them and does not count.
    for (int k = a; k < b; ++k)
        if (t[k].depth == depth && isWord(t[k], "OR"))
            return true;
    return false;
}

} // namespace

QString joinCondition(const QString &built, const QString &fragment)
{
    const Lexed f = lex(fragment);
    // Only a fragment that begins with AND can bind wrongly to an OR before it; anything else is
    // appended as it stands.
    if (f.toks.empty() || !isWord(f.toks[0], "AND"))
        return built + fragment;
    const Lexed lx = lex(built);
    const auto &t = lx.toks;
    if (t.empty())
        return built + fragment;
    // The level the text ends at: the parentheses left open.
    int depth = 0;
    // The text may stop inside a sub-select not closed yet, as in "... in (select X from T where A
    // = 1 or B = 2". The fragment then belongs to the inner WHERE at depth 1, not to one outside.
    for (const Tok &x : t)
        if (x.k == K::LParen && x.match < 0)
            ++depth;
    const int n = int(t.size());
    for (int k = n - 1; k >= 0; --k) {
        // Shallower than the end of the text: the search has left the parenthesis being written,
        // and an outer condition is not the one being extended.
        if (t[k].depth < depth)
            break;
        if (t[k].depth > depth || t[k].k == K::LParen)
            continue;
        if (isWord(t[k], "WHERE") || isWord(t[k], "ON")) {
            if (!holdsOr(t, k + 1, n, depth))
                break;
            // "where A = 1 or B = 2" with " and DB = 5" becomes "where ( A = 1 or B = 2) and DB =
            // 5". The closing parenthesis goes right after the last token, ahead of trailing
            // blanks or a comment, which could otherwise swallow it.
            const qsizetype a = t[k].end, e = t[n - 1].end;
            return built.left(a) + QStringLiteral(" (") + built.mid(a, e - a) + u')' + built.mid(e) + fragment;
        }
        // The FROM of IS DISTINCT FROM is part of a comparison, so the search for the WHERE goes
        // on past it.
        if (startsClause(t[k]) && !(isWord(t[k], "FROM") && k > 0 && isWord(t[k - 1], "DISTINCT")))
            break; // the text ends in no condition
    }
    return built + fragment;
}

QString conditionInEachQuery(const QString &sql, const QString &condition)
{
    const Lexed lx = lex(sql);
    const auto &t = lx.toks;
    // The statement's queries: its parts joined by UNION, outside any parenthesis.
    std::vector<std::pair<int, int>> partes;
    int ini = 0;
    for (int k = 0; k < int(t.size()); ++k)
        if (t[k].depth == 0 && isSetWord(t[k])) {
            partes.push_back({ini, k});
            ini = k + 1;
            // UNION ALL and UNION DISTINCT: the second word belongs to the operator, not to the
            // query after it.
            while (ini < int(t.size()) && (isWord(t[ini], "ALL") || isWord(t[ini], "DISTINCT")))
                ++ini;
        }
    partes.push_back({ini, int(t.size())});
    QString r = sql;
    // From the last part back, so the earlier parts' places hold.
    for (auto it = partes.rbegin(); it != partes.rend(); ++it) {
        const auto [a, b] = *it;
        int onde = -1;
        for (int k = a; k < b && onde < 0; ++k)
            if (t[k].depth == 0 && isWord(t[k], "WHERE"))
                onde = k;
        // With no WHERE the search starts at the head of the part and finds where one would go:
        // before GROUP, ORDER and the like, or at the part's end.
        const int fimTok = conditionEnd(t, onde < 0 ? a : onde + 1, b, 0);
        // A position in the text: the start of the word that ends the condition, else the end of
        // the part's last token, else the end of the text for a part without tokens.
        const qsizetype fim = fimTok < int(t.size()) ? t[fimTok].pos : b > a ? t[b - 1].end : sql.size();
        if (onde < 0) {
            r = r.left(fim) + QStringLiteral(" where ") + condition + r.mid(fim);
        } else {
            // The old condition is put in parentheses whether or not it holds an OR: "where B = 1
            // or C = 2" with "DB = 5" gives "where ( B = 1 or C = 2) AND DB = 5".
            const qsizetype depois = t[onde].end;
            r = r.left(depois) + QStringLiteral(" (") + r.mid(depois, fim - depois) + QStringLiteral(") AND ")
                + condition + r.mid(fim);
        }
    }
    return r;
}

// Appending a ClientCondition with + therefore keeps an earlier OR together, which plain text
// concatenation would not.
QString operator+(const QString &built, const ClientCondition &condition) { return joinCondition(built, condition); }

QString &operator+=(QString &built, const ClientCondition &condition)
{
    built = joinCondition(built, condition);
    return built;
}

} // namespace orb::db
