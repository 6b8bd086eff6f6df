/*
 * Turns SQL with named parameters into an engine statement, binds values to it, runs it and
 * decodes what comes back. prepare() comes first: it parses the names, asks the engine to describe
 * input and output, and sizes the parameter list that setParam() fills. execute() and open() then
 * have buildInput() write the input message; output arrives in outBuf, which decodeRow() turns
 * into Values. A run that had to start its own transaction also ends it, except that an open
 * cursor takes this duty over. The busy flag bars a second run while a cursor is open.
 */
#include "platform/db/ConnectionImpl.h"

#include <algorithm>
#include <cstring>

namespace orb::db {

// ---------------------------------------------------------------------------
// Named parameters: ":NAME" outside quotes and comments becomes "?".

ParsedSql parseParams(const QString &sql)
{
    ParsedSql out;
    // Definitions pass unchanged: in a procedure or trigger body :NAME is a variable of that body,
    // and a "?" in its place would spoil the source.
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
            // Stops one short of the line break, so the next round copies it and the comment still
            // ends where it did.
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
        // A colon counts only before a letter or an underscore; others are copied as they are.
        if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            // Each name is listed once, in upper case, while position gets an entry for each "?".
            // "A = :X AND B = :y OR C = :x" gives names [X, Y] and positions [0, 1, 0], so one
            // setParam() serves both uses of X.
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

// Finds the table for a lock error's message: first the target of a writing statement, then the
// table of a SELECT ... WITH LOCK. A statement that is neither gives an empty string.
QString tabelaDaInstrucao(const QString &sql)
{
    // UPDATE OR INSERT INTO must stand before plain UPDATE among the alternatives; the other way
    // round, "UPDATE OR INSERT INTO T" would yield OR as the table.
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
    // Follows the engine's naming rule: clientes becomes CLIENTES, while "Itens" loses its quotes
    // and keeps its case.
    return t.startsWith(u'"') ? t.mid(1, t.size() - 2) : t.toUpper();
}

// Call it only from inside a catch block: the bare throw picks up the exception being handled, and
// with none the program terminates. An FbError is caught by reference, so the table is written
// into the same object that travels on; other exceptions pass through unchanged.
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

void StatementImpl::prepare()
{
    parsed = parseParams(sql);
    // own tells whether this call must also end the transaction: failAuto() on an error,
    // finishAuto() on success. A transaction that was already open is left alone.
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
            // One buffer of the described size takes each row in turn, so a row must be decoded
            // before the next fetch.
            outBuf.assign(output.size, 0);
            for (unsigned i = 0; i < output.type.size(); ++i) {
                Column c;
                c.name = QString::fromUtf8(out->getField(&st, i));
                c.alias = QString::fromUtf8(out->getAlias(&st, i));
                c.relation = QString::fromUtf8(out->getRelation(&st, i));
                c.sqlType = output.type[i];
                c.subType = output.subType[i];
                c.length = output.length[i];
                // The engine gives decimal places as a negative scale: a NUMERIC(15,2) arrives as
                // -2 and is stored as 2. The raw output.scale keeps its sign, and readColumn()
                // relies on that.
                c.scale = -output.scale[i];
                c.nullable = out->isNullable(&st, i);
                c.type = columnType(c.sqlType, c.subType, output.scale[i], output.charset[i]);
                // The described length is in bytes. At four bytes per character, a VARCHAR(30) is
                // described as 120 and gives 120 / 4 = 30.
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
    // buildInput() looks up position[i] for each parameter the engine described, so the counts
    // must agree. A bare "?" written in the SQL breaks this, as the engine counts it and
    // parseParams() does not.
    if (described.type.size() != parsed.position.size())
        throw FbError(QStringLiteral("Parâmetros da instrução não conferem com o texto SQL"), {}, 0,
                      FbError::Kind::Usage);
    // Sized by distinct names, not by "?" marks; a parameter that is not set goes to the engine as
    // null.
    params.assign(parsed.names.size(), Value());
    paramSet.assign(parsed.names.size(), false);
}

// The engine puts the new blob's id into *id, and that id is what the input message carries. The
// blob is created in the current transaction, so one must be open, and the statement that stores
// the id must run in the same one.
void StatementImpl::writeBlob(ISC_QUAD *id, const QByteArray &bytes)
{
    ThrowStatusWrapper st(FbClient::instance().status());
    conn->call([&] {
        IBlob *blob = conn->att->createBlob(&st, conn->tra, id, 0, nullptr);
        try {
            for (qsizetype pos = 0; pos < bytes.size();) {
                // A segment's length has to fit in 16 bits, so the data goes in pieces: 70000
                // bytes become 32768, 32768 and 4464. Empty data writes no segment and leaves an
                // empty blob.
                const unsigned chunk = unsigned(std::min<qsizetype>(bytes.size() - pos, 32768));
                blob->putSegment(&st, chunk, bytes.constData() + pos);
                pos += chunk;
            }
            blob->close(&st);
        } catch (...) {
            // A successful close() gives up the blob interface itself; after a failure it must be
            // released here.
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
                // RESULT_SEGMENT means the segment was longer than the buffer and its rest comes
                // with the next call, so those bytes count too. Errors are thrown by the status
                // wrapper, which leaves the end of the blob as the way out of the loop.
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
        // A text that does not parse as a number stays text, and the engine decides whether it can
        // convert it.
        if (auto d = Decimal::parse(t))
            return *d;
        return v;
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP: {
        // Only the part before the first space is read as a date, so "01/02/2025 14:30" is checked
        // by its "01/02/2025".
        const QDate d = br::parseDate(t.trimmed().section(u' ', 0, 0));
        if (!d.isValid())
            return v;
        // A DATE parameter drops any time in the text; a TIMESTAMP without one is made from the
        // date alone. Only a text with both goes on to the full conversion below.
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

// Works in three passes: choose a type, length and scale for each parameter, rebuild the message
// layout if these differ from the last run, then write the values. It may write blobs, so the
// caller must have a transaction open.
void StatementImpl::buildInput()
{
    if (!clientParams.empty()) {
        QStringList nomes;
        std::vector<Value> valores;
        // Names and values are collected in step, so entry k of one list belongs to entry k of the
        // other.
        for (size_t i : clientParams) {
            nomes << parsed.names[qsizetype(i)];
            valores.push_back(params[i]);
        }
        reportBoundClient(checkBoundClient(sql, nomes, valores, clientFor));
    }
    const size_t n = described.type.size();
    std::vector<unsigned> wantType(n), wantLength(n);
    bound.resize(n);
    // Adapted once for each "?", not for each name: a text used against both a date and a VARCHAR
    // goes in as a date at one place and as text at the other.
    for (size_t i = 0; i < n; ++i)
        bound[i] = adaptText(params[size_t(parsed.position[i])], described.type[i]);
    for (size_t i = 0; i < n; ++i) {
        const Value &v = bound[i];
        const unsigned dt = described.type[i];
        unsigned t = dt, len = described.length[i];
        switch (v.type()) {
        // A null keeps the described type and length, since only its null flag will be written.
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
            // A blob parameter keeps its type; the bytes go through writeBlob() when the message
            // is filled.
            if (dt == SQL_BLOB)
                break;
            const qsizetype bytes =
                v.type() == Value::Type::Text ? v.get<QString>()->toUtf8().size() : v.get<QByteArray>()->size();
            t = SQL_VARYING;
            const unsigned need = unsigned(bytes);
            // For a text parameter the length grows to the value's, so a longer text reaches the
            // engine whole. For other types it is rounded up to a multiple of 64, at least 64: 10
            // bytes ask for 64 and 70 ask for 128. Values of similar size thus share one layout.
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
        // An Int needs scale 0 even if the type stays the same. A NUMERIC(15,2) may be described
        // as SQL_INT64 with scale -2, and a 5 sent under that scale would be read as 0.05. A
        // Decimal brings its own scale: 12.50 goes as -2.
        if (v.type() == Value::Type::Decimal)
            wantScale[i] = -v.get<Decimal>()->scale();
        else if (wantType[i] != described.type[i] || v.type() == Value::Type::Int || v.type() == Value::Type::Bool)
            wantScale[i] = (wantType[i] == SQL_VARYING || wantType[i] == SQL_BLOB) ? described.scale[i] : 0;
        else
            wantScale[i] = described.scale[i];
    }

    ThrowStatusWrapper st(FbClient::instance().status());
    // Repeated runs with the same types, lengths and scales reuse the layout, which spares
    // rebuilding it for each row of a bulk insert.
    if (!input.meta || wantType != sentType || wantLength != sentLength || wantScale != sentScale) {
        conn->call([&] {
            IMetadataBuilder *b = described.meta->getBuilder(&st);
            try {
                for (unsigned i = 0; i < n; ++i) {
                    if (wantType[i] == described.type[i] && wantLength[i] == described.length[i]
                        && wantScale[i] == described.scale[i])
                        continue;
                    // The lowest bit of an SQL type marks it as nullable: SQL_INT64 is 580, and
                    // 581 allows nulls.
                    b->setType(&st, i, wantType[i] | 1);
                    b->setLength(&st, i, wantLength[i]);
                    // Bytes are declared as octets so that the engine does not convert them; text
                    // is declared as UTF-8, which is how it is written below.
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
        // Remembered only once the new layout is in place; if building it throws, the next run
        // compares with the old values and tries again.
        sentType = wantType;
        sentLength = wantLength;
        sentScale = wantScale;
    }

    // Cleared for each run, so nothing of the former values remains in the message.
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
        // Decimals go as unscaled units: 12.50 is written as 1250, and the scale of -2 in the
        // layout puts the point back.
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
        // A two-byte length comes before the data and counts bytes, not characters: "ação" is 4
        // characters but has length 6.
        case SQL_VARYING: {
            const QByteArray b = v.type() == Value::Type::Bytes ? *v.get<QByteArray>() : v.toString().toUtf8();
            const unsigned short len = static_cast<unsigned short>(b.size());
            std::memcpy(p, &len, 2);
            std::memcpy(p + 2, b.constData(), size_t(b.size()));
            break;
        }
        // Only the blob's id lands in the message; writeBlob() stores it straight into the buffer
        // at p.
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

// Decodes column i of the row now in outBuf. The null flag is read first, because the data of a
// null column means nothing. A blob column goes back to the engine for its contents, so the
// transaction must still be open.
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
        // A CHAR(5) at four bytes per character arrives as 20 bytes. "abc" padded with blanks to
        // that size decodes to 20 characters and is cut to 20 / 4 = 5, leaving "abc" and two
        // blanks.
        if (unsigned(s.size()) > chars)
            s.truncate(chars);
        return s;
    }
    case SQL_SHORT: {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        // A negative scale makes a Decimal, so 1250 with scale -2 becomes 12.50 without passing
        // through a double; scale 0 gives a plain integer.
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
        // Subtype 1 is a text blob and is decoded as UTF-8; other subtypes, and text in octets,
        // come back as raw bytes.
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

Statement::Statement(std::unique_ptr<StatementImpl> impl) : d(std::move(impl)) {}
Statement::~Statement() = default;

const QString &Statement::sql() const { return d->sql; }
StatementType Statement::type() const { return d->type; }
const QStringList &Statement::paramNames() const { return d->parsed.names; }
// parseParams() stores the names in upper case, so the name asked for is raised to match.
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

// The index counts distinct names, not "?" marks: with names [X, Y] only 0 and 1 are valid,
// however often X appears in the SQL.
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
    // An unknown name throws at once, and the parameters before it in the list stay set.
    for (const Param &p : params)
        setParam(p.name, p.value);
}

void Statement::clearParams()
{
    std::fill(d->params.begin(), d->params.end(), Value());
    std::fill(d->paramSet.begin(), d->paramSet.end(), false);
}

// Returns the number of affected rows for INSERT, UPDATE and DELETE, and 0 for other types. Bound
// values survive the run, so a caller can change some of them and execute again.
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
        // Decoded before finishAuto(), since a blob in the output can only be read while the
        // transaction lives.
        if (hasOut)
            d->decodeRow(d->outputRow);
        else
            d->outputRow.clear();
    } catch (...) {
        if (own)
            c->failAuto();
        // This does not return, so after a failure control never gets to finishAuto() below.
        relancaNomeandoTabela(d->sql);
    }
    if (own)
        c->finishAuto();
    return affected;
}

// Runs the statement and returns a cursor over its rows. The cursor points at this statement
// without owning it through that pointer, and is entered in the connection's set so that
// closeCursors() can find it.
Cursor Statement::open()
{
    ConnectionImpl *c = d->conn;
    c->requireConnected();
    if (d->busy)
        throw FbError(QStringLiteral("Instrução com cursor aberto"), {}, 0, FbError::Kind::Usage);
    auto impl = std::make_unique<Cursor::Impl>();
    impl->stmt = d.get();
    if (d->type == StatementType::ExecProcedure) {
        // A procedure is run to its end here, and next() later hands out the stored outputRow.
        // busy must be set after this call, as execute() refuses a busy statement.
        execute();
        impl->single = true;
        d->busy = true;
        c->cursors.insert(impl.get());
        return Cursor(std::move(impl));
    }
    // The cursor, not this method, ends a transaction started here, because rows are still to be
    // fetched from it. Only a failed opening ends it at once.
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
    // Set only after the cursor has opened, so a failed opening leaves the statement free for
    // another run.
    d->busy = true;
    c->cursors.insert(impl.get());
    return Cursor(std::move(impl));
}

// ---------------------------------------------------------------------------

int ResultSet::columnIndex(const QString &name) const
{
    // Looks at aliases without regard to case; if two columns share one, the first is found.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].alias.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const Value &ResultSet::value(std::size_t row, const QString &column) const
{
    const int i = columnIndex(column);
    // Rows count from 0; a row past the end raises the same error as an unknown column, so an
    // empty result always throws here.
    if (i < 0 || row >= rows.size())
        throw FbError(QStringLiteral("Coluna '%1' não encontrada").arg(column), {}, 0, FbError::Kind::Usage);
    return rows[row][size_t(i)];
}

} // namespace orb::db
