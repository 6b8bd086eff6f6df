#pragma once
// Connections, transactions and statements on the Firebird engine (embedded
// for a plain path, a server for "server[/port]:path"), through the engine's
// object API. The client library is loaded at run time.

#include "platform/base/Value.h"
#include "platform/db/FbError.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace orb::db {

struct ConnectParams {
    QString database; // file path, or server[/port]:path
    QString user = QStringLiteral("SYSDBA");
    QString password; // never logged nor shown
    QString role;
    QString charset = QStringLiteral("UTF8");
    int dialect = 3;
};

struct Param {
    QString name;
    Value value;
};
using Params = std::vector<Param>;

enum class ColumnType {
    Text,
    FixedText,
    SmallInt,
    Integer,
    BigInt,
    Decimal,
    Float,
    Double,
    Date,
    Time,
    Timestamp,
    TextBlob,
    Blob,
    Boolean,
    Other
};

struct Column {
    QString name;     // the column's own name
    QString alias;    // the name the SELECT gives it (the one to look up by)
    QString relation; // table or view, empty for expressions
    ColumnType type = ColumnType::Other;
    unsigned sqlType = 0;
    int subType = 0;
    unsigned length = 0;     // bytes in the message
    unsigned charLength = 0; // characters for text columns
    int scale = 0;           // digits after the point for Decimal
    bool nullable = true;
};

// How a transaction sees the others' work.
enum class Isolamento {
    Confirmada,  // each statement sees what was committed when it ran (read committed)
    Instantaneo, // every statement sees the database as it stood when the transaction began (snapshot)
};

// A transaction's options. A statement that meets a row another transaction
// holds waits `espera` seconds for it, then fails with a lock conflict: never
// without limit, so nobody waits on a colleague without a word.
struct OpcoesTransacao {
    Isolamento isolamento = Isolamento::Confirmada;
    int espera = -1; // seconds; 0 fails at once; -1 takes the connection's lock timeout
    bool somenteLeitura = false;
};

enum class StatementType { Select, Insert, Update, Delete, Ddl, ExecProcedure, SelectForUpdate, SetGenerator, Other };

class Connection;
class Cursor;
struct StatementImpl;

// A prepared statement. Named parameters (":NAME") are bound by name;
// a name that appears several times takes the same value everywhere.
class Statement {
public:
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QString &sql() const;
    StatementType type() const;
    const QStringList &paramNames() const;
    bool hasParam(const QString &name) const;
    void setParam(const QString &name, const Value &value);
    // By position in paramNames(), for bulk writers that bind the same names
    // over and over; paramIndex answers -1 for an unknown name.
    int paramIndex(const QString &name) const;
    void setParam(int index, const Value &value);
    void setParams(const Params &params);
    void clearParams();

    // Runs a statement that returns no cursor; answers the rows affected.
    // An EXECUTE PROCEDURE with outputs leaves them in outputRow().
    int execute();
    const std::vector<Value> &outputRow() const;
    // Runs a SELECT (or a selectable procedure) and opens its cursor.
    Cursor open();
    const std::vector<Column> &columns() const;

private:
    friend class Connection;
    friend class Cursor;
    explicit Statement(std::unique_ptr<StatementImpl> impl);
    std::unique_ptr<StatementImpl> d;
};

// Rows of an open SELECT, fetched one by one.
class Cursor {
public:
    Cursor(Cursor &&) noexcept;
    Cursor &operator=(Cursor &&) noexcept;
    ~Cursor();

    bool next();
    // False once the rows ran out, the cursor was closed or its transaction ended.
    bool isOpen() const;
    const std::vector<Column> &columns() const;
    int columnIndex(const QString &name) const; // -1 when absent; first match
    const Value &value(int i) const;
    const Value &value(const QString &name) const;
    const std::vector<Value> &row() const;
    void close();

