/*
 * Cuts a script into statements and runs them through prepare() and execute(). splitScript() reads
 * character by character and steps over quoted text and comments, so a terminator inside them does
 * not cut. executeScript() handles COMMIT, ROLLBACK and some SET commands itself, and the first
 * failing statement ends the run.
 */
#include "platform/db/ConnectionImpl.h"

namespace orb::db {

// A definitions script: split at its terminators (SET TERM changes them),
// each statement run in turn.

QStringList Connection::splitScript(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const qsizetype n = script.size();
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // SET TERM is obeyed here and not put out as a statement. In "SET TERM ^ ;" the old terminator
    // closes the text "SET TERM ^", so "^" is the terminator from the next character on.
    auto flush = [&](const QString &stmt) {
        const QString t = stmt.trimmed();
        if (t.isEmpty())
            return;
        const auto m = setTerm.match(t);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out << t;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = quotedEnd(script, i);
            cur += QStringView(script).mid(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            const qsizetype e = script.indexOf(u'\n', i);
            i = (e < 0 ? n : e);
            // The line break takes the comment's place, so the words before and after it stay
            // apart.
            cur += u'\n';
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype e = script.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype end = e < 0 ? n : e + 2;
            // Comments inside a statement body are kept (procedure sources).
            if (!cur.trimmed().isEmpty())
                cur += QStringView(script).mid(i, end - i);
            i = end - 1;
            continue;
        }
        if (QStringView(script).mid(i, term.size()) == term) {
            flush(cur);
            cur.clear();
            i += term.size() - 1;
            continue;
        }
        cur += c;
    }
    // The last statement may come without a terminator.
    flush(cur);
    return out;
}

void Connection::executeScript(const QString &script)
{
    ++d->scriptDepth;
    // Lowers the depth on every way out, exceptions included.
    struct Fim {
        int &n;
        ~Fim() { --n; }
    } fim{d->scriptDepth};
    static const QRegularExpression skip(
        QStringLiteral("^(SET\\s+(AUTODDL|NAMES|SQL\\s+DIALECT|ECHO|BAIL|LIST|HEADING)\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &stmt : splitScript(script)) {
        const QString up = stmt.toUpper();
        if (up == u"COMMIT" || up == u"COMMIT WORK") {
            // Without an open transaction the COMMIT is passed over and is no error.
            if (inTransaction())
                commit();
            continue;
        }
        if (up == u"ROLLBACK" || up == u"ROLLBACK WORK") {
            if (inTransaction())
                rollback();
            continue;
        }
        // These are settings of the isql tool, not statements for the engine.
        if (skip.match(stmt).hasMatch())
            continue;
        try {
            auto s = prepare(stmt);
            s->execute();
        } catch (const FbError &e) {
            // Codes and kind go along, so callers can still tell the errors apart.
            throw FbError(e.message() + QStringLiteral("\nNa instrução:\n") + stmt.left(400), e.gdscodes(), e.sqlcode(),
                          e.kind());
        }
    }
}

} // namespace orb::db
