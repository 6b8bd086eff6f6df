#include "platform/dataset/Resolver.h"

#include "platform/dataset/KeyPolicy.h"
#include "platform/db/Transacoes.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>

namespace orb::ds {

namespace {

struct Column {
    Field *field;
    QString name; // column in the table
};

struct Change {
    Change(std::uint32_t i, UpdateKind k) : id(i), kind(k) {}
    std::uint32_t id;
    UpdateKind kind;
    bool failed = false;
    bool applied = false;
    QString error;
    std::vector<std::pair<int, Value>> refreshed; // store slot, value from the database
};

QString quoted(const QString &name, bool quote)
{
    return quote ? u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"' : name;
}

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

QString errorText(const std::exception &e)
{
    if (auto *fb = dynamic_cast<const db::FbError *>(&e))
        return fb->message();
    if (auto *ds = dynamic_cast<const DataSetError *>(&e))
        return ds->message();
    return QString::fromUtf8(e.what());
}

} // namespace

std::vector<Value> lockRow(db::Connection &conn, const QString &table, const QString &where, const db::Params &params,
                           const QStringList &columns, const QString &rowName)
{
    db::ResultSet rs;
    try {
        rs = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 WITH LOCK")
                            .arg(columns.join(QStringLiteral(", ")), table, where),
                        params);
    } catch (db::FbError &e) {
        if (e.kind() == db::FbError::Kind::LockConflict)
            e.setRegistro(rowName);
        throw;
    }
    if (rs.rows.empty())
        throw DataSetError(msg::recordChanged());
    return rs.rows[0];
}

std::vector<ColumnConflict> conflictsWith(const std::vector<ColumnWrite> &columns, const std::vector<Value> &stored)
{
    std::vector<ColumnConflict> out;
    for (std::size_t i = 0; i < columns.size() && i < stored.size(); ++i) {
        const ColumnWrite &c = columns[i];
        if (!(stored[i] == c.read) && !(stored[i] == c.typed))
            out.push_back({c.column, c.label, c.read, stored[i], c.typed});
    }
    return out;
}

std::optional<ConflictAnswer> ConflictDecisions::answerFor(const RowConflict &conflict) const
{
    std::optional<ConflictAnswer> answer;
    for (const ColumnConflict &c : conflict.columns) {
        const auto it = std::find_if(m_answers.begin(), m_answers.end(), [&](const Answer &a) {
            return a.table == conflict.table && a.key == conflict.key && a.column == c.column;
        });
        if (it == m_answers.end() || !(it->stored == c.stored) || (answer && *answer != it->answer))
            return std::nullopt;
        answer = it->answer;
    }
    return answer;
}

void ConflictDecisions::remember(const RowConflict &conflict, ConflictAnswer answer)
{
    for (const ColumnConflict &c : conflict.columns) {
        std::erase_if(m_answers, [&](const Answer &a) {
            return a.table == conflict.table && a.key == conflict.key && a.column == c.column;
        });
        m_answers.push_back({conflict.table, conflict.key, c.column, c.stored, answer});
    }
}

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
            const qsizetype n = text[k].isHighSurrogate() && k + 1 < text.size() ? 2 : 1;
            const QString ch = text.mid(k, n);
            QStringEncoder ansi("windows-1252");
            (void)QByteArray(ansi(ch));
            if (ansi.hasError())
                return QStringLiteral("\nField '%1' holds '%2'").arg(label, ch);
            k += n - 1;
        }
    }
    return {};
}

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

