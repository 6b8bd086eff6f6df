#pragma once
// Writes a dataset's change log back to its table in one transaction:
// INSERT, UPDATE and DELETE, the WHERE by the key fields only (or all /
// changed fields), the SET with the changed in-update fields. Rows the
// database gave values to (a key from a trigger) get them back.

#include "platform/dataset/ClientDataSet.h"

namespace orb::db {
class Connection;
}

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

struct ResolveOptions {
    QString tableName;
    UpdateMode updateMode = UpdateMode::WhereAll;
    bool quoteNames = false;
    bool refreshInserted = true; // read back the values the database gave
    std::function<void(DataSetError &, UpdateKind, ResolverResponse &)> onUpdateError;
    // applied = true: the event wrote the row itself.
    std::function<void(UpdateRecord &, bool &applied)> beforeUpdateRecord;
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
