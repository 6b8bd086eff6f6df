#pragma once
// Writes a dataset's change log back to its table in one transaction:
// INSERT, UPDATE and DELETE, the WHERE by the key fields only (or all /
// changed fields), the SET with the changed in-update fields. Rows the
// database gave values to (a key from a trigger) get them back.

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/Connection.h"

#include <optional>

namespace orb::ds {

enum class UpdateMode { WhereAll, WhereChanged, WhereKeyOnly };
enum class ResolverResponse { Skip, Abort, Merge, Apply, Ignore };

// One row about to be written, for the provider's before-update event.
struct UpdateRecord {
    UpdateKind kind;
    QStringList fields;
    std::vector<Value> oldValues;
    std::vector<Value> newValues;
    std::vector<ProviderFlags> flags; // may be changed by the event
};

// A column about to be written whose stored value another user changed
// since the dataset read it (to neither what was read nor what is typed).
struct ColumnConflict {
    QString column; // the table's
    QString label;  // the field's
    Value read, stored, typed;
};
// Such columns of one row. A delete compares every column read: its typed
// values are the ones read.
struct RowConflict {
    QString table;
    QString row; // as the window shows it (else its key fields, "label value")
    QString key; // the key fields' values as read: which row it is
    UpdateKind kind = UpdateKind::Modify;
    std::vector<ColumnConflict> columns;
};
enum class ConflictAnswer {
    Overwrite,  // the typed values are written over the other's (a delete goes ahead)
    KeepTheirs, // the other's values stay and come into the row; the rest is written
    Reload,     // nothing is written (as Stop), and the row takes the stored values of the columns
    Stop,       // nothing is written: the apply is undone and raises EAbort, the change log kept
};
using ConflictHandler = std::function<ConflictAnswer(const RowConflict &)>;

// The values of the row a conflict is about, as read, by field name.
using RowValues = std::function<Value(const QString &field)>;
// The row named as the window shows it (empty: by its key fields).
using RowNamer = std::function<QString(const RowValues &)>;

// The answers given during one save, each with the stored value it was
// given for. The save is run again after each question; a column stored
// again since its answer is asked about again.
class ConflictDecisions {
public:
    // The answer that covers every column of the conflict; none when a
    // column was never answered or its stored value changed since.
    std::optional<ConflictAnswer> answerFor(const RowConflict &conflict) const;
    void remember(const RowConflict &conflict, ConflictAnswer answer);
    void clear() { m_answers.clear(); }

private:
    struct Answer {
        QString table, key, column;
        Value stored;
        ConflictAnswer answer;
    };
    std::vector<Answer> m_answers;
};

// A conflict no answer covers yet, met inside a write: raised once that
// write is undone, so no row stays locked while the user decides. The one
// that opened the transaction ends it, asks (answerConflict) and saves again.
struct ConflictPending {
    RowConflict conflict;
    // Puts the row's stored values into the dataset (the Reload answer).
    std::function<void()> reload;
};

// Asks about a pending conflict: Overwrite and KeepTheirs are remembered
// for the save to run again; Reload reloads the row, and it and Stop raise
// EAbort.
void answerConflict(const ConflictPending &pending, const ConflictHandler &ask, ConflictDecisions &decisions);

// One column of a row about to be modified.
struct ColumnWrite {
    QString column, label;
    Value read, typed;
};

// Locks, for the connection's transaction, the row of the table that the
// conditions select (the parameters' values bound) and answers the stored
// values of the columns. A row another transaction holds is waited for as
// long as the transaction's lock timeout, then fails as a lock conflict
// naming the table and the row (rowName); no row raises the record-changed
// error.
std::vector<Value> lockRow(db::Connection &conn, const QString &table, const QString &where, const db::Params &params,
                           const QStringList &columns, const QString &rowName = {});
// The written columns whose stored value (in their order) is neither the
// one read nor the one typed.
std::vector<ColumnConflict> conflictsWith(const std::vector<ColumnWrite> &columns, const std::vector<Value> &stored);

struct ResolveOptions {
    QString tableName;
    UpdateMode updateMode = UpdateMode::WhereAll;
    bool quoteNames = false;
    bool refreshInserted = true; // read back the values the database gave
    std::function<void(DataSetError &, UpdateKind, ResolverResponse &)> onUpdateError;
    // applied = true: the event wrote the row itself.
    std::function<void(UpdateRecord &, bool &applied)> beforeUpdateRecord;
    // Set: before a row is modified or deleted, the columns to be written
    // (all columns read, for a delete) are compared with the stored row
    // (locked), and another user's change is answered here, with no
    // transaction open: an apply in a transaction of its own undoes it,
    // asks, and runs again; inside the caller's transaction it raises
    // ConflictPending for the caller to do the same.
    ConflictHandler onConflict;
    // The answers of the save the apply belongs to (its own when unset).
    ConflictDecisions *decisions = nullptr;
    RowNamer nameRow;
};

// Answers the rows that failed. maxErrors -1: every row that can be written
// is, failures stay in the change log; maxErrors >= 0 and more failures: all
// is undone, the change log stays as it was, and the first failure is
// raised. Inside the caller's transaction, the undo goes to a savepoint and
// the caller commits.
int resolveUpdates(db::Connection &conn, DataSet &dataSet, const ResolveOptions &options, int maxErrors,
                   ClientDataSet *client = nullptr);

// The databases hold Windows-1252 text. On the engine's refusal to convert
// a character, the first of the texts (field label, value) holding one, as
// "\nField '<label>' holds '<character>'" for the error's message; empty for
// another error or when no text has one.
QString untransliterable(const std::exception &e, const std::vector<std::pair<QString, Value>> &texts);

// The table of "SELECT ... FROM table ...", empty when there is none.
QString tableOfSelect(const QString &sql);

} // namespace orb::ds
