/*
 * Compiles a filter text into a tree of nodes and evaluates that tree against the dataset's
 * current record. The parser reads one token ahead and descends by precedence: OR, AND, NOT,
 * predicates, then sums, products, unary minus and primaries. Field names are bound to Field
 * pointers while parsing, so matches only reads values and can be called again after the dataset
 * moves to another record. Comparisons with null give null, which the final test counts as false.
 * The same parser, given a list, collects field names instead of binding them.
 */
#include "platform/dataset/Filter.h"

#include "platform/dataset/DataSet.h"

#include <QRegularExpression>
#include <vector>

namespace orb::ds {

enum class Op { Lit, Fld, Not, Neg, And, Or, Eq, Ne, Lt, Le, Gt, Ge, Add, Sub, Mul, Div, IsNull, Like, In, Func };

// args holds the operands in order: the left side is args[0], the right side args[1]. For In the
// list items start at args[1], and for Func args are the call's arguments.
struct FilterExpr::Node {
    Op op = Op::Lit;
    Value value; // literal
    // Borrowed from the dataset, so the field must outlive the tree. It stays null when only names
    // are collected, and such a tree must not be evaluated.
    Field *field = nullptr;
    QString func;        // function name, upper-cased
    bool negate = false; // IS NOT NULL, NOT LIKE, NOT IN
    bool prefix = false; // '=' against "text*"
    std::vector<std::unique_ptr<Node>> args;
};

namespace {

using Node = FilterExpr::Node;
using NodePtr = std::unique_ptr<Node>;

// Keywords have no kind of their own: they arrive as Ident, and isKeyword tells them apart where
// the grammar expects one.
enum class Tok { End, Ident, Str, Num, LPar, RPar, Comma, Op };

struct Token {
    Tok kind = Tok::End;
    QString text;
};

class Parser {
public:
    // With names, field names are only collected there, not looked up.
    Parser(const QString &text, const DataSet &ds, bool ci, bool noPartial, QStringList *names = nullptr)
        : m_s(text), m_ds(ds), m_ci(ci), m_noPartial(noPartial), m_names(names)
    {
        // Loads the first token, since every parse method expects m_tok to be already filled. A
        // malformed first token therefore raises from the constructor.
        advance();
    }

    // Anything left after a complete expression is an error, so "A = 1 B" is refused. An empty
    // text fails as well, because parsePrimary finds no operand.
    NodePtr parseAll()
    {
        NodePtr n = parseOr();
        if (m_tok.kind != Tok::End)
            fail();
        return n;
    }

    bool ci() const { return m_ci; }

private:
    [[noreturn]] void fail() const { throw DataSetError(QStringLiteral("Invalid filter expression: %1").arg(m_s)); }

