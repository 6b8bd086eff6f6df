/*
 * Writes the pending changes of a dataset's record store to one database table and then brings the
 * store's change log into line with the result. resolveUpdates drives it: resolveOnce collects the
 * changed rows, a RowWriter turns each into an INSERT, UPDATE or DELETE inside one atomic write,
 * and takeIntoLog marks the written rows as unmodified only after that write is confirmed. A
 * conflict with a stored value leaves as a ConflictPending, is answered outside the transaction,
 * and the whole apply runs again with the answer remembered. Rows that failed within the allowed
 * error count stay in the log and go to the reconcile handler.
 */
#include "platform/dataset/Resolver.h"

#include "platform/dataset/KeyPolicy.h"
#include "platform/db/Transacoes.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>

namespace orb::ds {

namespace {

// Pairs a dataset field with the column it is written to. The Field pointer refers into the
// dataset, so a Column must not outlive that dataset's fields.
struct Column {
    Field *field;
    QString name; // column in the table
};

// Progress of one changed row through an apply. A row with neither flag set was not reached or was
// undone; only an applied one leaves the change log. The refreshed values wait here until the
// write is confirmed, so an undone apply leaves the store as it was.
struct Change {
    Change(std::uint32_t i, UpdateKind k) : id(i), kind(k) {}
    std::uint32_t id;
    UpdateKind kind;
    bool failed = false;
    bool applied = false;
    QString error;
    std::vector<std::pair<int, Value>> refreshed; // store slot, value from the database
};

// Doubles inner quotes, so A"B becomes "A""B". Without quoting the name passes through as it is,
// and the database applies its own case folding to it.
QString quoted(const QString &name, bool quote)
{
    return quote ? u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"' : name;
}

// Picks the fields that belong to the table and have a slot in the store. With table ORDERS, an
// origin of ORDERS.TOTAL gives the column TOTAL, while CUSTOMER.NAME is left out. A field without
// an origin is taken to be a column of the same name.
std::vector<Column> tableColumns(DataSet &ds, const QString &table)
{
    std::vector<Column> out;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field &f = ds.field(i);
        if (f.fieldKind() != FieldKind::Data || f.storeIndex() < 0)
            continue;
        const FieldDef &d = ds.fieldDefs()[f.storeIndex()];
        QString column = f.fieldName();
        if (!d.origin.isEmpty()) {
            const qsizetype dot = d.origin.lastIndexOf(u'.');
            const QString rel = d.origin.left(dot);
            // Expressions and columns of joined tables are not written.
            if (rel.isEmpty() || rel.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            column = d.origin.mid(dot + 1);
        }
        out.push_back({&f, column});
    }
    return out;
}

// Prefers the message of the two known error types over what(), which is read as UTF-8 for any
// other exception.
QString errorText(const std::exception &e)
{
    if (auto *fb = dynamic_cast<const db::FbError *>(&e))
        return fb->message();
    if (auto *ds = dynamic_cast<const DataSetError *>(&e))
        return ds->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// Reads the row under a lock that lasts until the transaction ends, so the values compared cannot
// change before the statement that follows. The result is in the order of `columns`. No row found
// means that the conditions no longer match, which is reported as a record changed by someone
// else.
std::vector<Value> lockRow(db::Connection &conn, const QString &table, const QString &where, const db::Params &params,
                           const QStringList &columns, const QString &rowName)
{
    db::ResultSet rs;
    try {
        rs = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 WITH LOCK")
                            .arg(columns.join(QStringLiteral(", ")), table, where),
                        params);
    } catch (db::FbError &e) {
        // The exception is caught by non-const reference, so the row name added here is still on
        // it when it is rethrown below.
        if (e.kind() == db::FbError::Kind::LockConflict)
            e.setRegistro(rowName);
        throw;
    }
    if (rs.rows.empty())
        throw DataSetError(msg::recordChanged());
    return rs.rows[0];
}

// Both lists must be in the same column order, since they are matched by position.
std::vector<ColumnConflict> conflictsWith(const std::vector<ColumnWrite> &columns, const std::vector<Value> &stored)
{
    std::vector<ColumnConflict> out;
    for (std::size_t i = 0; i < columns.size() && i < stored.size(); ++i) {
        const ColumnWrite &c = columns[i];
        // A stored value equal to the one typed is no conflict, as both users wrote the same
        // thing. With 10 read and 12 typed, a stored 10 or 12 passes and a stored 11 is a
        // conflict. For a delete the caller passes the read value as typed, so any difference
        // counts.
        if (!(stored[i] == c.read) && !(stored[i] == c.typed))
            out.push_back({c.column, c.label, c.read, stored[i], c.typed});
    }
    return out;
}

// Gives an answer only when each conflicting column has one and they all agree; otherwise the user
// has to be asked again. A conflict without columns has no answer either.
std::optional<ConflictAnswer> ConflictDecisions::answerFor(const RowConflict &conflict) const
{
    std::optional<ConflictAnswer> answer;
    for (const ColumnConflict &c : conflict.columns) {
        const auto it = std::find_if(m_answers.begin(), m_answers.end(), [&](const Answer &a) {
            return a.table == conflict.table && a.key == conflict.key && a.column == c.column;
        });
        // An answer holds only for the stored value the user saw. If 11 was answered and the row
        // now holds 13, the question is open again.
        if (it == m_answers.end() || !(it->stored == c.stored) || (answer && *answer != it->answer))
            return std::nullopt;
        answer = it->answer;
    }
    return answer;
}

// Records the answer per column, together with the stored value it was given for. The older answer
// for the same table, key and column is removed first, so answerFor finds at most one.
void ConflictDecisions::remember(const RowConflict &conflict, ConflictAnswer answer)
{
    for (const ColumnConflict &c : conflict.columns) {
        std::erase_if(m_answers, [&](const Answer &a) {
            return a.table == conflict.table && a.key == conflict.key && a.column == c.column;
        });
        m_answers.push_back({conflict.table, conflict.key, c.column, c.stored, answer});
    }
}

// Returns only for Overwrite and KeepTheirs, after remembering the answer, which tells the caller
// to run the apply again. Reload and Stop both end in EAbort; with no handler the answer is Stop.
void answerConflict(const ConflictPending &pending, const ConflictHandler &ask, ConflictDecisions &decisions)
{
    const ConflictAnswer answer = ask ? ask(pending.conflict) : ConflictAnswer::Stop;
    switch (answer) {
    case ConflictAnswer::Overwrite:
    case ConflictAnswer::KeepTheirs: decisions.remember(pending.conflict, answer); return;
    case ConflictAnswer::Reload:
        if (pending.reload)
            pending.reload();
        break;
    case ConflictAnswer::Stop: break;
    }
    throw EAbort();
}

// Finds the first typed character that windows-1252 cannot hold and returns a line naming its
// field, to be added to the error text. The result is empty for any other kind of error or when no
// such character is found.
QString untransliterable(const std::exception &e, const std::vector<std::pair<QString, Value>> &texts)
{
    const auto *fb = dynamic_cast<const db::FbError *>(&e);
    if (!fb || fb->kind() != db::FbError::Kind::Transliteration)
        return {};
    for (const auto &[label, value] : texts) {
        if (value.type() != Value::Type::Text)
            continue;
        const QString text = value.toString();
        for (qsizetype k = 0; k < text.size(); ++k) {
            // A character outside the basic plane takes two UTF-16 units and must be encoded as a
            // pair, since half of one would be an error by itself.
            const qsizetype n = text[k].isHighSurrogate() && k + 1 < text.size() ? 2 : 1;
            const QString ch = text.mid(k, n);
            // A new encoder for each character keeps an earlier error state from being blamed on a
            // later one. Encoding is lazy, so the conversion to QByteArray is what makes
            // hasError() meaningful.
            QStringEncoder ansi("windows-1252");
            (void)QByteArray(ansi(ch));
            if (ansi.hasError())
                return QStringLiteral("\nField '%1' holds '%2'").arg(label, ch);
            // Skips the second half of a surrogate pair; the loop's own increment covers the
            // first.
            k += n - 1;
        }
    }
    return {};
}

// Takes the name after the first FROM in the text. An unquoted name is upper-cased, as Firebird
// stores it, and a quoted one keeps its case without the quotes: from orders gives ORDERS, from
// "Orders" gives Orders. Returns an empty string when nothing matches.
QString tableOfSelect(const QString &sql)
{
    static const QRegularExpression rx(QStringLiteral("\\bFROM\\s+(\"[^\"]+\"|[A-Za-z0-9_$]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = rx.match(sql);
    if (!m.hasMatch())
        return QString();
    QString t = m.captured(1);
    if (t.startsWith(u'"'))
        return t.mid(1, t.size() - 2);
    return t.toUpper();
}

namespace {

// The rows changed since the last apply, in the order they were changed.
std::vector<Change> pendingChanges(RecordStore &s)
{
    std::vector<Change> changes;
    for (std::uint32_t id = 0; id < s.count(); ++id) {
        switch (s.status(id)) {
        case RecStatus::Inserted: changes.push_back({id, UpdateKind::Insert}); break;
        case RecStatus::Modified: changes.push_back({id, UpdateKind::Modify}); break;
        case RecStatus::Deleted: changes.push_back({id, UpdateKind::Delete}); break;
        default: break;
        }
    }
    // The scan above runs in record id order, which may differ from the order of the edits. If
    // record 7 was changed first and record 2 second, their numbers are 1 and 2 and record 7 is
    // written first. A row edited several times keeps the place of its first change.
    std::sort(changes.begin(), changes.end(),
              [&](const Change &a, const Change &b) { return s.changeSeq(a.id) < s.changeSeq(b.id); });
    return changes;
}

// Writes the changed rows of one apply, each by its own statement.
class RowWriter {
public:
    // Options and decisions are held by reference and must outlive the writer. The column list is
    // computed once, and index i stands for the same column in m_cols and in the lists of each
    // UpdateRecord built by recordOf.
    RowWriter(db::Connection &conn, DataSet &ds, const ResolveOptions &opt, ConflictDecisions &decisions)
        : m_conn(conn), m_ds(ds), m_s(*ds.store()), m_opt(opt), m_decisions(decisions),
          m_cols(tableColumns(ds, opt.tableName)), m_table(quoted(opt.tableName, opt.quoteNames))
    {
    }

    // The row as the event and the error texts see it: each column's value
    // read and typed.
    UpdateRecord recordOf(const Change &c) const
    {
        const char *cur = m_s.rec(c.id);
        const char *old = oldRec(c);
        UpdateRecord rec;
        rec.kind = c.kind;
        for (const Column &col : m_cols) {
            rec.fields << col.name;
            // An inserted row was never read from the database, so its old values are null,
            // although oldRec would return the record itself.
            rec.oldValues.push_back(c.kind == UpdateKind::Insert ? Value() : m_s.get(old, col.field->storeIndex()));
            rec.newValues.push_back(m_s.get(cur, col.field->storeIndex()));
            rec.flags.push_back(col.field->providerFlags());
        }
        return rec;
    }

    // Writes one row (c.applied once written or nothing to write); a
    // conflict not answered yet raises ConflictPending.
    void write(Change &c, const UpdateRecord &rec)
    {
        Statement st(c, rec);
        switch (c.kind) {
        case UpdateKind::Insert: insertStatement(st); break;
        case UpdateKind::Modify:
            // Nothing left to write still counts as applied: the row leaves the change log without
            // an UPDATE, and values taken from the database by compare are kept.
            if (!updateStatement(st)) {
                c.applied = true;
                return;
            }
            break;
        case UpdateKind::Delete: deleteStatement(st); break;
        }
        run(st);
        // Reached only if the statement did not throw, so a failed row keeps applied false and
        // stays in the change log.
        c.applied = true;
    }

    // The error of a row that could not be written, with what its typed
    // texts cannot be stored as.
    DataSetError errorOf(const std::exception &e, const UpdateRecord &rec) const
    {
        std::vector<std::pair<QString, Value>> texts;
        for (std::size_t i = 0; i < m_cols.size() && i < rec.newValues.size(); ++i)
            texts.push_back({m_cols[i].field->displayLabel(), rec.newValues[i]});
        return DataSetError(errorText(e) + untransliterable(e, texts));
    }

private:
    // The statement under construction for one row. It refers to the caller's Change and
    // UpdateRecord, and the entries of returning and returningSlots correspond by position.
    struct Statement {
        Statement(Change &change, const UpdateRecord &record) : c(change), rec(record) {}
        Change &c;
        const UpdateRecord &rec;
        QString sql;
        db::Params params;
        QStringList returning;
        std::vector<int> returningSlots;

        // Names parameters by their position, P0, P1 and so on, and returns the placeholder for
        // the SQL text. Numbering goes by the list's size, so parameters must only be appended.
        QString bind(const Value &v)
        {
            const QString name = QStringLiteral("P%1").arg(params.size());
            params.push_back({name, v});
            return u':' + name;
        }
    };

    // The version read from the database: the replaced one if the row was modified, also when it
    // was deleted afterwards, else the record itself.
    const char *oldRec(const Change &c) const
    {
        const std::uint32_t origId = m_s.original(c.id);
        return origId != RecordStore::None ? m_s.rec(origId) : m_s.rec(c.id);
    }

    QString column(std::size_t i) const { return quoted(m_cols[i].name, m_opt.quoteNames); }

    // The conditions that name the row as it was read, as the update mode says.
    QString keyConditions(Statement &st) const
    {
        const UpdateRecord &rec = st.rec;
        QStringList conds;
        // Set only by a condition other than the client's. The client column alone would match
        // many rows, so it does not count as a key.
        bool chave = false;
        for (std::size_t i = 0; i < m_cols.size(); ++i) {
            const ProviderFlags f = rec.flags[i];
            const FieldType t = m_cols[i].field->dataType();
            // The row's client goes with its key: a key names a row of one
            // client only together with it.
            if (KeyPolicy::isClientName(m_cols[i].name.trimmed().toUpper()) && !rec.oldValues[i].isNull()) {
                // Added whatever the field's flags and the update mode say. A null client value
                // falls through to the ordinary rules instead.
                conds << column(i) + QStringLiteral(" = ") + st.bind(rec.oldValues[i]);
                continue;
            }
            bool use = false;
            switch (m_opt.updateMode) {
            case UpdateMode::WhereKeyOnly: use = f & pfInKey; break;
            case UpdateMode::WhereAll: use = (f & (pfInWhere | pfInKey)) && !isBlobType(t); break;
            case UpdateMode::WhereChanged:
                // For example, with key ID 5 and NAME changed from A to B, the row is named by ID
                // = :P0 AND NAME = :P1, bound to 5 and A. Blobs outside the key are left out of
                // the comparison.
                use = (f & pfInKey) || ((f & pfInWhere) && !isBlobType(t) && !(rec.oldValues[i] == rec.newValues[i]));
                break;
            }
            if (!use)
                continue;
            // In SQL, "= NULL" matches no row, so a null old value needs IS NULL and binds no
            // parameter.
            conds << (rec.oldValues[i].isNull() ? column(i) + QStringLiteral(" IS NULL")
                                                : column(i) + QStringLiteral(" = ") + st.bind(rec.oldValues[i]));
            chave = true;
        }
        // Without this stop the statement would have no condition that singles out the row.
        if (!chave)
            throw DataSetError(msg::noKey());
        return conds.join(QStringLiteral(" AND "));
    }

    // The row named as the window shows it, else by its key fields; and its
    // key's values as read.
    std::pair<QString, QString> rowNames(const Statement &st) const
    {
        // Both names are built from the values as read, so a key the user has just edited still
        // names the row as the database knows it.
        const char *old = oldRec(st.c);
        const auto valueOf = [&](const QString &name) {
            const Field *f = m_ds.findField(name);
            return f && f->storeIndex() >= 0 ? m_s.get(old, f->storeIndex()) : Value();
        };
        QStringList key, keyLabels;
        for (std::size_t i = 0; i < m_cols.size(); ++i)
            if (st.rec.flags[i] & pfInKey) {
                // This text, such as ID=5, is what ConflictDecisions matches on to recognise the
                // row in the next attempt, so it must come out the same each time.
                key << m_cols[i].name + u'=' + st.rec.oldValues[i].toString();
                keyLabels << m_cols[i].field->displayLabel() + u' ' + st.rec.oldValues[i].toString().trimmed();
            }
        QString shown = m_opt.nameRow ? m_opt.nameRow(valueOf) : QString();
        if (shown.isEmpty())
            shown = keyLabels.join(QStringLiteral(", "));
        return {shown, key.join(u',')};
    }

    // Another user's change to a column about to be written (to any column
    // read, for a delete) is compared with the row locked; the columns whose
    // stored value stays leave `written`, and that value comes into the row.
    // A change not answered yet undoes the apply and goes to be asked.
    void compare(Statement &st, std::vector<std::size_t> &written, const QString &conditions)
    {
        const UpdateRecord &rec = st.rec;
        const auto [shown, key] = rowNames(st);
        std::vector<ColumnWrite> w;
        QStringList names;
        // Position k in names, w, the locked row and `written` means the same column. That holds
        // until `written` is shortened below, so pending() has to be called before then.
        for (std::size_t i : written) {
            names << column(i);
            w.push_back({names.back(), m_cols[i].field->displayLabel(), rec.oldValues[i],
                         st.c.kind == UpdateKind::Delete ? rec.oldValues[i] : rec.newValues[i]});
        }
        // st.params must hold only the parameters of the conditions here; the SET values are bound
        // later.
        const std::vector<Value> stored = lockRow(m_conn, m_table, conditions, st.params, names, shown);
        RowConflict conflict{m_opt.tableName, shown, key, st.c.kind, conflictsWith(w, stored)};
        if (conflict.columns.empty())
            return;
        const std::optional<ConflictAnswer> answer = m_decisions.answerFor(conflict);
        if (!answer)
            throw pending(st, conflict, written, stored);
        // With Overwrite, `written` stays whole and the typed values go into the statement.
        if (*answer != ConflictAnswer::KeepTheirs)
            return;
        for (const ColumnConflict &k : conflict.columns)
            for (auto it = written.begin(); it != written.end(); ++it)
                if (column(*it) == k.column) {
                    // The stored value goes to the Change, not straight into the store, because
                    // the apply may still be undone.
                    st.c.refreshed.push_back({m_cols[*it].field->storeIndex(), k.stored});
                    written.erase(it);
                    break;
                }
    }

    // The conflict to be asked about, and (for a modified row) how the row
    // takes the stored values if the user chooses to reload it.
    ConflictPending pending(const Statement &st, const RowConflict &conflict, const std::vector<std::size_t> &written,
                            const std::vector<Value> &stored) const
    {
        ConflictPending p{conflict, {}};
        if (st.c.kind != UpdateKind::Modify)
            return p;
        std::vector<std::pair<QString, Value>> values;
        for (std::size_t k = 0; k < written.size(); ++k)
            values.push_back({m_cols[written[k]].field->fieldName(), stored[k]});
        // Runs after the apply was undone, so it keeps its own copy of the values and finds the
        // row by bookmark, doing nothing if the row is gone. The dataset is held by reference and
        // must still exist.
        p.reload = [&ds = m_ds, row = Bookmark{st.c.id}, values] {
            if (!ds.bookmarkValid(row))
                return;
            ds.gotoBookmark(row);
            // Reverting comes first: it drops the typed values, and the stored ones are then laid
            // over the version that was read.
            ds.revertRecord();
            ds.takeStoredValues(values);
        };
        return p;
    }

    void insertStatement(Statement &st)
    {
        QStringList names, values;
        for (std::size_t i = 0; i < m_cols.size(); ++i) {
            // A null value is left out so that the column's default in the database can apply; an
            // explicit NULL would override it.
            if (!(st.rec.flags[i] & pfInUpdate) || st.rec.newValues[i].isNull())
                continue;
            names << column(i);
            values << st.bind(st.rec.newValues[i]);
        }
        st.sql = names.isEmpty()
                     ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(m_table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        if (!m_opt.refreshInserted)
            return;
        // Asks for every non-blob column, also those not inserted, so that defaults and values set
        // by triggers reach the store.
        for (std::size_t i = 0; i < m_cols.size(); ++i) {
            if (isBlobType(m_cols[i].field->dataType()))
                continue;
            st.returning << column(i);
            st.returningSlots.push_back(m_cols[i].field->storeIndex());
        }
        if (!st.returning.isEmpty())
            st.sql += QStringLiteral(" RETURNING ") + st.returning.join(QStringLiteral(", "));
    }

    // False when nothing is left to write.
    bool updateStatement(Statement &st)
    {
        const UpdateRecord &rec = st.rec;
        std::vector<std::size_t> written;
        for (std::size_t i = 0; i < m_cols.size(); ++i) {
            // Only columns whose value differs are written, so another user's change to a
            // different column of the row is not overwritten.
            if (!(rec.flags[i] & pfInUpdate) || rec.oldValues[i] == rec.newValues[i])
                continue;
            // A row never moves to another client.
            if (KeyPolicy::inForce() && KeyPolicy::isClientName(m_cols[i].name.trimmed().toUpper())
                && !rec.oldValues[i].isNull())
                throw DataSetError(msg::readOnlyField(m_cols[i].name));
            written.push_back(i);
        }
        // Checked before keyConditions, so an unchanged row does not fail for lack of a key.
        if (written.empty())
            return false;
        // The conditions are bound before the SET values because compare locks the row with the
        // parameters gathered so far. With one key and one changed column, P0 is the key and P1
        // the new value.
        const QString conditions = keyConditions(st);
        if (m_opt.onConflict)
            compare(st, written, conditions);
        // compare may have removed every column, when the user chose to keep all the stored
        // values.
        if (written.empty())
            return false;
        QStringList sets;
        for (std::size_t i : written)
            sets << column(i) + QStringLiteral(" = ") + st.bind(rec.newValues[i]);
        st.sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(m_table, sets.join(QStringLiteral(", "))) + conditions;
        return true;
    }

    void deleteStatement(Statement &st)
    {
        const QString conditions = keyConditions(st);
        if (m_opt.onConflict) {
            // A delete is checked against every non-blob column, since it discards whatever
            // another user put in any of them.
            std::vector<std::size_t> read;
            for (std::size_t i = 0; i < m_cols.size(); ++i)
                if (!isBlobType(m_cols[i].field->dataType()))
                    read.push_back(i);
            compare(st, read, conditions);
        }
        st.sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(m_table) + conditions;
    }

    void run(Statement &st)
    {
        auto stmt = m_conn.prepare(st.sql);
        stmt->setParams(st.params);
        const int affected = stmt->execute();
        if (!st.returning.isEmpty()) {
            const auto &out = stmt->outputRow();
            for (std::size_t i = 0; i < st.returningSlots.size() && i < out.size(); ++i)
                st.c.refreshed.push_back({st.returningSlots[i], out[i]});
        } else if (st.c.kind != UpdateKind::Insert && affected == 0) {
            throw DataSetError(msg::recordChanged());
        }
    }

    db::Connection &m_conn;
    DataSet &m_ds;
    RecordStore &m_s;
    const ResolveOptions &m_opt;
    ConflictDecisions &m_decisions;
    const std::vector<Column> m_cols;
    const QString m_table;
};

// What was written leaves the change log, with the database's values.
void takeIntoLog(RecordStore &s, std::vector<Change> &changes)
{
    for (Change &c : changes) {
        if (!c.applied)
            continue;
        // Database values go in before the status changes, so the row becomes unmodified with what
        // is really stored.
        for (const auto &[slot, v] : c.refreshed)
            s.set(s.rec(c.id), slot, v);
        const std::uint32_t orig = s.original(c.id);
        // The replaced version is no longer needed as old values; as Free it can be dropped by
        // compact().
        if (orig != RecordStore::None)
            s.setStatus(orig, RecStatus::Free);
        s.setOriginal(c.id, RecordStore::None);
        s.setStatus(c.id, c.kind == UpdateKind::Delete ? RecStatus::Free : RecStatus::Unmodified);
        s.clearChanged(c.id);
    }
    // The records were edited without notifying listeners one by one, so every view of the store
    // has to rebuild.
    s.reset();
}

// One apply in one atomic write: every row, or (too many errors, a held
// row, a conflict to be asked about) none.
int resolveOnce(db::Connection &conn, DataSet &ds, const ResolveOptions &opt, ConflictDecisions &decisions,
                int maxErrors, std::vector<Change> &changes)
{
    RecordStore &s = *ds.store();
    // Rebuilt on each attempt, so flags and refreshed values of an undone one do not carry over.
    changes = pendingChanges(s);
    if (changes.empty())
        return 0;
    if (opt.tableName.isEmpty())
        throw DataSetError(msg::prefixed(ds.name(), QStringLiteral("Unable to resolve to a table")));
    RowWriter writer(conn, ds, opt, decisions);

    // Not confirmed (a failure, too many errors), the whole apply is undone.
    db::EscritaAtomica apply(conn);
    // A negative maxErrors sets no limit. With 0 the first failure undoes the apply; with 2 the
    // third does, and up to two failed rows stay pending while the others are confirmed.
    int errors = 0;
    QString firstError;
    bool aborted = false;
    try {
        for (Change &c : changes) {
            UpdateRecord rec = writer.recordOf(c);
            try {
                bool appliedByEvent = false;
                if (opt.beforeUpdateRecord)
                    opt.beforeUpdateRecord(rec, appliedByEvent);
                // The event has written the row itself, so no statement is built and the row
                // leaves the log like any other.
                if (appliedByEvent) {
                    c.applied = true;
                    continue;
                }
                writer.write(c, rec);
            } catch (const std::exception &e) {
                // A row another user holds past the wait stops the whole
                // apply, saying which: it is no fault of this row's values.
                if (auto *fb = dynamic_cast<const db::FbError *>(&e);
                    fb && fb->kind() == db::FbError::Kind::LockConflict)
                    throw;
                DataSetError err = writer.errorOf(e, rec);
                ResolverResponse response = ResolverResponse::Skip;
                if (opt.onUpdateError)
                    opt.onUpdateError(err, c.kind, response);
                // An ignored error is not counted and the row is treated as written, so it will
                // not be tried again.
                if (response == ResolverResponse::Ignore) {
                    c.applied = true;
                    continue;
                }
                c.failed = true;
                c.error = err.message();
                if (firstError.isEmpty())
                    firstError = err.message();
                ++errors;
                if (response == ResolverResponse::Abort) {
                    aborted = true;
                    break;
                }
                if (maxErrors >= 0 && errors > maxErrors)
                    break;
            }
        }
    } catch (...) {
        // Undone before the exception goes on, so the caller of a conflict finds this apply's work
        // already ended.
        apply.Desfaz();
        throw;
    }
    if (aborted || (maxErrors >= 0 && errors > maxErrors)) {
        apply.Desfaz();
        // Reports the first failure, as later ones may only be its consequences.
        throw DataSetError(firstError);
    }
    // The database is confirmed before the change log is touched. In the other order, a failed
    // confirmation would lose changes that were never stored.
    apply.Confirma();
    takeIntoLog(s, changes);
    return errors;
}

} // namespace

int resolveUpdates(db::Connection &conn, DataSet &ds, const ResolveOptions &opt, int maxErrors, ClientDataSet *client)
{
    ds.checkBrowseMode();
    ConflictDecisions own;
    // Decisions supplied by the caller last across calls; otherwise they live only for the
    // attempts of this one.
    ConflictDecisions &decisions = opt.decisions ? *opt.decisions : own;
    std::vector<Change> changes;
    int errors = 0;
    for (;;) {
        // Taken before the attempt, to tell a transaction of the caller's from one opened by the
        // apply.
        const bool alone = !conn.inTransaction();
        try {
            errors = resolveOnce(conn, ds, opt, decisions, maxErrors, changes);
            break;
        } catch (const ConflictPending &pending) {
            // Inside the caller's transaction only the caller can end it.
            if (!alone || conn.inTransaction())
                throw;
            // Returns only when a retry makes sense. If 11 was found stored and the user chose to
            // overwrite it, the next attempt locks the row again, finds 11 still there and goes on
            // without asking.
            answerConflict(pending, opt.onConflict, decisions);
        }
    }
    // Reached only after a confirmed apply, so the failed rows below are those within maxErrors.
    // `changes` holds the last attempt.
    if (!client)
        return errors;
    // The rows that failed go to the reconcile handler, which may skip them,
    // take back the values read, merge or stop.
    RecordStore &s = *ds.store();
    bool stop = false;
    for (Change &c : changes) {
        // After an Abort, the remaining failed rows are neither recorded in m_rowErrors nor
        // offered to the handler, but they stay in the change log.
        if (!c.failed || stop)
            continue;
        // Stored before the handler runs, and removed again only if the row is cancelled or
        // merged.
        client->m_rowErrors.insert(c.id, c.error);
        if (!client->onReconcileError)
            continue;
        DataSetError err(c.error);
        // Skip leaves the row as it is, still changed and with its error, to be tried in the next
        // apply.
        ReconcileAction action = ReconcileAction::Skip;
        client->onReconcileError(*client, err, c.kind, action);
        if (action == ReconcileAction::Abort) {
            stop = true;
        } else if (action == ReconcileAction::Cancel || action == ReconcileAction::Merge) {
            const std::uint32_t orig = s.original(c.id);
            // Copies the whole block, null bits included. Texts need no copy of their own, because
            // both records are in the same store and its arena runs are immutable. A row deleted
            // without earlier edits has no original and still holds the values read.
            if (action == ReconcileAction::Cancel && orig != RecordStore::None)
                std::memcpy(s.rec(c.id), s.rec(orig), s.recordSize());
            if (orig != RecordStore::None)
                s.setStatus(orig, RecStatus::Free);
            s.setOriginal(c.id, RecordStore::None);
            // Cancelling an insert or accepting a delete leaves no row. In the other cases the row
            // stays as unmodified: Cancel with the values read, Merge with the typed ones, which
            // are then no longer pending.
            const bool gone = (action == ReconcileAction::Cancel && c.kind == UpdateKind::Insert)
                              || (action == ReconcileAction::Merge && c.kind == UpdateKind::Delete);
            s.setStatus(c.id, gone ? RecStatus::Free : RecStatus::Unmodified);
            s.clearChanged(c.id);
            client->m_rowErrors.remove(c.id);
        }
    }
    // Runs after an Abort too, so views also see the rows settled before it.
    s.reset();
    return errors;
}

} // namespace orb::ds
