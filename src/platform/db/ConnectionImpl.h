#pragma once
// The connection's engine-side state, shared by the files that implement
// Connection.h: the connection, its statements and cursors, the scripts and
// the forced writes. Internal to this folder.

#include "platform/db/ClientScope.h"
#include "platform/db/Connection.h"
#include "platform/db/FbClient.h"

#include <QRegularExpression>
#include <functional>
#include <optional>
#include <set>

namespace orb::db {

using namespace Firebird;

inline constexpr unsigned kCharsetOctets = 1;
inline constexpr unsigned kCharsetUtf8 = 4;
inline constexpr unsigned kSqlBoolean = 32764;
inline constexpr unsigned kSqlNull = 32766;
// Day number of 1858-11-17, the engine's day zero, as a Julian day.
inline constexpr qint64 kIscDateBase = 2400001;

inline QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kIscDateBase); }
inline ISC_DATE encodeDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - kIscDateBase); }
// Times are kept in ten-thousandths of a second.
inline QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
inline ISC_TIME encodeTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

// Ends an engine object: the polite call while the attachment lives (it
// frees the object), a plain release once it is gone or the call fails.
template <class T, class F> inline void endHandle(T *h, bool lost, F &&politely)
{
    ThrowStatusWrapper st(FbClient::instance().status());
    try {
        if (!lost) {
            politely(h, &st);
            return;
        }
    } catch (const FbException &) {
    }
    h->release();
}

inline const Value &nullValue()
{
    static const Value v;
    return v;
}

inline ColumnType columnType(unsigned sqlType, int subType, int scale, unsigned charset)
{
    switch (sqlType) {
    case SQL_TEXT: return charset == kCharsetOctets ? ColumnType::Other : ColumnType::FixedText;
    case SQL_VARYING: return ColumnType::Text;
    case SQL_SHORT: return scale < 0 ? ColumnType::Decimal : ColumnType::SmallInt;
    case SQL_LONG: return scale < 0 ? ColumnType::Decimal : ColumnType::Integer;
    case SQL_INT64: return scale < 0 ? ColumnType::Decimal : ColumnType::BigInt;
    case SQL_FLOAT: return ColumnType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return ColumnType::Double;
    case SQL_TYPE_DATE: return ColumnType::Date;
    case SQL_TYPE_TIME: return ColumnType::Time;
    case SQL_TIMESTAMP: return ColumnType::Timestamp;
    case SQL_BLOB: return subType == 1 ? ColumnType::TextBlob : ColumnType::Blob;
    case kSqlBoolean: return ColumnType::Boolean;
    default: return ColumnType::Other;
    }
}

inline unsigned bytesPerChar(unsigned charset)
{
    switch (charset) {
    case kCharsetUtf8: return 4;
    case 3: return 3; // UNICODE_FSS
    default: return 1;
    }
}

inline bool isDdlKeyword(const QString &sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:(?:--[^\\n]*\\n|/\\*.*?\\*/)\\s*)*"
                       "(CREATE|ALTER|RECREATE|DROP|DECLARE|COMMENT|GRANT|REVOKE|SET|EXECUTE\\s+BLOCK)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(sql).hasMatch();
}

// Index of the quote that closes the quoted text opening at `start` (a
// doubled quote stays inside); the last index when it never closes.
inline qsizetype quotedEnd(const QString &text, qsizetype start)
{
    const QChar q = text[start];
    const qsizetype n = text.size();
    for (qsizetype i = start + 1; i < n; ++i) {
        if (text[i] != q)
            continue;
        if (i + 1 < n && text[i + 1] == q) {
            ++i;
            continue;
        }
        return i;
    }
    return n - 1;
}

// ---------------------------------------------------------------------------
// Named parameters: ":NAME" outside quotes and comments becomes "?".

struct ParsedSql {
    QString text;
    QStringList names;         // distinct, upper case, in order of appearance
    std::vector<int> position; // for each "?", the index in names
};

