#include "platform/db/Connection.h"

#include "platform/db/ClientScope.h"
#include "platform/db/FbClient.h"
#include "platform/db/GravacaoForcada.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

using namespace Firebird;

namespace orb::db {

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kSqlBoolean = 32764;
constexpr unsigned kSqlNull = 32766;
// Day number of 1858-11-17, the engine's day zero, as a Julian day.
constexpr qint64 kIscDateBase = 2400001;

QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kIscDateBase); }
ISC_DATE encodeDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - kIscDateBase); }
// Times are kept in ten-thousandths of a second.
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
ISC_TIME encodeTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

// Ends an engine object: the polite call while the attachment lives (it
// frees the object), a plain release once it is gone or the call fails.
template <class T, class F> void endHandle(T *h, bool lost, F &&politely)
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

const Value &nullValue()
{
    static const Value v;
    return v;
}

ColumnType columnType(unsigned sqlType, int subType, int scale, unsigned charset)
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

unsigned bytesPerChar(unsigned charset)
{
    switch (charset) {
    case kCharsetUtf8: return 4;
    case 3: return 3; // UNICODE_FSS
    default: return 1;
    }
}

bool isDdlKeyword(const QString &sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:(?:--[^\\n]*\\n|/\\*.*?\\*/)\\s*)*"
                       "(CREATE|ALTER|RECREATE|DROP|DECLARE|COMMENT|GRANT|REVOKE|SET|EXECUTE\\s+BLOCK)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(sql).hasMatch();
}

} // namespace

// Index of the quote that closes the quoted text opening at `start` (a
// doubled quote stays inside); the last index when it never closes.
static qsizetype quotedEnd(const QString &text, qsizetype start)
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

static ParsedSql parseParams(const QString &sql)
{
    ParsedSql out;
    if (isDdlKeyword(sql)) {
        out.text = sql;
        return out;
    }
    out.text.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = quotedEnd(sql, i);
            out.text += QStringView(sql).mid(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype e = sql.indexOf(u'\n', i);
            const qsizetype end = e < 0 ? n : e;
            out.text += QStringView(sql).mid(i, end - i);
            i = end - 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype end = e < 0 ? n : e + 2;
            out.text += QStringView(sql).mid(i, end - i);
            i = end - 1;
            continue;
        }
        if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            qsizetype idx = out.names.indexOf(name);
            if (idx < 0) {
                idx = out.names.size();
                out.names << name;
            }
            out.position.push_back(int(idx));
            out.text += u'?';
            i = j - 1;
            continue;
        }
        out.text += c;
    }
    return out;
}