    struct Impl;

private:
    friend class Statement;
    friend class Connection;
    explicit Cursor(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// A whole result held in memory.
struct ResultSet {
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
    int columnIndex(const QString &name) const;
    const Value &value(std::size_t row, const QString &column) const;
    bool isEmpty() const { return rows.empty(); }
};

struct ConnectionImpl;

class Connection {
public:
    explicit Connection(ConnectParams params = {});
    ~Connection(); // disconnects, committing an open transaction
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const ConnectParams &params() const;
    void setParams(const ConnectParams &params);

    // Runs the before-connect handler (which may change the parameters, or
    // raise to refuse the connection), then attaches; a lost attachment is
    // released and attached again.
    void connect();
    void setBeforeConnect(std::function<void(Connection &)> handler);
    // Runs after every attach, a reattach after a lost connection included
    // (the session's context lives with the attachment).
    void setAfterConnect(std::function<void(Connection &)> handler);
    // Commits an open transaction, then detaches.
    void disconnect();
    bool isConnected() const;
    // True once the engine reported the attachment gone.
    bool isLost() const;
    // Asks the engine; false (and marks the connection lost) when it is gone.
    bool ping();

    void startTransaction();
    void startTransaction(const OpcoesTransacao &opcoes);
    void commit();
    void rollback();
    bool inTransaction() const;
    // The open transaction's isolation (Confirmada when none is open).
    Isolamento isolamento() const;
    // Seconds a statement of this connection waits for a row another
    // transaction holds, when its transaction's options do not say.
    void setLockTimeout(int segundos);
    int lockTimeout() const;
    // The lock timeout of the connections made from now on (a few seconds).
    static void setDefaultLockTimeout(int segundos);
    static int defaultLockTimeout();

    // Prepared statement from this connection's cache (keyed by the SQL text).
    std::shared_ptr<Statement> prepare(const QString &sql);
    void clearStatementCache();
    // The tables, views and selectable procedures with a DB column: each
    // holds the rows of several clients.
    QSet<QString> clientTables();
    // The client this attachment works for (the session's _DB), -1 for none:
    // a database without the multi-client structure. While it is 0 or more,
    // every statement prepared is read for the client tables it leaves
    // unlimited, and the values bound for its DB are compared with it
    // (ClientScope.h).
    void setClient(int db);
    int client() const;

    int execute(const QString &sql, const Params &params = {});
    ResultSet query(const QString &sql, const Params &params = {});
    // First column of the first row; null when there is no row.
    Value scalar(const QString &sql, const Params &params = {});
    Cursor open(const QString &sql, const Params &params = {});

    // Runs an isql-style script: statements end with the terminator, which
    // "SET TERM" changes; COMMIT and comments are understood.
    void executeScript(const QString &script);
    static QStringList splitScript(const QString &script);

    // Creates a database file (and leaves this connection attached to it).
    void createDatabase(const QString &charset = QStringLiteral("WIN1252"), int pageSize = 8192);
    void dropDatabase();

    // The engine's version text, e.g. "LI-V3.0.11.33637 Firebird 3.0".
    QString serverVersion();

    // A transaction of this attachment apart from the connection's own, for
    // TransacaoParalela (Transacoes.h): begun, run in and ended by handle.
    void *beginApart(const OpcoesTransacao &opcoes);
    int executeIn(void *transacao, const QString &sql, const Params &params);
    void endApart(void *transacao, bool commit);

    // The library's own handles, for the layer's internals.
    ConnectionImpl *impl() const { return d.get(); }

private:
    // Every statement prepared on a database of client tables is read for
    // statements that mix the clients' rows (ClientScope.h); answers the
    // parameters that must carry the client's number.
    QStringList checkClients(const QString &sql, StatementType type);
    std::unique_ptr<ConnectionImpl> d;
};

// Ensures the client library is loaded; raises FbError(ClientMissing) with a
// message the program can show when it is not installed.
void loadClientLibrary();

} // namespace orb::db