    void advance()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
        // Resetting to End first means that running out of text needs no further work.
        m_tok = Token();
        if (m_i >= m_s.size())
            return;
        const QChar c = m_s[m_i];
        if (c == u'\'') {
            QString t;
            // Two quotes in a row add one and go on, so 'O''Neil' gives O'Neil. A single quote
            // closes the text, and reaching the end without one is an error.
            for (++m_i;; ++m_i) {
                if (m_i >= m_s.size())
                    fail();
                if (m_s[m_i] == u'\'') {
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == u'\'') {
                        t += u'\'';
                        ++m_i;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                t += m_s[m_i];
            }
            m_tok = {Tok::Str, t};
        } else if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            const qsizetype e = m_s.indexOf(close, m_i + 1);
            if (e < 0)
                fail();
            m_tok = {Tok::Ident, m_s.mid(m_i + 1, e - m_i - 1)};
            // Marks the name as never being a keyword, so [NULL] or "AND" can be a field. The
            // return below skips the reset at the end of this method, which would clear the mark.
            m_quotedIdent = true;
            m_i = e + 1;
            return;
        } else if (c.isDigit() || (c == u'.' && m_i + 1 < m_s.size() && m_s[m_i + 1].isDigit())) {
            // Signs are not part of a number: -5 arrives as an operator and a number, and
            // parseUnary joins them.
            const qsizetype b = m_i;
            while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == u'.'))
                ++m_i;
            m_tok = {Tok::Num, m_s.mid(b, m_i - b)};
        } else if (c.isLetter() || c == u'_') {
            const qsizetype b = m_i;
            // Dots are taken into the name, so T.CODE is one identifier and is looked up whole.
            while (m_i < m_s.size()
                   && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == u'_' || m_s[m_i] == u'$' || m_s[m_i] == u'.'))
                ++m_i;
            m_tok = {Tok::Ident, m_s.mid(b, m_i - b)};
        } else if (c == u'(') {
            m_tok = {Tok::LPar, QStringLiteral("(")};
            ++m_i;
        } else if (c == u')') {
            m_tok = {Tok::RPar, QStringLiteral(")")};
            ++m_i;
        } else if (c == u',') {
            m_tok = {Tok::Comma, QStringLiteral(",")};
            ++m_i;
        } else {
            // Two-character operators come first; otherwise "<=" would be read as "<" followed by
            // "=".
            static const char *ops[] = {"<>", "<=", ">=", "!=", "=", "<", ">", "+", "-", "*", "/"};
            for (const char *o : ops) {
                const QString os = QString::fromLatin1(o);
                if (m_s.mid(m_i, os.size()) == os) {
                    m_tok = {Tok::Op, os};
                    m_i += os.size();
                    m_quotedIdent = false;
                    return;
                }
            }
            fail();
        }
        m_quotedIdent = false;
    }

    bool isKeyword(const char *kw) const
    {
        return m_tok.kind == Tok::Ident && !m_quotedIdent
               && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char *o) const { return m_tok.kind == Tok::Op && m_tok.text == QLatin1String(o); }
    void expect(Tok k)
    {
        if (m_tok.kind != k)
            fail();
        advance();
    }

    // Empty operands are skipped, so the length of args shows how many were given: none for a
    // literal, one for Not.
    static NodePtr make(Op op, NodePtr a = {}, NodePtr b = {})
    {
        auto n = std::make_unique<Node>();
        n->op = op;
        if (a)
            n->args.push_back(std::move(a));
        if (b)
            n->args.push_back(std::move(b));
        return n;
    }

    // left KEYWORD right KEYWORD right ..., left-associative.
    NodePtr parseChain(const char *keyword, Op op, NodePtr (Parser::*operand)())
    {
        NodePtr l = (this->*operand)();
        while (isKeyword(keyword)) {
            advance();
            l = make(op, std::move(l), (this->*operand)());
        }
        return l;
    }
    NodePtr parseOr() { return parseChain("OR", Op::Or, &Parser::parseAnd); }
    NodePtr parseAnd() { return parseChain("AND", Op::And, &Parser::parseNot); }
    NodePtr parseNot()
    {
        if (isKeyword("NOT")) {
            advance();
            // The operand goes down to a whole predicate, so NOT A = 1 means NOT (A = 1), and NOT
            // NOT A also parses.
            return make(Op::Not, parseNot());
        }
        return parsePredicate();
    }

    // Reads an operand and at most one test after it. A second comparison, as in A = B = C, is
    // left over and makes parseAll fail. With no test the operand itself is returned, which lets a
    // boolean field stand alone as a condition.
    NodePtr parsePredicate()
    {
        NodePtr l = parseAdd();
        if (isKeyword("IS")) {
            advance();
            auto n = make(Op::IsNull, std::move(l));
            if (isKeyword("NOT")) {
                n->negate = true;
                advance();
            }
            if (!isKeyword("NULL"))
                fail();
            advance();
            return n;
        }
        // NOT after an operand can only introduce LIKE or IN; the leading NOT was already consumed
        // by parseNot.
        bool neg = false;
        if (isKeyword("NOT")) {
            neg = true;
            advance();
            if (!isKeyword("LIKE") && !isKeyword("IN"))
                fail();
        }
        if (isKeyword("LIKE")) {
            advance();
            auto n = make(Op::Like, std::move(l), parseAdd());
            n->negate = neg;
            return n;
        }
        if (isKeyword("IN")) {
            advance();
            expect(Tok::LPar);
            auto n = make(Op::In, std::move(l));
            n->negate = neg;
            // At least one item is required, since parseAdd fails on a closing parenthesis. Items
            // are full arithmetic expressions, and they keep the type they were parsed with
            // because coerce is not applied here.
            for (;;) {
                n->args.push_back(parseAdd());
                if (m_tok.kind == Tok::Comma) {
                    advance();
                    continue;
                }
                break;
            }
            expect(Tok::RPar);
            return n;
        }
        static const struct {
            const char *t;
            Op op;
        } cmp[] = {{"=", Op::Eq},  {"<>", Op::Ne}, {"!=", Op::Ne}, {"<", Op::Lt},
                   {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
        // The token already holds the complete operator, so the order of this table does not
        // matter, unlike the one in advance.
        for (const auto &c : cmp) {
            if (isOp(c.t)) {
                advance();
                NodePtr r = parseAdd();
                // "= NULL" and "<> NULL" are null tests.
                if ((c.op == Op::Eq || c.op == Op::Ne) && r->op == Op::Lit && r->value.isNull()) {
                    auto n = make(Op::IsNull, std::move(l));
                    n->negate = c.op == Op::Ne;
                    return n;
                }
                // Run both ways so that '10' = QTY is converted just like QTY = '10'. It must come
                // before the prefix test, which looks only at literals that are still text.
                coerce(l, r);
                coerce(r, l);
                auto n = make(c.op, std::move(l), std::move(r));
                // NAME = 'Jo*' stores the literal as Jo and sets prefix, so eval uses startsWith
                // instead of a comparison. Only a literal on the right side is considered.
                if (c.op == Op::Eq && !m_noPartial) {
                    Node *lit = n->args[1]->op == Op::Lit ? n->args[1].get() : nullptr;
                    if (lit && lit->value.type() == Value::Type::Text) {
                        QString t = lit->value.toString();
                        if (t.endsWith(u'*')) {
                            t.chop(1);
                            lit->value = t;
                            n->prefix = true;
                        }
                    }
                }
                return n;
            }
        }
        return l;
    }

    // A text literal compared with a typed field becomes a value of its type.
    void coerce(const NodePtr &fieldSide, NodePtr &litSide)
    {
        // Does nothing unless one side is a bound field and the other a text literal. While names
        // are being collected no field is bound, so literals stay as written.
        if (fieldSide->op != Op::Fld || !fieldSide->field || litSide->op != Op::Lit
            || litSide->value.type() != Value::Type::Text)
            return;
        const FieldType t = fieldSide->field->dataType();
        const QString s = litSide->value.toString();
        try {
            if (isNumericType(t)) {
                // A text that does not parse as a number stays text. Spaces around it are ignored,
                // so ' 12 ' becomes 12.
                if (auto d = Decimal::parse(s.trimmed()))
                    litSide->value = *d;
            } else if (t == FieldType::Date) {
                litSide->value = Value(s).toDate();
            } else if (t == FieldType::DateTime || t == FieldType::TimeStamp) {
                litSide->value = Value(s).toDateTime();
            } else if (t == FieldType::Boolean) {
                litSide->value = Value(s).toBool();
            }
        } catch (const ConversionError &) {
            // Left as text: it compares as text.
        }
    }

    // left (a|b) right ..., for the arithmetic operators.
    NodePtr parseArith(const char *a, Op opA, const char *b, Op opB, NodePtr (Parser::*operand)())
    {
        // Builds to the left, so 10 - 4 - 3 is (10 - 4) - 3 and gives 3.
        NodePtr l = (this->*operand)();
        while (isOp(a) || isOp(b)) {
            const Op op = isOp(a) ? opA : opB;
            advance();
            l = make(op, std::move(l), (this->*operand)());
        }
        return l;
    }
    NodePtr parseAdd() { return parseArith("+", Op::Add, "-", Op::Sub, &Parser::parseMul); }
    NodePtr parseMul() { return parseArith("*", Op::Mul, "/", Op::Div, &Parser::parseUnary); }
    // Binds tighter than * and /, so -A * B is (-A) * B.
    NodePtr parseUnary()
    {
        if (isOp("-")) {
            advance();
            return make(Op::Neg, parseUnary());
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        if (m_tok.kind == Tok::LPar) {
            advance();
            // Starts again at the lowest precedence, so parentheses can hold a full condition as
            // well as a sum.
            NodePtr n = parseOr();
            expect(Tok::RPar);
            return n;
        }
        if (m_tok.kind == Tok::Str) {
            auto n = make(Op::Lit);
            n->value = m_tok.text;
            advance();
            return n;
        }
        if (m_tok.kind == Tok::Num) {
            auto n = make(Op::Lit);
            // A decimal point selects an exact Decimal, otherwise the number is a 64-bit integer;
            // neither goes through floating point.
            if (m_tok.text.contains(u'.'))
                n->value = Decimal::fromString(m_tok.text);
            else
                n->value = Value(static_cast<std::int64_t>(m_tok.text.toLongLong()));
            advance();
            return n;
        }
        if (m_tok.kind == Tok::Ident) {
            // Saved before advance, which overwrites the flag with that of the following token.
            const bool quoted = m_quotedIdent;
            const QString name = m_tok.text;
            advance();
            if (!quoted && name.compare(u"NULL", Qt::CaseInsensitive) == 0)
                return make(Op::Lit);
            if (!quoted
                && (name.compare(u"TRUE", Qt::CaseInsensitive) == 0
                    || name.compare(u"FALSE", Qt::CaseInsensitive) == 0)) {
                auto n = make(Op::Lit);
                n->value = name.compare(u"TRUE", Qt::CaseInsensitive) == 0;
                return n;
            }
            // The parenthesis is what makes a name a function, so a field called UPPER still works
            // when none follows it.
            if (!quoted && m_tok.kind == Tok::LPar) {
                auto n = make(Op::Func);
                n->func = name.toUpper();
                static const QStringList known = {QStringLiteral("UPPER"),     QStringLiteral("LOWER"),
                                                  QStringLiteral("TRIM"),      QStringLiteral("TRIMLEFT"),
                                                  QStringLiteral("TRIMRIGHT"), QStringLiteral("SUBSTRING")};
                // Unknown functions are refused while parsing, which lets eval treat SUBSTRING as
                // the remaining case. A function added here needs its own branch there.
                if (!known.contains(n->func))
                    fail();
                advance();
                if (m_tok.kind != Tok::RPar) {
                    for (;;) {
                        n->args.push_back(parseOr());
                        if (m_tok.kind == Tok::Comma) {
                            advance();
                            continue;
                        }
                        break;
                    }
                }
                expect(Tok::RPar);
                return n;
            }
            auto n = make(Op::Fld);
            // Names are listed in order of appearance and repeated if the text repeats them.
            if (m_names) {
                m_names->append(name);
                return n;
            }
            // Looked up once here rather than on each evaluation, and an unknown name is reported
            // before any record is tested.
            n->field = m_ds.findField(name);
            if (!n->field)
                throw DataSetError(msg::fieldNotFound(m_ds.name(), name));
            return n;
        }
        fail();
    }

    QString m_s;
    // Position just after the current token, where advance resumes.
    qsizetype m_i = 0;
    Token m_tok;
    bool m_quotedIdent = false;
    const DataSet &m_ds;
    bool m_ci;
    bool m_noPartial;
    QStringList *m_names;
};

// Only a Bool counts as true: a filter that is just a number or a text matches nothing.
bool truthy(const Value &v) { return !v.isNull() && v.type() == Value::Type::Bool && v.toBool(); }

// Translates the pattern into a regular expression that must cover the whole text: 'A%' becomes
// A.* and matches "ABC" but not "BA". Other characters are escaped, so a dot matches only a dot.
// The dot option lets % and _ also span line breaks, as in memos.
bool likeMatch(const QString &text, const QString &pattern, bool ci)
{
    QString re;
    for (const QChar c : pattern) {
        if (c == u'%')
            re += QStringLiteral(".*");
        else if (c == u'_')
            re += u'.';
        else
            re += QRegularExpression::escape(QString(c));
    }
    QRegularExpression rx(QRegularExpression::anchoredPattern(re),
                          (ci ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption)
                              | QRegularExpression::DotMatchesEverythingOption);
    return rx.match(text).hasMatch();
}

Value arith(Op op, const Value &a, const Value &b)
{
    // A null operand makes the whole result null, also when joining texts.
    if (a.isNull() || b.isNull())
        return Value();
    // Tested before the numeric cases: + joins as soon as one side is text, so '10' + 5 gives 105
    // and not 15.
    if (op == Op::Add && (a.type() == Value::Type::Text || b.type() == Value::Type::Text))
        return a.toString() + b.toString();
    // One Double operand is enough to make the calculation floating point; the other types stay
    // exact through Decimal below.
    if (a.type() == Value::Type::Double || b.type() == Value::Type::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        switch (op) {
        case Op::Add: return x + y;
        case Op::Sub: return x - y;
        case Op::Mul: return x * y;
        default: return y == 0 ? Value() : Value(x / y);
        }
    }
    const Decimal x = a.toDecimal(), y = b.toDecimal();
    switch (op) {
    case Op::Add: return x + y;
    case Op::Sub: return x - y;
    case Op::Mul: return x * y;
    // Asks for at least 6 decimals, so 1 / 3 does not collapse to a whole number. Dividing by zero
    // gives null instead of raising.
    default: return y.isZero() ? Value() : Value(x.divided(y, std::max(x.scale(), 6)));
    }
}

// Walks the tree recursively, reading fields as they are at that moment. An empty Value stands for
// null, meaning unknown, and passes through comparisons, arithmetic and functions.
Value eval(const Node &n, bool ci)
{
    switch (n.op) {
    case Op::Lit: return n.value;
    case Op::Fld: return n.field->value();
    case Op::Not: {
        const Value v = eval(*n.args[0], ci);
        // NOT of an unknown stays unknown, so with A null neither A = 1 nor NOT A = 1 matches.
        return v.isNull() ? Value() : Value(!truthy(v));
    }
    case Op::Neg: {
        const Value v = eval(*n.args[0], ci);
        if (v.isNull())
            return v;
        if (v.type() == Value::Type::Double)
            return -v.toDouble();
        return -v.toDecimal();
    }
    // And and Or turn null into false and so give a plain true or false. The right side is skipped
    // when the left one decides.
    case Op::And: return truthy(eval(*n.args[0], ci)) && truthy(eval(*n.args[1], ci));
    case Op::Or: return truthy(eval(*n.args[0], ci)) || truthy(eval(*n.args[1], ci));
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge: {
        const Value a = eval(*n.args[0], ci), b = eval(*n.args[1], ci);
        if (a.isNull() || b.isNull())
            return Value();
        // Both sides are compared as text here, so a prefix also works on a field that is not
        // text.
        if (n.prefix) {
            const bool m = a.toString().startsWith(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return m;
        }
        const int c = Value::compare(a, b, ci);
        switch (n.op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Le: return c <= 0;
        case Op::Gt: return c > 0;
        default: return c >= 0;
        }
    }
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div: return arith(n.op, eval(*n.args[0], ci), eval(*n.args[1], ci));
    case Op::IsNull: {
        const bool isNull = eval(*n.args[0], ci).isNull();
        return n.negate ? !isNull : isNull;
    }
    case Op::Like: {
        const Value a = eval(*n.args[0], ci), b = eval(*n.args[1], ci);
        if (a.isNull() || b.isNull())
            return Value();
        const bool m = likeMatch(a.toString(), b.toString(), ci);
        return n.negate ? !m : m;
    }
    case Op::In: {
        const Value a = eval(*n.args[0], ci);
        if (a.isNull())
            return Value();
        bool found = false;
        // Starts at 1 because args[0] is the tested value, and stops at the first match. Null
        // items match nothing, so 5 NOT IN (1, NULL) is true.
        for (std::size_t i = 1; i < n.args.size() && !found; ++i) {
            const Value b = eval(*n.args[i], ci);
            found = !b.isNull() && Value::compare(a, b, ci) == 0;
        }
        return n.negate ? !found : found;
    }
    case Op::Func: {
        std::vector<Value> a;
        for (const auto &x : n.args)
            a.push_back(eval(*x, ci));
        // A call without arguments or with a null first argument gives null; this also guards the
        // a[0] below.
        if (a.empty() || a[0].isNull())
            return Value();
        const QString s = a[0].toString();
        if (n.func == u"UPPER")
            return s.toUpper();
        if (n.func == u"LOWER")
            return s.toLower();
        if (n.func == u"TRIM")
            return s.trimmed();
        if (n.func == u"TRIMLEFT") {
            qsizetype i = 0;
            while (i < s.size() && s[i].isSpace())
                ++i;
            return s.mid(i);
        }
        if (n.func == u"TRIMRIGHT") {
            qsizetype e = s.size();
            while (e > 0 && s[e - 1].isSpace())
                --e;
            return s.left(e);
        }
        // SUBSTRING(text, from[, length]), from counted from 1.
        const int from = a.size() > 1 ? a[1].toInt() : 1;
        // A length of -1 makes mid take the rest of the text. SUBSTRING('ABCDEF', 2, 3) becomes
        // mid(1, 3) and gives BCD; a start below 1 counts as 1.
        const int len = a.size() > 2 ? a[2].toInt() : -1;
        return s.mid(std::max(0, from - 1), len);
    }
    }
    return Value();
}

} // namespace

std::unique_ptr<FilterExpr> FilterExpr::parse(const QString &text, const DataSet &dataSet, bool caseInsensitive,
                                              bool noPartialCompare)
{
    Parser p(text, dataSet, caseInsensitive, noPartialCompare);
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<FilterExpr> e(new FilterExpr);
    e->m_root = p.parseAll();
    // Kept for evaluation, since the tree's nodes do not record whether case matters.
    e->m_ci = caseInsensitive;
    return e;
}

QStringList FilterExpr::fieldNames(const QString &text, const DataSet &dataSet)
{
    QStringList names;
    // The dataset is not searched in this mode, so unknown names are returned rather than refused.
    // The two flags have no effect on which names are collected.
    Parser p(text, dataSet, false, false, &names);
    (void)p.parseAll();
    return names;
}

// Defined here because destroying m_root needs the complete Node, which the header only declares.
FilterExpr::~FilterExpr() = default;

bool FilterExpr::matches() const { return truthy(eval(*m_root, m_ci)); }

} // namespace orb::ds
