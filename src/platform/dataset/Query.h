#pragma once
// The query: a dataset over one SQL statement on a connection. Open runs it
// and holds every row in memory; execSQL runs a statement without rows.
// With cached updates the edits wait in the change log for applyUpdates;
// without, each post and delete is written at once.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Params.h"
#include "platform/dataset/Resolver.h"
#include "platform/db/Connection.h"

#include <QHash>

namespace orb::ds {

class Query : public DataSet {
public:
    explicit Query(const QString &name = {});

    db::Connection *connection() const { return m_conn; }
    void setConnection(db::Connection *c) { m_conn = c; }
    QString sql() const { return m_sql; }
    // Parameters named in the text are created; values of names that stay are kept.
    void setSQL(const QString &sql);
    ParamList &params() { return m_params; }
    const ParamList &params() const { return m_params; }
    Param &paramByName(const QString &name) { return m_params.paramByName(name); }

    int execSQL();
    int rowsAffected() const { return m_rowsAffected; }

    bool cachedUpdates() const { return m_cachedUpdates; }
    void setCachedUpdates(bool c) { m_cachedUpdates = c; }
    // The table edits go to: the SELECT's own unless set.
    QString updateTableName() const;
    void setUpdateTableName(const QString &t) { m_updateTable = t; }
    UpdateMode updateMode() const { return m_updateMode; }
    void setUpdateMode(UpdateMode m) { m_updateMode = m; }
    int applyUpdates(int maxErrors = -1);
    void commitUpdates() { mergeChangeLog(); }
    std::function<void(DataSetError &, UpdateKind, ResolverResponse &)> onUpdateError;

    // For providers: the statement prepared with these parameters, and the
    // field definitions of a result (key columns marked, key policy applied).
    std::shared_ptr<db::Statement> prepareWith(const QString &sql, const ParamList &params);
    FieldDefs describe(const std::vector<db::Column> &columns);
    // Reads up to max rows (-1 all) of a cursor into a store; answers how many.
    static int fetchInto(db::Cursor &cursor, RecordStore &store, int max);

protected:
    std::shared_ptr<RecordStore> internalOpen() override;
    void recordWritten() override;
    // The policy points of the field definitions; the wrapper adds its own.
    virtual void adjustFieldDefs(FieldDefs &defs);

private:
    void requireConnection() const;
    QStringList primaryKeyOf(const QString &relation);
    db::Connection *m_conn = nullptr;
    QString m_sql;
    ParamList m_params;
    int m_rowsAffected = 0;
    bool m_cachedUpdates = false;
    QString m_updateTable;
    UpdateMode m_updateMode = UpdateMode::WhereKeyOnly;
    QHash<QString, QStringList> m_keys;
};

} // namespace orb::ds
