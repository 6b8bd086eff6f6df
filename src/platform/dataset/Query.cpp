/*
 * Runs one SQL statement on a connection and turns its rows into a record store. Opening prepares
 * the statement with the current parameters, describes the columns as field definitions, reads
 * every row and closes the cursor. Edits go back through the resolver, either at once from
 * recordWritten or later when applyUpdates is called. The primary keys needed for the definitions
 * are read from the system tables and remembered by table name in m_keys.
 */
#include "platform/dataset/Query.h"

#include "platform/dataset/KeyPolicy.h"

namespace orb::ds {

namespace {

// Size means characters for text and decimal places for decimals. Both outputs are zeroed first,
// so types that use neither report 0.
FieldType typeOfColumn(const db::Column &c, int &size, int &precision)
{
    size = 0;
    precision = 0;
    switch (c.type) {
    case db::ColumnType::Text: size = int(c.charLength); return FieldType::String;
    case db::ColumnType::FixedText: size = int(c.charLength); return FieldType::FixedChar;
    case db::ColumnType::SmallInt: return FieldType::SmallInt;
    case db::ColumnType::Integer: return FieldType::Integer;
    case db::ColumnType::BigInt: return FieldType::LargeInt;
    case db::ColumnType::Decimal:
        size = c.scale;
        // These are the decimal digits that fit in full into a 16-, 32- and 64-bit integer: a
        // length of 4 gives 9, a length of 8 gives 18.
        precision = c.length <= 2 ? 4 : (c.length <= 4 ? 9 : 18);
        return FieldType::FMTBcd;
    case db::ColumnType::Float:
    case db::ColumnType::Double: return FieldType::Float;
    case db::ColumnType::Date: return FieldType::Date;
    case db::ColumnType::Time: return FieldType::Time;
    case db::ColumnType::Timestamp: return FieldType::TimeStamp;
    case db::ColumnType::TextBlob: return FieldType::Memo;
    case db::ColumnType::Boolean: return FieldType::Boolean;
    case db::ColumnType::Blob:
    case db::ColumnType::Other: return FieldType::Blob;
    }
    return FieldType::Blob;
}

} // namespace

Query::Query(const QString &name) : DataSet(name) {}

void Query::setSQL(const QString &sql)
{
    m_sql = sql;
    m_params.assignNames(sqlParamNames(sql));
}

// A missing connection is an error, while a closed one is opened on demand.
void Query::requireConnection() const
{
    if (!m_conn)
        throw DataSetError(errorPrefix(QStringLiteral("Connection is not defined")));
    if (!m_conn->isConnected())
        m_conn->connect();
}

std::shared_ptr<db::Statement> Query::prepareWith(const QString &sql, const ParamList &params)
{
    requireConnection();
    auto stmt = m_conn->prepare(sql);
    stmt->clearParams();
    for (const QString &n : stmt->paramNames()) {
        // The caller's list comes first, then the query's own parameters, and a name found in
        // neither is set to null. Each name of the statement is therefore given a value.
        const Param *p = params.findParam(n);
        if (!p)
            p = m_params.findParam(n);
        stmt->setParam(n, p ? p->value : Value());
    }
    return stmt;
}

int Query::execSQL()
{
    auto stmt = prepareWith(m_sql, m_params);
    m_rowsAffected = stmt->execute();
    return m_rowsAffected;
}

// Needs an open connection; in internalOpen, prepareWith has seen to that before describe gets
// here.
QStringList Query::primaryKeyOf(const QString &relation)
{
    auto it = m_keys.find(relation);
    if (it != m_keys.end())
        return *it;
    QStringList keys;
    // Firebird pads names in its system tables with blanks. Without TRIM the comparison with the
    // column name in describe would fail.
    const db::ResultSet rs =
        m_conn->query(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                                     "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                                     "WHERE C.RDB$RELATION_NAME = :REL AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                     "ORDER BY S.RDB$FIELD_POSITION"),
                      {{QStringLiteral("REL"), relation}});
    for (const auto &row : rs.rows)
        keys << row[0].toString();
    // An empty list is stored too, so a table without a primary key is asked about only once.
    m_keys.insert(relation, keys);
    return keys;
}