// The table a statement writes or locks, for the message of a lock
// conflict: the engine names the transaction that holds the row, not its table.
QString tabelaDaInstrucao(const QString &sql)
{
    static const QRegularExpression escrita(
        QStringLiteral(
            R"(^\s*(?:UPDATE\s+OR\s+INSERT\s+INTO|INSERT\s+INTO|MERGE\s+INTO|DELETE\s+FROM|UPDATE)\s+("?[\w$]+"?))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression travada(QStringLiteral(R"(\bFROM\s+("?[\w$]+"?)[\s\S]*\bWITH\s+LOCK\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = escrita.match(sql);
    if (!m.hasMatch())
        m = travada.match(sql);
    if (!m.hasMatch())
        return {};
    QString t = m.captured(1);
    return t.startsWith(u'"') ? t.mid(1, t.size() - 2) : t.toUpper();
}

// A lock conflict says which table the statement was after.
[[noreturn]] void relancaNomeandoTabela(const QString &sql)
{
    try {
        throw;
    } catch (FbError &e) {
        if (e.kind() == FbError::Kind::LockConflict && e.tabela().isEmpty())
            e.setTabela(tabelaDaInstrucao(sql));
        throw;
    }
}

// ---------------------------------------------------------------------------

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

void StatementImpl::prepare()
{
    parsed = parseParams(sql);
    const bool own = conn->ensureTransaction();
    ThrowStatusWrapper st(FbClient::instance().status());
    try {
        conn->call([&] {
            const QByteArray text = parsed.text.toUtf8();
            stmt = conn->att->prepare(&st, conn->tra, text.size(), text.constData(), unsigned(conn->params.dialect),
                                      IStatement::PREPARE_PREFETCH_METADATA);
            switch (stmt->getType(&st)) {
            case isc_info_sql_stmt_select: type = StatementType::Select; break;
            case isc_info_sql_stmt_insert: type = StatementType::Insert; break;
            case isc_info_sql_stmt_update: type = StatementType::Update; break;
            case isc_info_sql_stmt_delete: type = StatementType::Delete; break;
            case isc_info_sql_stmt_ddl: type = StatementType::Ddl; break;
            case isc_info_sql_stmt_exec_procedure: type = StatementType::ExecProcedure; break;
            case isc_info_sql_stmt_select_for_upd: type = StatementType::SelectForUpdate; break;
            case isc_info_sql_stmt_set_generator: type = StatementType::SetGenerator; break;
            default: type = StatementType::Other;
            }
            described.load(stmt->getInputMetadata(&st));
            IMessageMetadata *out = stmt->getOutputMetadata(&st);
            output.load(out);
            outBuf.assign(output.size, 0);
            for (unsigned i = 0; i < output.type.size(); ++i) {
                Column c;
                c.name = QString::fromUtf8(out->getField(&st, i));
                c.alias = QString::fromUtf8(out->getAlias(&st, i));
                c.relation = QString::fromUtf8(out->getRelation(&st, i));
                c.sqlType = output.type[i];
                c.subType = output.subType[i];
                c.length = output.length[i];
                c.scale = -output.scale[i];
                c.nullable = out->isNullable(&st, i);
                c.type = columnType(c.sqlType, c.subType, output.scale[i], output.charset[i]);
                if (c.type == ColumnType::Text || c.type == ColumnType::FixedText)
                    c.charLength = c.length / bytesPerChar(output.charset[i]);
                columns.push_back(c);
            }
        });
    } catch (...) {
        if (own)
            conn->failAuto();
        throw;
    }
    if (own)
        conn->finishAuto();
    if (described.type.size() != parsed.position.size())
        throw FbError(QStringLiteral("Parâmetros da instrução não conferem com o texto SQL"), {}, 0,
                      FbError::Kind::Usage);
    params.assign(parsed.names.size(), Value());
    paramSet.assign(parsed.names.size(), false);
}

void StatementImpl::writeBlob(ISC_QUAD *id, const QByteArray &bytes)
{
    ThrowStatusWrapper st(FbClient::instance().status());
    conn->call([&] {
        IBlob *blob = conn->att->createBlob(&st, conn->tra, id, 0, nullptr);
        try {
            for (qsizetype pos = 0; pos < bytes.size();) {
                const unsigned chunk = unsigned(std::min<qsizetype>(bytes.size() - pos, 32768));
                blob->putSegment(&st, chunk, bytes.constData() + pos);
                pos += chunk;
            }
            blob->close(&st);
        } catch (...) {
            blob->release();
            throw;
        }
    });
}

QByteArray StatementImpl::readBlob(ISC_QUAD *id)
{
    ThrowStatusWrapper st(FbClient::instance().status());
    QByteArray out;
    conn->call([&] {
        IBlob *blob = conn->att->openBlob(&st, conn->tra, id, 0, nullptr);
        char buf[32768];
        try {
            for (;;) {
                unsigned got = 0;
                const int r = blob->getSegment(&st, sizeof buf, buf, &got);
                if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                    out.append(buf, got);
                else
                    break;
            }
            blob->close(&st);
        } catch (...) {
            blob->release();
            throw;
        }
    });
    return out;
}

// Builds the input message from the bound values' own types; the engine
// converts to the parameters' types, so text, numbers and dates all go in
// exactly (no double on the way).
// A text bound to a number or a date is read with the program's own
// settings (decimal comma, dd/mm/yyyy), as the original's parameters were:
// the engine would take "01/02/2025" as the 2nd of January.
static Value adaptText(const Value &v, unsigned describedType)
{
    if (v.type() != Value::Type::Text)
        return v;
    const QString &t = *v.get<QString>();
    switch (describedType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        if (auto d = Decimal::parse(t))
            return *d;
        return v;
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP: {
        const QDate d = br::parseDate(t.trimmed().section(u' ', 0, 0));
        if (!d.isValid())
            return v;
        if (describedType == SQL_TYPE_DATE || !t.trimmed().contains(u' '))
            return describedType == SQL_TYPE_DATE ? Value(d) : Value(wallClock(d));
        try {
            return Value(t).toDateTime();
        } catch (const ConversionError &) {
            return v;
        }
    }
    default: return v;
    }
}

void StatementImpl::buildInput()
{
    if (!clientParams.empty()) {
        QStringList nomes;
        std::vector<Value> valores;
        for (size_t i : clientParams) {
            nomes << parsed.names[qsizetype(i)];
            valores.push_back(params[i]);
        }
        reportBoundClient(checkBoundClient(sql, nomes, valores, clientFor));
    }
    const size_t n = described.type.size();
    std::vector<unsigned> wantType(n), wantLength(n);
    bound.resize(n);
    for (size_t i = 0; i < n; ++i)
        bound[i] = adaptText(params[size_t(parsed.position[i])], described.type[i]);
    for (size_t i = 0; i < n; ++i) {
        const Value &v = bound[i];
        const unsigned dt = described.type[i];
        unsigned t = dt, len = described.length[i];
        switch (v.type()) {
        case Value::Type::Null: break;
        case Value::Type::Bool:
            if (dt != kSqlBoolean) {
                t = SQL_INT64;
                len = 8;
            }
            break;
        case Value::Type::Int:
        case Value::Type::Decimal:
            t = SQL_INT64;
            len = 8;
            break;
        case Value::Type::Double:
            t = SQL_DOUBLE;
            len = 8;
            break;
        case Value::Type::Text:
        case Value::Type::Bytes: {
            if (dt == SQL_BLOB)
                break;
            const qsizetype bytes =
                v.type() == Value::Type::Text ? v.get<QString>()->toUtf8().size() : v.get<QByteArray>()->size();
            t = SQL_VARYING;
            const unsigned need = unsigned(bytes);
            if (dt == SQL_TEXT || dt == SQL_VARYING)
                len = std::max(described.length[i], need);
            else
                len = std::max(64u, (need + 63) / 64 * 64);
            break;
        }
        case Value::Type::Date:
            t = SQL_TYPE_DATE;
            len = 4;
            break;
        case Value::Type::Time:
            t = SQL_TYPE_TIME;
            len = 4;
            break;
        case Value::Type::DateTime:
            t = SQL_TIMESTAMP;
            len = 8;
            break;
        }
        wantType[i] = t;
        wantLength[i] = len;
    }

    // Decimals carry their scale in the metadata; whole numbers go with scale 0.
    std::vector<int> wantScale(n);
    for (size_t i = 0; i < n; ++i) {
        const Value &v = bound[i];
        if (v.type() == Value::Type::Decimal)
            wantScale[i] = -v.get<Decimal>()->scale();
        else if (wantType[i] != described.type[i] || v.type() == Value::Type::Int || v.type() == Value::Type::Bool)
            wantScale[i] = (wantType[i] == SQL_VARYING || wantType[i] == SQL_BLOB) ? described.scale[i] : 0;
        else
            wantScale[i] = described.scale[i];
    }

    ThrowStatusWrapper st(FbClient::instance().status());
    if (!input.meta || wantType != sentType || wantLength != sentLength || wantScale != sentScale) {
        conn->call([&] {
            IMetadataBuilder *b = described.meta->getBuilder(&st);
            try {
                for (unsigned i = 0; i < n; ++i) {
                    if (wantType[i] == described.type[i] && wantLength[i] == described.length[i]
                        && wantScale[i] == described.scale[i])
                        continue;
                    b->setType(&st, i, wantType[i] | 1);
                    b->setLength(&st, i, wantLength[i]);
                    if (wantType[i] == SQL_VARYING)
                        b->setCharSet(&st, i, bound[i].type() == Value::Type::Bytes ? kCharsetOctets : kCharsetUtf8);
                    else if (wantType[i] != described.type[i])
                        b->setSubType(&st, i, 0);
                    b->setScale(&st, i, wantScale[i]);
                }
                IMessageMetadata *m = b->getMetadata(&st);
                b->release();
                input.load(m);
            } catch (...) {
                b->release();
                throw;
            }
        });
        sentType = wantType;
        sentLength = wantLength;
        sentScale = wantScale;
    }

    inBuf.assign(input.size, 0);
    unsigned char *buf = inBuf.data();
    for (size_t i = 0; i < n; ++i) {
        const Value &v = bound[i];
        short *nullFlag = reinterpret_cast<short *>(buf + input.nullOffset[i]);
        unsigned char *p = buf + input.offset[i];
        if (v.isNull()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        switch (input.type[i]) {
        case SQL_INT64: {
            const std::int64_t u = v.type() == Value::Type::Decimal ? v.get<Decimal>()->units() : v.toInt64();
            std::memcpy(p, &u, 8);
            break;
        }
        case SQL_DOUBLE: {
            const double d = v.toDouble();
            std::memcpy(p, &d, 8);
            break;
        }
        case kSqlBoolean: *p = v.toBool() ? 1 : 0; break;
        case SQL_TYPE_DATE: {
            const ISC_DATE d = encodeDate(v.toDate());
            std::memcpy(p, &d, 4);
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME t = encodeTime(v.toTime());
            std::memcpy(p, &t, 4);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            const ISC_DATE d = encodeDate(dt.date());
            const ISC_TIME t = encodeTime(dt.time());
            std::memcpy(p, &d, 4);
            std::memcpy(p + 4, &t, 4);
            break;
        }
        case SQL_VARYING: {
            const QByteArray b = v.type() == Value::Type::Bytes ? *v.get<QByteArray>() : v.toString().toUtf8();
            const unsigned short len = static_cast<unsigned short>(b.size());
            std::memcpy(p, &len, 2);
            std::memcpy(p + 2, b.constData(), size_t(b.size()));
            break;
        }
        case SQL_BLOB: {
            const QByteArray b = v.type() == Value::Type::Bytes ? *v.get<QByteArray>() : v.toString().toUtf8();
            writeBlob(reinterpret_cast<ISC_QUAD *>(p), b);
            break;
        }
        default: {
            // A described type we left as is (e.g. an integer bound to a
            // SMALLINT parameter is already SQL_INT64 above); nothing else
            // reaches here with a value.
            throw FbError(QStringLiteral("Tipo de parâmetro não suportado"), {}, 0, FbError::Kind::Usage);
        }
        }
    }
}

Value StatementImpl::readColumn(unsigned i)
{
    const unsigned char *buf = outBuf.data();
    if (*reinterpret_cast<const short *>(buf + output.nullOffset[i]))
        return Value();
    const unsigned char *p = buf + output.offset[i];
    const int scale = output.scale[i];
    switch (output.type[i]) {
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, 2);
        if (output.charset[i] == kCharsetOctets)
            return QByteArray(reinterpret_cast<const char *>(p + 2), len);
        return QString::fromUtf8(reinterpret_cast<const char *>(p + 2), len);
    }
    case SQL_TEXT: {
        const unsigned len = output.length[i];
        if (output.charset[i] == kCharsetOctets)
            return QByteArray(reinterpret_cast<const char *>(p), len);
        QString s = QString::fromUtf8(reinterpret_cast<const char *>(p), len);
        // The message pads to the byte size; a CHAR(n) keeps exactly n characters.
        const unsigned chars = len / bytesPerChar(output.charset[i]);
        if (unsigned(s.size()) > chars)
            s.truncate(chars);
        return s;
    }
    case SQL_SHORT: {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        return scale < 0 ? Value(Decimal(v, -scale)) : Value(std::int64_t(v));
    }
    case SQL_LONG: {
        std::int32_t v;
        std::memcpy(&v, p, 4);
        return scale < 0 ? Value(Decimal(v, -scale)) : Value(std::int64_t(v));
    }
    case SQL_INT64: {
        std::int64_t v;
        std::memcpy(&v, p, 8);
        return scale < 0 ? Value(Decimal(v, -scale)) : Value(v);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, 4);
        return double(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, 4);
        return decodeDate(d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, 4);
        return decodeTime(t);
    }
    case SQL_TIMESTAMP: {
        ISC_DATE d;
        ISC_TIME t;
        std::memcpy(&d, p, 4);
        std::memcpy(&t, p + 4, 4);
        return wallClock(decodeDate(d), decodeTime(t));
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        const QByteArray bytes = readBlob(&id);
        if (output.subType[i] == 1 && output.charset[i] != kCharsetOctets)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    case kSqlBoolean: return *p != 0;
    case kSqlNull: return Value();
    default:
        throw FbError(QStringLiteral("Tipo de coluna não suportado (%1)").arg(output.type[i]), {}, 0,
                      FbError::Kind::Usage);
    }
}

void StatementImpl::decodeRow(std::vector<Value> &row)
{
    row.resize(output.type.size());
    for (unsigned i = 0; i < output.type.size(); ++i)
        row[i] = readColumn(i);
}

// ---------------------------------------------------------------------------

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

void ConnectionImpl::closeCursors()
{
    while (!cursors.empty()) {
        Cursor::Impl *c = *cursors.begin();
        c->ownsTx = false;
        c->close();
    }
}

Cursor::Cursor(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Cursor::Cursor(Cursor &&) noexcept = default;
Cursor &Cursor::operator=(Cursor &&o) noexcept
{
    if (this != &o) {
        if (d)
            d->close();
        d = std::move(o.d);
    }
    return *this;
}
Cursor::~Cursor()
{
    if (d) {
        try {
            d->close();
        } catch (...) {
        }
    }
}

bool Cursor::next()
{
    if (!d || !d->stmt)
        return false;
    if (d->single) {
        if (d->singleDone) {
            close();
            return false;
        }
        d->singleDone = true;
        d->row = d->stmt->outputRow;
        return true;
    }
    StatementImpl *s = d->stmt;
    ThrowStatusWrapper st(FbClient::instance().status());
    int r;
    try {
        r = s->conn->call([&] { return d->rs->fetchNext(&st, s->outBuf.data()); });
    } catch (...) {
        const QString sql = s->sql;
        close();
        relancaNomeandoTabela(sql); // a row locked as it is fetched
    }
    if (r != IStatus::RESULT_OK) {
        close();
        return false;
    }
    s->decodeRow(d->row);
    return true;
}

bool Cursor::isOpen() const { return d && d->stmt; }

const std::vector<Column> &Cursor::columns() const
{
    static const std::vector<Column> none;
    return d && d->stmt ? d->stmt->columns : (d && d->keep ? d->keep->columns() : none);
}

int Cursor::columnIndex(const QString &name) const
{
    const auto &cols = columns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].alias.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const Value &Cursor::value(int i) const
{
    if (!d || i < 0 || size_t(i) >= d->row.size())
        return nullValue();
    return d->row[size_t(i)];
}

const Value &Cursor::value(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw FbError(QStringLiteral("Coluna '%1' não encontrada").arg(name), {}, 0, FbError::Kind::Usage);
    return value(i);
}

const std::vector<Value> &Cursor::row() const
{
    static const std::vector<Value> none;
    return d ? d->row : none;
}

void Cursor::close()
{
    if (d)
        d->close();
}

// ---------------------------------------------------------------------------

Statement::Statement(std::unique_ptr<StatementImpl> impl) : d(std::move(impl)) {}
Statement::~Statement() = default;

const QString &Statement::sql() const { return d->sql; }
StatementType Statement::type() const { return d->type; }
const QStringList &Statement::paramNames() const { return d->parsed.names; }
bool Statement::hasParam(const QString &name) const { return d->parsed.names.contains(name.toUpper()); }
const std::vector<Column> &Statement::columns() const { return d->columns; }
const std::vector<Value> &Statement::outputRow() const { return d->outputRow; }

int Statement::paramIndex(const QString &name) const
{
    for (qsizetype i = 0; i < d->parsed.names.size(); ++i)
        if (d->parsed.names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void Statement::setParam(int index, const Value &value)
{
    if (index < 0 || size_t(index) >= d->params.size())
        throw FbError(QStringLiteral("Parâmetro %1 não existe").arg(index), {}, 0, FbError::Kind::Usage);
    d->params[size_t(index)] = value;
    d->paramSet[size_t(index)] = true;
}

void Statement::setParam(const QString &name, const Value &value)
{
    const int i = paramIndex(name);
    if (i < 0)
        throw FbError(QStringLiteral("Parâmetro '%1' não encontrado").arg(name), {}, 0, FbError::Kind::Usage);
    setParam(i, value);
}

void Statement::setParams(const Params &params)
{
    for (const Param &p : params)
        setParam(p.name, p.value);
}

void Statement::clearParams()
{
    std::fill(d->params.begin(), d->params.end(), Value());
    std::fill(d->paramSet.begin(), d->paramSet.end(), false);
}

int Statement::execute()
{
    ConnectionImpl *c = d->conn;
    c->requireConnected();
    if (d->busy)
        throw FbError(QStringLiteral("Instrução com cursor aberto"), {}, 0, FbError::Kind::Usage);
    const bool own = c->ensureTransaction();
    int affected = 0;
    try {
        d->buildInput();
        ThrowStatusWrapper st(FbClient::instance().status());
        const bool hasOut = !d->output.type.empty() && d->type == StatementType::ExecProcedure;
        c->call([&] {
            d->stmt->execute(&st, c->tra, d->input.meta, d->inBuf.data(), hasOut ? d->output.meta : nullptr,
                             hasOut ? d->outBuf.data() : nullptr);
            if (d->type == StatementType::Insert || d->type == StatementType::Update
                || d->type == StatementType::Delete)
                affected = int(d->stmt->getAffectedRecords(&st));
        });
        if (hasOut)
            d->decodeRow(d->outputRow);
        else
            d->outputRow.clear();
    } catch (...) {
        if (own)
            c->failAuto();
        relancaNomeandoTabela(d->sql);
    }
    if (own)
        c->finishAuto();
    return affected;
}

Cursor Statement::open()
{
    ConnectionImpl *c = d->conn;
    c->requireConnected();
    if (d->busy)
        throw FbError(QStringLiteral("Instrução com cursor aberto"), {}, 0, FbError::Kind::Usage);
    auto impl = std::make_unique<Cursor::Impl>();
    impl->stmt = d.get();
    if (d->type == StatementType::ExecProcedure) {
        execute();
        impl->single = true;
        d->busy = true;
        c->cursors.insert(impl.get());
        return Cursor(std::move(impl));
    }
    impl->ownsTx = c->ensureTransaction();
    try {
        d->buildInput();
        ThrowStatusWrapper st(FbClient::instance().status());
        c->call(
            [&] { impl->rs = d->stmt->openCursor(&st, c->tra, d->input.meta, d->inBuf.data(), d->output.meta, 0); });
    } catch (...) {
        if (impl->ownsTx)
            c->failAuto();
        relancaNomeandoTabela(d->sql);
    }
    d->busy = true;
    c->cursors.insert(impl.get());
    return Cursor(std::move(impl));
}

// ---------------------------------------------------------------------------

int ResultSet::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].alias.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const Value &ResultSet::value(std::size_t row, const QString &column) const
{
    const int i = columnIndex(column);
    if (i < 0 || row >= rows.size())
        throw FbError(QStringLiteral("Coluna '%1' não encontrada").arg(column), {}, 0, FbError::Kind::Usage);
    return rows[row][size_t(i)];
}

// ---------------------------------------------------------------------------

Connection::Connection(ConnectParams params) : d(std::make_unique<ConnectionImpl>()) { d->params = std::move(params); }

Connection::~Connection()
{
    try {
        disconnect();
    } catch (...) {
    }
}

const ConnectParams &Connection::params() const { return d->params; }
void Connection::setParams(const ConnectParams &params) { d->params = params; }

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

// Attaches to (or creates) the connection's database with its parameters
// plus what `extra` adds to the parameter block.
static void attach(ConnectionImpl *d, bool create,
                   const std::function<void(IXpbBuilder *, ThrowStatusWrapper &)> &extra)
{
    FbClient &fb = FbClient::instance();
    ThrowStatusWrapper st(fb.status());
    d->call([&] {
        IXpbBuilder *dpb = buildDpb(st, d->params);
        try {
            if (extra)
                extra(dpb, st);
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
    if (d->beforeConnect)
        d->beforeConnect(*this);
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
        dpb->insertString(&st, isc_dpb_set_db_charset, charset.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_set_db_sql_dialect, d->params.dialect);
        // Databases made here are for tests and loads: skip the per-commit
        // sync (DefineGravacaoForcada sets it for a database put to use).
        dpb->insertInt(&st, isc_dpb_force_write, 0);
    });
}

void DefineGravacaoForcada(const ConnectParams &banco, bool ligada)
{
    Connection c(banco);
    attach(c.impl(), false,
           [&](IXpbBuilder *dpb, ThrowStatusWrapper &st) { dpb->insertInt(&st, isc_dpb_force_write, ligada ? 1 : 0); });
    c.disconnect();
}

void Connection::dropDatabase()
{
    d->requireConnected();
    d->cache.clear();
    if (d->tra)
        d->endTransaction(false);
    ThrowStatusWrapper st(FbClient::instance().status());
    d->call([&] { d->att->dropDatabase(&st); });
    d->att = nullptr;
}

void Connection::disconnect()
{
    if (!d->att)
        return;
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
    d->explicitTx = true;
}

namespace {
int g_defaultLockTimeout = 5;
}

void Connection::setDefaultLockTimeout(int segundos) { g_defaultLockTimeout = segundos; }
int Connection::defaultLockTimeout() { return g_defaultLockTimeout; }
void Connection::setLockTimeout(int segundos) { d->lockTimeout = segundos; }
int Connection::lockTimeout() const { return d->lockTimeout; }
Isolamento Connection::isolamento() const { return d->tra ? d->isolamento : Isolamento::Confirmada; }

void *Connection::beginApart(const OpcoesTransacao &opcoes)
{
    // begin() sets the connection's handle: the connection's own is put back.
    ITransaction *propria = d->tra;
    const Isolamento isolamento = d->isolamento;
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
    d->explicitTx = true;
    auto st = prepare(sql);
    st->clearParams();
    st->setParams(params);
    return st->execute();
}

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

void Connection::commit() { d->endTransaction(true); }
void Connection::rollback() { d->endTransaction(false); }
bool Connection::inTransaction() const { return d->tra != nullptr && d->explicitTx; }

std::shared_ptr<Statement> Connection::prepare(const QString &sql)
{
    d->requireConnected();
    auto it = d->cache.find(sql);
    if (it != d->cache.end() && !it.value()->d->busy)
        return it.value();
    auto impl = std::make_unique<StatementImpl>();
    impl->conn = d.get();
    impl->sql = sql;
    impl->prepare();
    std::shared_ptr<Statement> s(new Statement(std::move(impl)));
    for (const QString &p : checkClients(sql, s->type()))
        if (const int i = s->paramIndex(p); i >= 0)
            s->d->clientParams.push_back(size_t(i));
    s->d->clientFor = d->client;
    // DDL is run once; a statement whose cached twin is busy stays uncached.
    if (s->type() != StatementType::Ddl && it == d->cache.end())
        d->cache.insert(sql, s);
    return s;
}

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
        d->clientTables = tables;
    }
    return *d->clientTables;
}

QStringList Connection::checkClients(const QString &sql, StatementType type)
{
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
    c.close();
    return v;
}

QString Connection::serverVersion()
{
    return scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE")).toString();
}

// ---------------------------------------------------------------------------
// Scripts

QStringList Connection::splitScript(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const qsizetype n = script.size();
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    auto flush = [&](const QString &stmt) {
        const QString t = stmt.trimmed();
        if (t.isEmpty())
            return;
        const auto m = setTerm.match(t);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out << t;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = quotedEnd(script, i);
            cur += QStringView(script).mid(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            const qsizetype e = script.indexOf(u'\n', i);
            i = (e < 0 ? n : e);
            cur += u'\n';
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype e = script.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype end = e < 0 ? n : e + 2;
            // Comments inside a statement body are kept (procedure sources).
            if (!cur.trimmed().isEmpty())
                cur += QStringView(script).mid(i, end - i);
            i = end - 1;
            continue;
        }
        if (QStringView(script).mid(i, term.size()) == term) {
            flush(cur);
            cur.clear();
            i += term.size() - 1;
            continue;
        }
        cur += c;
    }
    flush(cur);
    return out;
}

void Connection::executeScript(const QString &script)
{
    ++d->scriptDepth;
    struct Fim {
        int &n;
        ~Fim() { --n; }
    } fim{d->scriptDepth};
    static const QRegularExpression skip(
        QStringLiteral("^(SET\\s+(AUTODDL|NAMES|SQL\\s+DIALECT|ECHO|BAIL|LIST|HEADING)\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &stmt : splitScript(script)) {
        const QString up = stmt.toUpper();
        if (up == u"COMMIT" || up == u"COMMIT WORK") {
            if (inTransaction())
                commit();
            continue;
        }
        if (up == u"ROLLBACK" || up == u"ROLLBACK WORK") {
            if (inTransaction())
                rollback();
            continue;
        }
        if (skip.match(stmt).hasMatch())
            continue;
        try {
            auto s = prepare(stmt);
            s->execute();
        } catch (const FbError &e) {
            throw FbError(e.message() + QStringLiteral("\nNa instrução:\n") + stmt.left(400), e.gdscodes(), e.sqlcode(),
                          e.kind());
        }
    }
}

void loadClientLibrary() { FbClient::instance(); }

} // namespace orb::db
