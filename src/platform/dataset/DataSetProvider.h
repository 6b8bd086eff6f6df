#pragma once
// The provider between a query and an in-memory dataset: fills the dataset
// from the query (the client's command text when allowed, its parameters,
// packets of PacketRecords rows fetched on demand) and writes the dataset's
// change log back to the query's table.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Query.h"

#include <optional>

namespace orb::ds {

enum ProviderOption : std::uint16_t {
    poIncFieldProps = 1,
    poAutoRefresh = 2,
    poPropogateChanges = 4,
    poAllowCommandText = 8,
    poReadOnly = 16,
    poUseQuoteChar = 32,
    poRetainServerOrder = 64,
    poFetchBlobsOnDemand = 128,
    poDisableInserts = 256,
    poDisableEdits = 512,
    poDisableDeletes = 1024,
};
using ProviderOptions = std::uint16_t;

class DataSetProvider : public PacketProvider {
public:
    explicit DataSetProvider(const QString &name = {}) : m_name(name) {}
    ~DataSetProvider() override;

    QString name() const { return m_name; }
    Query *dataSet() const { return m_query; }
    void setDataSet(Query *q) { m_query = q; }
    ProviderOptions options() const { return m_options; }
    void setOptions(ProviderOptions o) { m_options = o; }
    UpdateMode updateMode() const { return m_updateMode; }
    void setUpdateMode(UpdateMode m) { m_updateMode = m; }
    // The table written to; the query's own when empty.
    void setResolveToTable(const QString &t) { m_table = t; }

    std::function<void(DataSetError &, UpdateKind, ResolverResponse &)> onUpdateError;
    std::function<void(UpdateRecord &, bool &)> beforeUpdateRecord;
    // Set: another user's change to a column about to be written is
    // answered here (ResolveOptions::onConflict).
    ConflictHandler onConflict;
    ConflictDecisions *conflictDecisions = nullptr;
    RowNamer nameRow;

    std::shared_ptr<RecordStore> getRecords(int packetRecords, bool &more, const QString &commandText,
                                            const ParamList &params) override;
    int getNextPacket(RecordStore &store, int packetRecords, bool &more) override;
    int applyUpdates(ClientDataSet &client, int maxErrors) override;
    int execute(const QString &commandText, const ParamList &params) override;
    void closeSource() override;

private:
    Query &query() const;
    void applyCommandText(const QString &commandText);
    void reopen();
    QString m_name;
    Query *m_query = nullptr;
    ProviderOptions m_options = 0;
    UpdateMode m_updateMode = UpdateMode::WhereAll;
    QString m_table;
    std::optional<db::Cursor> m_cursor;
    QString m_openSql;
    ParamList m_openParams;
    int m_fetched = 0;
};

} // namespace orb::ds
