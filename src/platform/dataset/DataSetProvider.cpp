/*
 * Serves a client dataset from a query and writes its changes back. getRecords runs the statement,
 * fills a new store and keeps the cursor open only while more rows may follow; getNextPacket
 * continues from that cursor and closes it after the last packet. The SQL, the parameters and the
 * count of rows handed over are kept beside the cursor, so that reopen can find the place again.
 * applyUpdates and execute do not use the cursor.
 */
#include "platform/dataset/DataSetProvider.h"

namespace orb::ds {

DataSetProvider::~DataSetProvider() { closeSource(); }

Query &DataSetProvider::query() const
{
    if (!m_query)
        throw DataSetError(msg::prefixed(m_name, QStringLiteral("Missing DataSet property")));
    return *m_query;
}

void DataSetProvider::applyCommandText(const QString &commandText)
{
    // An empty text or the query's present one passes without the option; only a real change needs
    // poAllowCommandText.
    if (commandText.isEmpty() || commandText == query().sql())
        return;
    if (!(m_options & poAllowCommandText))
        throw DataSetError(msg::prefixed(m_name, QStringLiteral("CommandText changes are not allowed")));
    query().setSQL(commandText);
}

std::shared_ptr<RecordStore> DataSetProvider::getRecords(int packetRecords, bool &more, const QString &commandText,
                                                         const ParamList &params)
{
    // Only one cursor is held, so a new read drops the unfinished one before the SQL may change.
    closeSource();
    applyCommandText(commandText);
    Query &q = query();
    m_openSql = q.sql();
    m_openParams = params;
    auto stmt = q.prepareWith(m_openSql, params);
    db::Cursor cursor = stmt->open();
    auto store = std::make_shared<RecordStore>(q.describe(cursor.columns()));
    // Zero fetches no rows and yields just the described columns, a negative count is passed on as
    // -1, and a positive one is the packet's limit.
    const int n = packetRecords == 0 ? 0 : Query::fetchInto(cursor, *store, packetRecords < 0 ? -1 : packetRecords);
    m_fetched = n;
    // A full packet counts as unfinished: with packets of 50 and exactly 50 rows, more is true,
    // and the next call returns 0 rows and sets it to false.
    more = packetRecords >= 0 && (packetRecords == 0 || n == packetRecords);
    if (more)
        m_cursor.emplace(std::move(cursor));
    else
        cursor.close();
    return store;
}

void DataSetProvider::reopen()
{
    // The cursor ended with its transaction (a commit in between): run the
    // statement again and skip what the client already holds.
    auto stmt = query().prepareWith(m_openSql, m_openParams);
    m_cursor.emplace(stmt->open());
    // The place is found by counting: after 100 fetched rows, 100 are skipped and the next fetch
    // starts at the 101st. A result that has become shorter ends the loop early.
    for (int i = 0; i < m_fetched; ++i)
        if (!m_cursor->next())
            break;
}

int DataSetProvider::getNextPacket(RecordStore &store, int packetRecords, bool &more)
{
    if (!m_cursor) {
        more = false;
        return 0;
    }
    // A held cursor without columns is the sign that it has ended and must be opened again before
    // fetching.
    if (m_cursor->columns().empty())
        reopen();
    const int n = Query::fetchInto(*m_cursor, store, packetRecords);
    m_fetched += n;
    more = packetRecords > 0 && n == packetRecords;
    if (!more)
        closeSource();
    return n;
}

int DataSetProvider::applyUpdates(ClientDataSet &client, int maxErrors)
{
    if (m_options & poReadOnly)
        throw DataSetError(msg::prefixed(m_name, QStringLiteral("Cannot modify a read-only dataset")));
    Query &q = query();
    if (!q.connection())
        throw DataSetError(msg::prefixed(m_name, QStringLiteral("Connection is not defined")));
    if (!q.connection()->isConnected())
        q.connection()->connect();
    ResolveOptions o;
    // The table set on the provider wins over the one the query names.
    o.tableName = m_table.isEmpty() ? q.updateTableName() : m_table;
    o.updateMode = m_updateMode;
    o.quoteNames = m_options & poUseQuoteChar;
    o.onUpdateError = onUpdateError;
    o.beforeUpdateRecord = beforeUpdateRecord;
    o.onConflict = onConflict;
    o.decisions = conflictDecisions;
    o.nameRow = nameRow;
    return resolveUpdates(*q.connection(), client, o, maxErrors, &client);
}

int DataSetProvider::execute(const QString &commandText, const ParamList &params)
{
    // A changed text stays in the query after the call. An open cursor's reopen is unaffected,
    // because it uses the SQL saved by getRecords.
    applyCommandText(commandText);
    auto stmt = query().prepareWith(query().sql(), params);
    return stmt->execute();
}

void DataSetProvider::closeSource()
{
    // Errors while closing are swallowed because the destructor comes through here too, and the
    // cursor is dropped either way. Calling it with no cursor does nothing.
    if (m_cursor) {
        try {
            m_cursor->close();
        } catch (...) {
        }
        m_cursor.reset();
    }
}

} // namespace orb::ds
