/*
 * Scans an SQL text once from left to right and collects its parameter names.
 */
#include "platform/dataset/Params.h"

namespace orb::ds {

QStringList sqlParamNames(const QString &sql)
{
    QStringList names;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote does not end the text: in 'a'':b' the :b is still skipped. An
            // unclosed quote runs to the end.
            for (++i; i < n; ++i) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c)
                        ++i;
                    else
                        break;
                }
            }
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // Leaves i on the closing slash, or at the end when the comment is not closed.
            const qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 1;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // The first spelling stays: :Id and :ID give the one name Id.
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
            // One back, because the loop adds one.
            i = j - 1;
        }
    }
    return names;
}

} // namespace orb::ds