// Turns the named parameters into "?" (DDL is left as written).
ParsedSql parseParams(const QString &sql);

// The table a statement writes or locks, for the message of a lock
// conflict: the engine names the transaction that holds the row, not its table.
QString tabelaDaInstrucao(const QString &sql);
// Rethrows the exception in flight; a lock conflict says which table the
// statement was after.
[[noreturn]] void relancaNomeandoTabela(const QString &sql);

struct CursorImplBase;

struct ConnectionImpl {
    ConnectParams params;
    IAttachment *att = nullptr;
    ITransaction *tra = nullptr;
    bool explicitTx = false;
    bool lost = false;
    QHash<QString, std::shared_ptr<Statement>> cache;
    std::set<Cursor::Impl *> cursors; // open cursors, closed before the transaction ends
    std::function<void(Connection &)> beforeConnect;
    std::function<void(Connection &)> afterConnect;
    // The tables with a DB column, read once per attachment and again after DDL.
    std::optional<QSet<QString>> clientTables;
    bool readingClientTables = false;
    int scriptDepth = 0; // definitions' scripts run whole: their rows belong to no client
    int client = -1;
    int lockTimeout = Connection::defaultLockTimeout();
    Isolamento isolamento = Isolamento::Confirmada;

    ~ConnectionImpl() = default;

    FbClient &fb() { return FbClient::instance(); }

    [[noreturn]] void raise(const FbException &e)
    {
        FbError err = fb().toError(e.getStatus());
        if (err.kind() == FbError::Kind::ConnectionLost)
            lost = true;
        throw err;
    }

    template <class F> auto call(F &&f) -> decltype(f())
    {
        try {
            return f();
        } catch (const FbException &e) {
            raise(e);
        }
    }

    void requireConnected()
    {
        if (!att)
            throw FbError(QStringLiteral("Conexão com o banco de dados não está aberta"), {}, 0, FbError::Kind::Usage);
    }

    void begin(const OpcoesTransacao &o = {})
    {
        requireConnected();
        const int espera = o.espera < 0 ? lockTimeout : o.espera;
        std::vector<unsigned char> tpb = {isc_tpb_version3,
                                          static_cast<unsigned char>(o.somenteLeitura ? isc_tpb_read : isc_tpb_write)};
        if (o.isolamento == Isolamento::Instantaneo) {
            tpb.push_back(isc_tpb_concurrency);
        } else {
            tpb.push_back(isc_tpb_read_committed);
            tpb.push_back(isc_tpb_rec_version);
        }
        if (espera <= 0) {
            tpb.push_back(isc_tpb_nowait);
        } else {
            tpb.push_back(isc_tpb_wait);
            tpb.push_back(isc_tpb_lock_timeout);
            tpb.push_back(4);
            for (int i = 0; i < 4; ++i)
                tpb.push_back(static_cast<unsigned char>((unsigned(espera) >> (8 * i)) & 0xFF));
        }
        ThrowStatusWrapper st(fb().status());
        call([&] { tra = att->startTransaction(&st, unsigned(tpb.size()), tpb.data()); });
        isolamento = o.isolamento;
    }

    // A transaction for one statement run outside an explicit one.
    bool ensureTransaction()
    {
        if (tra)
            return false;
        begin();
        return true;
    }

    void closeCursors();

    void endTransaction(bool commit)
    {
        if (!tra)
            return;
        closeCursors();
        ThrowStatusWrapper st(fb().status());
        ITransaction *t = tra;
        try {
            if (commit)
                t->commit(&st);
            else
                t->rollback(&st);
            tra = nullptr;
            explicitTx = false;
        } catch (const FbException &e) {
            if (!commit || lost) {
                // A rollback that fails (lost attachment) still ends our use of it.
                t->release();
                tra = nullptr;
                explicitTx = false;
            }
            raise(e);
        }
    }

    // Ends the auto-started transaction once nothing uses it any more.
    void finishAuto()
    {
        if (tra && !explicitTx && cursors.empty())
            endTransaction(true);
    }

