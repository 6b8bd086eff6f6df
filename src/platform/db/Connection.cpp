/*
 * Runs a connection's life on the engine: attaching, its single current transaction, a cache of
 * prepared statements and the check of client tables. State sits in ConnectionImpl, which
 * statements and cursors also reach, so the current transaction and its explicit flag decide where
 * a statement runs and whether it is committed by itself. execute, query and scalar all come down
 * to prepare, which looks in the cache, prepares on a miss and reads the text for client tables.
 * Teardown has a fixed order: transaction and cursors first, then cached statements, then the
 * attachment they belong to.
 */
#include "platform/db/ConnectionImpl.h"

#include "platform/db/ConexaoTeste.h"

#include <algorithm>

namespace orb::db {

Connection::Connection(ConnectParams params) : d(std::make_unique<ConnectionImpl>()) { d->params = std::move(params); }

// An exception leaving a destructor would end the program, so a failed final commit is swallowed
// here. Call disconnect() first when that failure must be known.
Connection::~Connection()
{
    try {
        disconnect();
    } catch (...) {
    }
}

const ConnectParams &Connection::params() const { return d->params; }
void Connection::setParams(const ConnectParams &params) { d->params = params; }

// The caller owns the block returned and must dispose of it. An empty password or role is left out
// of the block, not sent as an empty text.
static IXpbBuilder *buildDpb(ThrowStatusWrapper &st, const ConnectParams &p)
{
    IXpbBuilder *dpb = FbClient::instance().util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.toUtf8().constData());
    dpb->insertInt(&st, isc_dpb_sql_dialect, p.dialect);
    return dpb;
}

void attach(ConnectionImpl *d, bool create, const std::function<void(IXpbBuilder *, ThrowStatusWrapper &)> &extra)
{
    FbClient &fb = FbClient::instance();
    ThrowStatusWrapper st(fb.status());
    // call() turns the engine's exception into FbError, so the block is disposed of inside it, on
    // success and on failure alike.
    d->call([&] {
        IXpbBuilder *dpb = buildDpb(st, d->params);
        try {
            if (extra)
                extra(dpb, st);
            // Kept in a variable because the pointer from constData() must stay valid for the
            // whole engine call.
            const QByteArray name = d->params.database.toUtf8();
            d->att = create ? fb.provider()->createDatabase(&st, name.constData(), dpb->getBufferLength(&st),
                                                            dpb->getBuffer(&st))
                            : fb.provider()->attachDatabase(&st, name.constData(), dpb->getBufferLength(&st),
                                                            dpb->getBuffer(&st));
        } catch (...) {
            dpb->dispose();
            throw;
        }
        dpb->dispose();
    });
    // Reached only when attaching succeeded; disconnect() leaves the flag as it was, so this is
    // where a lost connection becomes usable again.
    d->lost = false;
}

void Connection::setBeforeConnect(std::function<void(Connection &)> handler) { d->beforeConnect = std::move(handler); }

void Connection::setAfterConnect(std::function<void(Connection &)> handler) { d->afterConnect = std::move(handler); }

void Connection::connect()
{
    if (d->att && !d->lost)
        return;
    if (d->att)
        disconnect(); // a lost attachment is released, then attached again
    // Runs before attach() reads the parameters, so what the handler changes in them counts for
    // this very attachment.
    if (d->beforeConnect)
        d->beforeConnect(*this);
    // The new attachment may be to another database, so the list of client tables is read afresh.
    d->clientTables.reset();
    attach(d.get(), false, {});
    if (d->afterConnect)
        d->afterConnect(*this);
}