FieldDefs Query::describe(const std::vector<db::Column> &columns)
{
    FieldDefs defs;
    const bool policy = KeyPolicy::inForce();
    for (const db::Column &c : columns) {
        FieldDef d;
        d.name = c.alias.isEmpty() ? c.name : c.alias;
        // A name the result repeats gets a number, as the framework does.
        if (defs.indexOf(d.name) >= 0) {
            // Counts up to the first free number: three columns named ID become ID, ID_1 and ID_2.
            int n = 1;
            while (defs.indexOf(d.name + u'_' + QString::number(n)) >= 0)
                ++n;
            d.name += u'_' + QString::number(n);
        }
        d.type = typeOfColumn(c, d.size, d.precision);
        if (!c.relation.isEmpty())
            d.origin = c.relation + u'.' + c.name;
        // A non-null column is required, but for the key and client columns
        // while the key policy is in force.
        d.required = !c.nullable && !(policy && KeyPolicy::isPolicyName(d.name));
        // The column's real name is looked up, not its alias. An expression has no relation and so
        // is not marked as a key.
        if (!c.relation.isEmpty() && primaryKeyOf(c.relation).contains(c.name)) {
            d.providerFlags |= pfInKey;
            d.unique = true;
        }
        // Field attributes: a key name is no key.
        if (policy && KeyPolicy::isKeyName(d.name)) {
            // The visible name decides about the key flag, but the real column name must be a key
            // name as well for unique to go. A primary key column CODE shown as PK_X loses pfInKey
            // and stays unique.
            d.providerFlags &= ProviderFlags(~pfInKey);
            if (KeyPolicy::isKeyName(c.name))
                d.unique = false;
        }
        defs.add(d);
    }
    // Comes last so that an override sees the finished definitions and has the final say.
    adjustFieldDefs(defs);
    return defs;
}

void Query::adjustFieldDefs(FieldDefs &) {}

int Query::fetchInto(db::Cursor &cursor, RecordStore &store, int max)
{
    const int n = store.fieldCount();
    int count = 0;
    // The count is tested before next(), so a batch that reaches max leaves the following row
    // unread in the cursor.
    while ((max < 0 || count < max) && cursor.next()) {
        const auto &row = cursor.row();
        const std::uint32_t id = store.newRecord();
        char *r = store.rec(id);
        // A new record starts with every field null, so nulls need no write, and fields beyond the
        // end of a short row stay null.
        for (int f = 0; f < n && std::size_t(f) < row.size(); ++f)
            if (!row[std::size_t(f)].isNull())
                store.set(r, f, row[std::size_t(f)]);
        store.setStatus(id, RecStatus::Unmodified);
        ++count;
    }
    return count;
}

std::shared_ptr<RecordStore> Query::internalOpen()
{
    auto stmt = prepareWith(m_sql, m_params);
    db::Cursor cursor = stmt->open();
    // The definitions have to be known before the first row is read, since they fix the record
    // layout of the store.
    auto store = std::make_shared<RecordStore>(describe(cursor.columns()));
    fetchInto(cursor, *store, -1);
    cursor.close();
    return store;
}

QString Query::updateTableName() const { return m_updateTable.isEmpty() ? tableOfSelect(m_sql) : m_updateTable; }

int Query::applyUpdates(int maxErrors)
{
    checkActive();
    requireConnection();
    ResolveOptions o;
    o.tableName = updateTableName();
    o.updateMode = m_updateMode;
    o.onUpdateError = onUpdateError;
    return resolveUpdates(*m_conn, *this, o, maxErrors);
}

void Query::recordWritten()
{
    // Live editing: the change goes to the database now.
    if (!m_cachedUpdates && changeCount() > 0)
        applyUpdates(0);
}

} // namespace orb::ds