int resolveOnce(db::Connection &conn, DataSet &ds, const ResolveOptions &opt, ConflictDecisions &decisions,
                int maxErrors, std::vector<Change> &changes)
{
    RecordStore &s = *ds.store();
    changes.clear();
    for (std::uint32_t id = 0; id < s.count(); ++id) {
        switch (s.status(id)) {
        case RecStatus::Inserted: changes.push_back({id, UpdateKind::Insert}); break;
        case RecStatus::Modified: changes.push_back({id, UpdateKind::Modify}); break;
        case RecStatus::Deleted: changes.push_back({id, UpdateKind::Delete}); break;
        default: break;
        }
    }
    if (changes.empty())
        return 0;
    std::sort(changes.begin(), changes.end(),
              [&](const Change &a, const Change &b) { return s.changeSeq(a.id) < s.changeSeq(b.id); });
    if (opt.tableName.isEmpty())
        throw DataSetError(msg::prefixed(ds.name(), QStringLiteral("Unable to resolve to a table")));
    const std::vector<Column> cols = tableColumns(ds, opt.tableName);
    const QString table = quoted(opt.tableName, opt.quoteNames);

    // Not confirmed (a failure, too many errors), the whole apply is undone.
    db::EscritaAtomica apply(conn);

    int errors = 0;
    QString firstError;
    bool aborted = false;
    try {
        for (Change &c : changes) {
            const char *cur = s.rec(c.id);
            const std::uint32_t origId = s.original(c.id);
            const char *old = origId != RecordStore::None ? s.rec(origId) : cur;
            UpdateRecord rec;
            rec.kind = c.kind;
            for (const Column &col : cols) {
                rec.fields << col.name;
                rec.oldValues.push_back(c.kind == UpdateKind::Insert ? Value() : s.get(old, col.field->storeIndex()));
                rec.newValues.push_back(s.get(cur, col.field->storeIndex()));
                rec.flags.push_back(col.field->providerFlags());
            }
            try {
                bool appliedByEvent = false;
                if (opt.beforeUpdateRecord)
                    opt.beforeUpdateRecord(rec, appliedByEvent);
                if (appliedByEvent) {
                    c.applied = true;
                    continue;
                }
                db::Params params;
                QString sql;
                auto bind = [&](const Value &v) {
                    const QString name = QStringLiteral("P%1").arg(params.size());
                    params.push_back({name, v});
                    return u':' + name;
                };
                auto where = [&]() {
                    QStringList conds;
                    bool chave = false;
                    for (std::size_t i = 0; i < cols.size(); ++i) {
                        const ProviderFlags f = rec.flags[i];
                        const FieldType t = cols[i].field->dataType();
                        // The row's client goes with its key: a key names a row
                        // of one client only together with it.
                        if (KeyPolicy::isClientName(cols[i].name.trimmed().toUpper()) && !rec.oldValues[i].isNull()) {
                            conds << quoted(cols[i].name, opt.quoteNames) + QStringLiteral(" = ")
                                         + bind(rec.oldValues[i]);
                            continue;
                        }
                        bool use = false;
                        switch (opt.updateMode) {
                        case UpdateMode::WhereKeyOnly: use = f & pfInKey; break;
                        case UpdateMode::WhereAll: use = (f & (pfInWhere | pfInKey)) && !isBlobType(t); break;
                        case UpdateMode::WhereChanged:
                            use = (f & pfInKey)
                                  || ((f & pfInWhere) && !isBlobType(t) && !(rec.oldValues[i] == rec.newValues[i]));
                            break;
                        }
                        if (!use)
                            continue;
                        const QString n = quoted(cols[i].name, opt.quoteNames);
                        conds << (rec.oldValues[i].isNull() ? n + QStringLiteral(" IS NULL")
                                                            : n + QStringLiteral(" = ") + bind(rec.oldValues[i]));
                        chave = true;
                    }
                    if (!chave)
                        throw DataSetError(msg::noKey());
                    return conds.join(QStringLiteral(" AND "));
                };
                // Another user's change to a column about to be written (to
                // any column read, for a delete) is compared with the row
                // locked; the columns whose stored value stays leave
                // `written`, and that value comes into the row. A change
                // not answered yet undoes the apply and goes to be asked.
                auto compare = [&](std::vector<std::size_t> &written, const QString &conditions,
                                   const db::Params &keyParams, Change &change) {
                    const auto valueOf = [&](const QString &name) {
                        const Field *f = ds.findField(name);
                        return f && f->storeIndex() >= 0 ? s.get(old, f->storeIndex()) : Value();
                    };
                    QStringList key, keyLabels;
                    for (std::size_t i = 0; i < cols.size(); ++i)
                        if (rec.flags[i] & pfInKey) {
                            key << cols[i].name + u'=' + rec.oldValues[i].toString();
                            keyLabels << cols[i].field->displayLabel() + u' ' + rec.oldValues[i].toString().trimmed();
                        }
                    QString shown = opt.nameRow ? opt.nameRow(valueOf) : QString();
                    if (shown.isEmpty())
                        shown = keyLabels.join(QStringLiteral(", "));
                    std::vector<ColumnWrite> w;
                    QStringList names;
                    for (std::size_t i : written) {
                        names << quoted(cols[i].name, opt.quoteNames);
                        w.push_back({names.back(), cols[i].field->displayLabel(), rec.oldValues[i],
                                     c.kind == UpdateKind::Delete ? rec.oldValues[i] : rec.newValues[i]});
                    }
                    const std::vector<Value> stored = lockRow(conn, table, conditions, keyParams, names, shown);
                    RowConflict conflict{opt.tableName, shown, key.join(u','), c.kind, conflictsWith(w, stored)};
                    if (conflict.columns.empty())
                        return;
                    const std::optional<ConflictAnswer> answer = decisions.answerFor(conflict);
                    if (!answer) {
                        ConflictPending pending{conflict, {}};
                        if (c.kind == UpdateKind::Modify) {
                            std::vector<std::pair<QString, Value>> values;
                            for (std::size_t k = 0; k < written.size(); ++k)
                                values.push_back({cols[written[k]].field->fieldName(), stored[k]});
                            pending.reload = [&ds, row = Bookmark{change.id}, values] {
                                if (!ds.bookmarkValid(row))
                                    return;
                                ds.gotoBookmark(row);
                                ds.revertRecord();
                                ds.takeStoredValues(values);
                            };
                        }
                        throw pending;
                    }
                    if (*answer != ConflictAnswer::KeepTheirs)
                        return;
                    for (const ColumnConflict &k : conflict.columns)
                        for (auto it = written.begin(); it != written.end(); ++it)
                            if (quoted(cols[*it].name, opt.quoteNames) == k.column) {
                                change.refreshed.push_back({cols[*it].field->storeIndex(), k.stored});
                                written.erase(it);
                                break;
                            }
                };
                QStringList returning;
                std::vector<int> returningSlots;
                if (c.kind == UpdateKind::Insert) {
                    QStringList names, values;
                    for (std::size_t i = 0; i < cols.size(); ++i) {
                        if (!(rec.flags[i] & pfInUpdate) || rec.newValues[i].isNull())
                            continue;
                        names << quoted(cols[i].name, opt.quoteNames);
                        values << bind(rec.newValues[i]);
                    }
                    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
                    if (names.isEmpty())
                        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
                    if (opt.refreshInserted) {
                        for (std::size_t i = 0; i < cols.size(); ++i) {
                            if (isBlobType(cols[i].field->dataType()))
                                continue;
                            returning << quoted(cols[i].name, opt.quoteNames);
                            returningSlots.push_back(cols[i].field->storeIndex());
                        }
                        if (!returning.isEmpty())
                            sql += QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
                    }
                } else if (c.kind == UpdateKind::Modify) {
                    std::vector<std::size_t> written;
                    for (std::size_t i = 0; i < cols.size(); ++i) {
                        if (!(rec.flags[i] & pfInUpdate) || rec.oldValues[i] == rec.newValues[i])
                            continue;
                        // A row never moves to another client.
                        if (KeyPolicy::inForce() && KeyPolicy::isClientName(cols[i].name.trimmed().toUpper())
                            && !rec.oldValues[i].isNull())
                            throw DataSetError(msg::readOnlyField(cols[i].name));
                        written.push_back(i);
                    }
                    if (written.empty()) {
                        c.applied = true;
                        continue;
                    }
                    const QString conditions = where();
                    if (opt.onConflict)
                        compare(written, conditions, params, c);
                    if (written.empty()) {
                        c.applied = true;
                        continue;
                    }
                    QStringList sets;
                    for (std::size_t i : written)
                        sets << quoted(cols[i].name, opt.quoteNames) + QStringLiteral(" = ") + bind(rec.newValues[i]);
                    sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(table, sets.join(QStringLiteral(", ")));
                    sql += conditions;
                } else {
                    const QString conditions = where();
                    if (opt.onConflict) {
                        std::vector<std::size_t> read;
                        for (std::size_t i = 0; i < cols.size(); ++i)
                            if (!isBlobType(cols[i].field->dataType()))
                                read.push_back(i);
                        compare(read, conditions, params, c);
                    }
                    sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(table) + conditions;
                }
                auto stmt = conn.prepare(sql);
                stmt->setParams(params);
                const int affected = stmt->execute();
                if (!returning.isEmpty()) {
                    const auto &out = stmt->outputRow();
                    for (std::size_t i = 0; i < returningSlots.size() && i < out.size(); ++i)
                        c.refreshed.push_back({returningSlots[i], out[i]});
                } else if (c.kind != UpdateKind::Insert && affected == 0) {
                    throw DataSetError(msg::recordChanged());
                }
                c.applied = true;
            } catch (const std::exception &e) {
                // A row another user holds past the wait stops the whole
                // apply, saying which: it is no fault of this row's values.
                if (auto *fb = dynamic_cast<const db::FbError *>(&e);
                    fb && fb->kind() == db::FbError::Kind::LockConflict)
                    throw;
                std::vector<std::pair<QString, Value>> texts;
                for (std::size_t i = 0; i < cols.size() && i < rec.newValues.size(); ++i)
                    texts.push_back({cols[i].field->displayLabel(), rec.newValues[i]});
                DataSetError err(errorText(e) + untransliterable(e, texts));
                ResolverResponse response = ResolverResponse::Skip;
                if (opt.onUpdateError)
                    opt.onUpdateError(err, c.kind, response);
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
        apply.Desfaz();
        throw;
    }

    if (aborted || (maxErrors >= 0 && errors > maxErrors)) {
        apply.Desfaz();
        throw DataSetError(firstError);
    }
    apply.Confirma();

    // What was written leaves the change log, with the database's values.
    for (Change &c : changes) {
        if (!c.applied)
            continue;
        for (const auto &[slot, v] : c.refreshed)
            s.set(s.rec(c.id), slot, v);
        const std::uint32_t orig = s.original(c.id);
        if (orig != RecordStore::None)
            s.setStatus(orig, RecStatus::Free);
        s.setOriginal(c.id, RecordStore::None);
        s.setStatus(c.id, c.kind == UpdateKind::Delete ? RecStatus::Free : RecStatus::Unmodified);
        s.clearChanged(c.id);
    }
    s.reset();

    return errors;
}

} // namespace

int resolveUpdates(db::Connection &conn, DataSet &ds, const ResolveOptions &opt, int maxErrors, ClientDataSet *client)
{
    ds.checkBrowseMode();
    ConflictDecisions own;
    ConflictDecisions &decisions = opt.decisions ? *opt.decisions : own;
    std::vector<Change> changes;
    int errors = 0;
    for (;;) {
        const bool alone = !conn.inTransaction();
        try {
            errors = resolveOnce(conn, ds, opt, decisions, maxErrors, changes);
            break;
        } catch (const ConflictPending &pending) {
            // Inside the caller's transaction only the caller can end it.
            if (!alone || conn.inTransaction())
                throw;
            answerConflict(pending, opt.onConflict, decisions);
        }
    }
    RecordStore &s = *ds.store();
    if (client) {
        bool stop = false;
        for (Change &c : changes) {
            if (!c.failed || stop)
                continue;
            client->m_rowErrors.insert(c.id, c.error);
            if (!client->onReconcileError)
                continue;
            DataSetError err(c.error);
            ReconcileAction action = ReconcileAction::Skip;
            client->onReconcileError(*client, err, c.kind, action);
            if (action == ReconcileAction::Abort) {
                stop = true;
            } else if (action == ReconcileAction::Cancel || action == ReconcileAction::Merge) {
                const std::uint32_t orig = s.original(c.id);
                if (action == ReconcileAction::Cancel && orig != RecordStore::None)
                    std::memcpy(s.rec(c.id), s.rec(orig), s.recordSize());
                if (orig != RecordStore::None)
                    s.setStatus(orig, RecStatus::Free);
                s.setOriginal(c.id, RecordStore::None);
                const bool gone = (action == ReconcileAction::Cancel && c.kind == UpdateKind::Insert)
                                  || (action == ReconcileAction::Merge && c.kind == UpdateKind::Delete);
                s.setStatus(c.id, gone ? RecStatus::Free : RecStatus::Unmodified);
                s.clearChanged(c.id);
                client->m_rowErrors.remove(c.id);
            }
        }
        s.reset();
    }
    return errors;
}

} // namespace orb::ds