    void failAuto()
    {
        if (tra && !explicitTx && cursors.empty()) {
            try {
                endTransaction(false);
            } catch (const FbError &) {
            }
        }
    }
};

// ---------------------------------------------------------------------------
// Messages: the layout of an input or output buffer.

struct MessageLayout {
    IMessageMetadata *meta = nullptr;
    std::vector<unsigned> offset, nullOffset, type, length, charset;
    std::vector<int> scale, subType;
    unsigned size = 0;

    ~MessageLayout() { reset(); }
    void reset()
    {
        if (meta)
            meta->release();
        meta = nullptr;
        offset.clear();
        nullOffset.clear();
        type.clear();
        length.clear();
        charset.clear();
        scale.clear();
        subType.clear();
        size = 0;
    }

    void load(IMessageMetadata *m)
    {
        reset();
        meta = m;
        ThrowStatusWrapper st(FbClient::instance().status());
        const unsigned n = m->getCount(&st);
        for (unsigned i = 0; i < n; ++i) {
            offset.push_back(m->getOffset(&st, i));
            nullOffset.push_back(m->getNullOffset(&st, i));
            type.push_back(m->getType(&st, i) & ~1u);
            length.push_back(m->getLength(&st, i));
            charset.push_back(m->getCharSet(&st, i));
            scale.push_back(m->getScale(&st, i));
            subType.push_back(m->getSubType(&st, i));
        }
        size = m->getMessageLength(&st);
    }
};

struct StatementImpl {
    ConnectionImpl *conn = nullptr;
    QString sql;
    ParsedSql parsed;
    IStatement *stmt = nullptr;
    StatementType type = StatementType::Other;
    std::vector<Column> columns;
    std::vector<Value> params; // by distinct name
    std::vector<bool> paramSet;
    std::vector<Value> bound;                   // per "?", as sent
    MessageLayout described;                    // input as the engine describes it
    MessageLayout input;                        // input as we send it
    std::vector<unsigned> sentType, sentLength; // signature of `input`
    std::vector<int> sentScale;
    std::vector<unsigned char> inBuf;
    MessageLayout output;
    std::vector<unsigned char> outBuf;
    std::vector<Value> outputRow;
    bool busy = false; // a cursor of it is open
    // Parameters that carry the client's number (positions in params), and that client.
    std::vector<size_t> clientParams;
    int clientFor = -1;

    ~StatementImpl()
    {
        if (stmt)
            endHandle(stmt, conn->lost, [](IStatement *h, ThrowStatusWrapper *st) { h->free(st); });
    }

    void prepare();
    void buildInput();
    void writeBlob(ISC_QUAD *id, const QByteArray &bytes);
    Value readColumn(unsigned i);
    QByteArray readBlob(ISC_QUAD *id);
    void decodeRow(std::vector<Value> &row);
};

struct Cursor::Impl {
    std::shared_ptr<Statement> keep; // keeps an uncached statement alive
    StatementImpl *stmt = nullptr;
    IResultSet *rs = nullptr;
    std::vector<Value> row;
    bool ownsTx = false;
    bool single = false; // EXECUTE PROCEDURE: the one output row
    bool singleDone = false;

    void close()
    {
        if (!stmt)
            return;
        ConnectionImpl *c = stmt->conn;
        if (rs) {
            endHandle(rs, c->lost, [](IResultSet *h, ThrowStatusWrapper *st) { h->close(st); });
            rs = nullptr;
        }
        stmt->busy = false;
        c->cursors.erase(this);
        stmt = nullptr;
        if (ownsTx)
            c->finishAuto();
    }
};

// Attaches to (or creates) the connection's database with its parameters
// plus what `extra` adds to the parameter block.
void attach(ConnectionImpl *d, bool create, const std::function<void(IXpbBuilder *, ThrowStatusWrapper &)> &extra);

} // namespace orb::db