void Connection::createDatabase(const QString &charset, int pageSize)
{
    if (d->att)
        disconnect();
    d->clientTables.reset();
    attach(d.get(), true, [&](IXpbBuilder *dpb, ThrowStatusWrapper &st) {
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        // This is the database's default character set, apart from the connection's own in
        // buildDpb: with the defaults, a WIN1252 database is spoken to in UTF8.
        dpb->insertString(&st, isc_dpb_set_db_charset, charset.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_set_db_sql_dialect, d->params.dialect);
        // Databases made here are for tests and loads: skip the per-commit
        // sync (DefineGravacaoForcada sets it for a database put to use).
        dpb->insertInt(&st, isc_dpb_force_write, 0);
    });
}

void Connection::dropDatabase()
{
    d->requireConnected();
    // Statements and the transaction go while the attachment still lives; pending work is rolled
    // back, since the database is about to vanish.
    d->cache.clear();
    if (d->tra)
        d->endTransaction(false);
    ThrowStatusWrapper st(FbClient::instance().status());
    d->call([&] { d->att->dropDatabase(&st); });
    // A successful drop also ends the attachment, so there is nothing to detach. When the drop
    // fails, call() throws before this line and the connection stays attached.
    d->att = nullptr;
}

void Connection::disconnect()
{
    if (!d->att)
        return;
    // A failed commit is held back until everything is released, then rethrown: the caller learns
    // of it, yet the connection is closed all the same.
    std::exception_ptr failure;
    if (d->tra && !d->lost) {
        try {
            d->endTransaction(true);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    d->closeCursors();
    d->cache.clear();
    // Still set only when the commit failed or the attachment was lost; endTransaction() clears it
    // otherwise.
    if (d->tra) {
        d->tra->release();
        d->tra = nullptr;
    }
    endHandle(d->att, d->lost, [](IAttachment *h, ThrowStatusWrapper *st) { h->detach(st); });
    d->att = nullptr;
    d->explicitTx = false;
    if (failure)
        std::rethrow_exception(failure);
}

bool Connection::isConnected() const { return d->att != nullptr && !d->lost; }
bool Connection::isLost() const { return d->lost; }

bool Connection::ping()
{
    if (!d->att || d->lost)
        return false;
    ThrowStatusWrapper st(FbClient::instance().status());
    try {
        d->att->ping(&st);
        return true;
    } catch (const FbException &e) {
        const FbError err = FbClient::instance().toError(e.getStatus());
        if (err.kind() == FbError::Kind::ConnectionLost)
            d->lost = true;
        // An error of another kind still means the engine answered, so the connection counts as
        // alive.
        return !d->lost;
    }
}

void Connection::startTransaction() { startTransaction(OpcoesTransacao{}); }

void Connection::startTransaction(const OpcoesTransacao &opcoes)
{
    d->requireConnected();
    if (d->tra && d->explicitTx)
        throw FbError(QStringLiteral("Já existe uma transação ativa"), {}, 0, FbError::Kind::Usage);
    // A transaction begun for a statement still open (its cursor) is taken
    // over only when it is what was asked for.
    if (d->tra && opcoes.isolamento != d->isolamento)
        throw FbError(QStringLiteral("Há uma consulta aberta fora de transação"), {}, 0, FbError::Kind::Usage);
    if (!d->tra)
        d->begin(opcoes);
    // From here finishAuto() no longer commits when the last cursor closes. Example: a query left
    // open outside a transaction began a Confirmada one; asking for Confirmada adopts it, asking
    // for Instantaneo is refused above.
    d->explicitTx = true;
}

namespace {
int g_defaultLockTimeout = 5;
}

void Connection::setDefaultLockTimeout(int segundos) { g_defaultLockTimeout = segundos; }
int Connection::defaultLockTimeout() { return g_defaultLockTimeout; }
// Read by begin(), so a transaction already open keeps its wait. Zero or less makes a lock
// conflict fail at once.
void Connection::setLockTimeout(int segundos) { d->lockTimeout = segundos; }
int Connection::lockTimeout() const { return d->lockTimeout; }
// The stored value outlives its transaction, hence the test for an open one.
Isolamento Connection::isolamento() const { return d->tra ? d->isolamento : Isolamento::Confirmada; }

void *Connection::beginApart(const OpcoesTransacao &opcoes)
{
    // begin() sets the connection's handle: the connection's own is put back.
    ITransaction *propria = d->tra;
    const Isolamento isolamento = d->isolamento;
    // Only the handle and the isolation are saved, being all that begin() changes; both are put
    // back on failure too, so the connection's own transaction is never mislaid.
    d->tra = nullptr;
    try {
        d->begin(opcoes);
    } catch (...) {
        d->tra = propria;
        d->isolamento = isolamento;
        throw;
    }
    ITransaction *apart = d->tra;
    d->tra = propria;
    d->isolamento = isolamento;
    return apart;
}

int Connection::executeIn(void *transacao, const QString &sql, const Params &params)
{
    // The statement runs on the apart transaction as if it were the
    // connection's explicit one; the connection's own comes back after.
    struct Troca {
        ConnectionImpl *d;
        ITransaction *tra;
        bool explicitTx;
        Isolamento isolamento;
        ~Troca()
        {
            d->tra = tra;
            d->explicitTx = explicitTx;
            d->isolamento = isolamento;
        }
    } troca{d.get(), d->tra, d->explicitTx, d->isolamento};
    d->tra = static_cast<ITransaction *>(transacao);
    // Marked explicit so that finishAuto() and failAuto() leave the apart transaction open after
    // the statement; only endApart() ends it. Troca restores the three fields even when the
    // statement throws.
    d->explicitTx = true;
    auto st = prepare(sql);
    st->clearParams();
    st->setParams(params);
    return st->execute();
}

// The handle is spent whatever happens, a failed commit included: it must not be used again. This
// differs from commit(), which keeps the transaction after a failure on a living attachment.
void Connection::endApart(void *transacao, bool commit)
{
    auto *t = static_cast<ITransaction *>(transacao);
    ThrowStatusWrapper st(FbClient::instance().status());
    try {
        if (d->lost)
            t->release();
        else if (commit)
            t->commit(&st);
        else
            t->rollback(&st);
    } catch (const FbException &e) {
        t->release();
        d->raise(e);
    }
}

// Without a transaction both do nothing. A commit that fails while the attachment lives leaves the
// transaction open, so the caller can still roll back.
void Connection::commit() { d->endTransaction(true); }
void Connection::rollback() { d->endTransaction(false); }
bool Connection::inTransaction() const { return d->tra != nullptr && d->explicitTx; }

namespace {
std::function<void(const QString &)> g_antesDeCadaInstrucao;
} // namespace

namespace teste {
void AntesDeCadaInstrucao(std::function<void(const QString &)> gancho) { g_antesDeCadaInstrucao = std::move(gancho); }
} // namespace teste

std::shared_ptr<Statement> Connection::prepare(const QString &sql)
{
    d->requireConnected();
    if (g_antesDeCadaInstrucao)
        g_antesDeCadaInstrucao(sql);
    auto it = d->cache.find(sql);
    // A statement with an open cursor cannot run again until it closes. Two cursors over the same
    // text thus get two statements: the cached one and a fresh one, kept out of the cache.
    if (it != d->cache.end() && !it.value()->d->busy)
        return it.value();
    auto impl = std::make_unique<StatementImpl>();
    impl->conn = d.get();
    impl->sql = sql;
    impl->prepare();
    std::shared_ptr<Statement> s(new Statement(std::move(impl)));
    // Names become positions here, so that later runs need no lookup; a name the statement does
    // not have is skipped.
    for (const QString &p : checkClients(sql, s->type()))
        if (const int i = s->paramIndex(p); i >= 0)
            s->d->clientParams.push_back(size_t(i));
    s->d->clientFor = d->client;
    // DDL is run once; a statement whose cached twin is busy stays uncached.
    if (s->type() != StatementType::Ddl && it == d->cache.end())
        d->cache.insert(sql, s);
    return s;
}

// Drops the cache's share only: a statement still held by a caller or by an open cursor lives on.
void Connection::clearStatementCache() { d->cache.clear(); }

void Connection::setClient(int db)
{
    // A cached statement was read for the client it was prepared under: a
    // new client reads each one again as it is prepared anew.
    if (db != d->client)
        d->cache.clear();
    d->client = db;
}
int Connection::client() const { return d->client; }

QSet<QString> Connection::clientTables()
{
    if (!d->clientTables) {
        // Its own statement is not read for clients.
        struct Lendo {
            bool &b;
            bool antes;
            ~Lendo() { b = antes; }
        } lendo{d->readingClientTables, d->readingClientTables};
        // Without this flag the query below would go through prepare() and checkClients() back
        // into this method, without end. Lendo puts it back even if the query throws.
        d->readingClientTables = true;
        // Tables and views with a DB column, and selectable procedures that
        // answer one (a procedure of no argument answers the session's own).
        const ResultSet rs = query(
            QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS RF "
                           "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                           "WHERE RF.RDB$FIELD_NAME = 'DB' AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                           "UNION SELECT TRIM(P.RDB$PROCEDURE_NAME) FROM RDB$PROCEDURE_PARAMETERS P "
                           "WHERE P.RDB$PARAMETER_NAME = 'DB' AND P.RDB$PARAMETER_TYPE = 1 AND EXISTS (SELECT 1 FROM "
                           "RDB$PROCEDURE_PARAMETERS E WHERE E.RDB$PROCEDURE_NAME = P.RDB$PROCEDURE_NAME AND "
                           "E.RDB$PARAMETER_TYPE = 0)"));
        QSet<QString> tables;
        for (const auto &row : rs.rows)
            tables.insert(row[0].toString());
        // Stored only once the whole list is read, so a failure leaves it unset and the next call
        // tries again. An empty list counts as read.
        d->clientTables = tables;
    }
    return *d->clientTables;
}

QStringList Connection::checkClients(const QString &sql, StatementType type)
{
    // Done when the DDL is prepared, since it may add or remove a DB column; the next statement
    // checked reads the list again.
    if (type == StatementType::Ddl) {
        d->clientTables.reset();
        return {};
    }
    if (d->client < 0 || d->readingClientTables || d->scriptDepth > 0)
        return {};
    if (!d->clientTables) {
        try {
            clientTables();
        } catch (const FbError &) {
            return {}; // read again with the next statement
        }
    }
    if (d->clientTables->isEmpty())
        return {};
    const ClientScopeReport r = checkClientScope(sql, *d->clientTables, d->client);
    reportClientScope(r);
    return r.params;
}

int Connection::execute(const QString &sql, const Params &params)
{
    auto s = prepare(sql);
    // A cached statement may still hold the values of its last run; clearing first keeps a
    // parameter missing from params from silently reusing one.
    s->clearParams();
    s->setParams(params);
    return s->execute();
}

Cursor Connection::open(const QString &sql, const Params &params)
{
    auto s = prepare(sql);
    s->clearParams();
    s->setParams(params);
    Cursor c = s->open();
    // The cursor shares ownership because an uncached statement has no other owner once this
    // method returns.
    c.d->keep = s;
    return c;
}

ResultSet Connection::query(const QString &sql, const Params &params)
{
    Cursor c = open(sql, params);
    ResultSet rs;
    rs.columns = c.columns();
    while (c.next())
        rs.rows.push_back(c.row());
    return rs;
}

Value Connection::scalar(const QString &sql, const Params &params)
{
    Cursor c = open(sql, params);
    Value v;
    if (c.next())
        v = c.value(0);
    // The value was copied out first. Closing at once frees the statement for reuse, though rows
    // may remain unread.
    c.close();
    return v;
}

QString Connection::serverVersion()
{
    return scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE")).toString();
}

void loadClientLibrary() { FbClient::instance(); }

} // namespace orb::db
