/*
 * Runs the connection layer against a real Firebird engine and checks what comes back: text,
 * numbers, blobs and dates, then parameters, transactions, cursors and error kinds. The
 * parameterised tests share one fixture, whose SetUp opens a TestDatabase and creates table T
 * before the body runs; conn() is then their way in, and db->params() opens further connections
 * where a second party is needed. Statements outside an explicit transaction commit by themselves,
 * and many tests rely on that to set up rows. The plain tests at the end build their own
 * connections, because they are about failing to connect, losing a connection or having none.
 */
#include "ScopedTimeZone.h"
#include "TestDatabase.h"

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using namespace orb;
using namespace orb::db;
using orb::test::TestDatabase;
using orb::test::TestServer;

namespace {

// The connection tests run on the embedded engine and, when the test runner
// started one, on a Firebird server.
enum class Mode { Embedded, Server };

// Null is returned in one case only, Server mode without an available server, and the caller has
// to check for it before using the database. The environment is read in Server mode alone, so the
// embedded run does not depend on it.
std::unique_ptr<TestDatabase> makeDatabase(Mode mode)
{
    if (mode == Mode::Embedded)
        return std::make_unique<TestDatabase>();
    const TestServer server = TestServer::fromEnvironment();
    if (!server.available())
        return nullptr;
    return std::make_unique<TestDatabase>(server);
}

// googletest builds a new fixture object for each test and each Mode, so every run gets its own
// TestDatabase and the tests can reuse the same low IDs without meeting each other's rows.
class ConnectionTest : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override
    {
        db = makeDatabase(GetParam());
        // GTEST_SKIP returns from SetUp, and googletest then leaves the test body out, so conn()
        // is not called while db is null.
        if (!db)
            GTEST_SKIP() << "Firebird server not available (ORB_TEST_FB_SERVER unset)";
        // Only ID is NOT NULL, so a test can insert just the columns it is about and the others
        // stay null. The fixed CHAR(6), the two decimals of VALOR and the two blob subtypes are
        // each relied on by a test below.
        conn().execute(
            QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), COD CHAR(6),"
                           " VALOR NUMERIC(15,2), DATA DATE, HORA TIME, MOMENTO TIMESTAMP, OBS BLOB SUB_TYPE TEXT,"
                           " ARQ BLOB SUB_TYPE BINARY, TAXA DOUBLE PRECISION, GRANDE BIGINT)"));
    }
    // Dereferences db, so it is valid only once SetUp has filled it.
    Connection &conn() { return db->conn(); }
    // Outlives the locals of a test body, so the extra connections a test opens on the same
    // database are gone before it is destroyed.
    std::unique_ptr<TestDatabase> db;
};

} // namespace

TEST_P(ConnectionTest, TextRoundTripsThroughTheWin1252Database)
{
    // The index in this list becomes the ID of the row, so the final lookup by literal expects 1.
    // The last two entries differ: QString() is null and is bound as a null value, while the empty
    // literal is a real text of length zero.
    const QStringList texts = {QStringLiteral("D'Ávila \"aspas\""), QStringLiteral("Nº 12, 3º andar"),
                               QStringLiteral("ação, côco, pão, Ü, ç, ª, ±, €"), QString(), QStringLiteral("")};
    auto ins = conn().prepare(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)"));
    for (int i = 0; i < texts.size(); ++i) {
        // The statement declares :NOME and is given "nome", so this also requires parameter names
        // to match without regard to case.
        ins->setParams(
            {{QStringLiteral("ID"), i}, {QStringLiteral("nome"), texts[i].isNull() ? Value() : Value(texts[i])}});
        // execute() returns the number of rows affected, here one per insert.
        EXPECT_EQ(ins->execute(), 1);
    }
    const ResultSet rs = conn().query(QStringLiteral("SELECT ID, NOME FROM T ORDER BY ID"));
    ASSERT_EQ(rs.rows.size(), size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i) {
        // The null row is checked with isNull() because Qt compares a null and an empty QString as
        // equal; comparing texts would not tell the two apart.
        if (texts[i].isNull())
            EXPECT_TRUE(rs.rows[size_t(i)][1].isNull());
        else
            EXPECT_EQ(rs.rows[size_t(i)][1].toString(), texts[i]);
    }
    // A literal with the same text finds the row: the text was stored, not a mangled copy.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ID FROM T WHERE NOME = 'Nº 12, 3º andar'")).toInt(), 1);
}

TEST_P(ConnectionTest, CharacterOutsideWin1252IsAnErrorNotAQuestionMark)
{
    try {
        // Windows-1252 has codes for ç and ã but none for the check mark, so that single character
        // has to make the whole insert fail.
        conn().execute(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, :NOME)"),
                       {{QStringLiteral("NOME"), QStringLiteral("Ação ✓ ok")}});
        FAIL() << "no error";
    } catch (const FbError &e) {
        EXPECT_EQ(e.kind(), FbError::Kind::Transliteration) << e.message().toStdString();
    }
    // The failed insert must leave nothing behind, not even a row with a replacement character in
    // it.
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt() == 0);
}

TEST_P(ConnectionTest, CharKeepsItsTrailingBlanks)
{
    // CHAR(6) is padded by characters, not bytes: "ab" and "çã" both come back with four blanks.
    // Counted in UTF-8 bytes, "çã" would already take four and get only two.
    conn().execute(QStringLiteral("INSERT INTO T (ID, COD) VALUES (1, :C)"),
                   {{QStringLiteral("C"), QStringLiteral("ab")}});
    conn().execute(QStringLiteral("INSERT INTO T (ID, COD) VALUES (2, :C)"),
                   {{QStringLiteral("C"), QStringLiteral("çã")}});
    const ResultSet rs = conn().query(QStringLiteral("SELECT COD FROM T ORDER BY ID"));
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("ab    "));
    EXPECT_EQ(rs.rows[1][0].toString(), QStringLiteral("çã    "));
    // The column description keeps CHAR apart from VARCHAR and gives the length in characters, so
    // a caller can tell that the blanks are padding.
    EXPECT_EQ(rs.columns[0].type, ColumnType::FixedText);
    EXPECT_EQ(rs.columns[0].charLength, 6u);
}

TEST_P(ConnectionTest, NumericValuesAreExact)
{
    auto ins = conn().prepare(QStringLiteral("INSERT INTO T (ID, VALOR) VALUES (:ID, :VALOR)"));
    // Each value reaches NUMERIC(15,2) from a different form: Decimal(10, 2) is 0.10 written as
    // digits and scale, the third is a text with a decimal comma, the last a plain integer. The
    // two long ones fill all fifteen digits of the column.
    const std::vector<Value> values = {Decimal(10, 2),
                                       Decimal::fromString(u"0.20"),
                                       QStringLiteral("0,30"),
                                       Decimal::fromString(u"9999999999999.99"),
                                       Decimal::fromString(u"-9999999999999.98"),
                                       std::int64_t(7)};
    for (size_t i = 0; i < values.size(); ++i) {
        ins->setParams({{QStringLiteral("ID"), int(i)}, {QStringLiteral("VALOR"), values[i]}});
        ins->execute();
    }
    // IDs 0 to 2 hold 0.10, 0.20 and 0.30. Added as doubles they give 0.6000000000000001, so an
    // exact 0.60 with scale 2 shows that no double was involved.
    const Value small = conn().scalar(QStringLiteral("SELECT SUM(VALOR) FROM T WHERE ID < 3"));
    ASSERT_EQ(small.type(), Value::Type::Decimal);
    EXPECT_EQ(small.toDecimal(), Decimal::fromString(u"0.60"));
    EXPECT_EQ(small.toDecimal().scale(), 2);
    // 9999999999999.99 minus 9999999999999.98 is 0.01. Doubles of that size lie about 0.002 apart,
    // so a detour through them would spoil the difference.
    const Value large = conn().scalar(QStringLiteral("SELECT SUM(VALOR) FROM T WHERE ID IN (3, 4)"));
    EXPECT_EQ(large.toDecimal(), Decimal::fromString(u"0.01"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT VALOR FROM T WHERE ID = 3")).toDecimal().toString(),
              QStringLiteral("9999999999999.99"));
    // The integer 7 has to be scaled to the column, 7.00, and not taken as seven hundredths.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT VALOR FROM T WHERE ID = 5")).toDecimal(), Decimal(700, 2));
    // A value with more decimals than the column is rounded by the engine, not truncated through double.
    conn().execute(QStringLiteral("UPDATE T SET VALOR = :V WHERE ID = 0"),
                   {{QStringLiteral("V"), Decimal::fromString(u"2.675")}});
    // 2.675 becomes 2.68. The nearest double lies just under 2.675 and would round to 2.67.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT VALOR FROM T WHERE ID = 0")).toDecimal(), Decimal(268, 2));
}

TEST_P(ConnectionTest, BlobsRoundTrip)
{
    // The factor 131 is odd, so the bytes run through all 256 values before repeating, beginning
    // 7, 138, 13. Zero bytes are among them, which would cut the data short if it were handled as
    // a C string.
    QByteArray bin(1024 * 1024, '\0');
    for (int i = 0; i < bin.size(); ++i)
        bin[i] = char((i * 131 + 7) & 0xFF);
    // Accents and CRLF line ends are repeated over 5000 lines, so both the character conversion
    // and the line ends must survive in a text far longer than a VARCHAR can hold.
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("Linha %1 com acentuação: ção, º, ª\r\n").arg(i);
    conn().execute(QStringLiteral("INSERT INTO T (ID, OBS, ARQ) VALUES (1, :OBS, :ARQ)"),
                   {{QStringLiteral("OBS"), text}, {QStringLiteral("ARQ"), bin}});
    const ResultSet rs = conn().query(QStringLiteral("SELECT OBS, ARQ FROM T"));
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.columns[0].type, ColumnType::TextBlob);
    EXPECT_EQ(rs.columns[1].type, ColumnType::Blob);
    EXPECT_EQ(rs.rows[0][0].toString(), text);
    // The type is asserted first because the next line dereferences the result of
    // get<QByteArray>().
    ASSERT_EQ(rs.rows[0][1].type(), Value::Type::Bytes);
    EXPECT_EQ(*rs.rows[0][1].get<QByteArray>(), bin);
    // The text blob holds Windows-1252 text: the engine sees the accents as characters.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE OBS LIKE '%acentuação%'")).toInt(), 1);
}

TEST_P(ConnectionTest, DatesTimesAndNulls)
{
    auto ins = conn().prepare(QStringLiteral("INSERT INTO T (ID, DATA, HORA, MOMENTO) VALUES (:ID, :D, :H, :M)"));
    // 30 December 1899 is day zero of OLE dates, so it must come back as a real date and not be
    // taken for an empty one. The time carries 123 ms to show that fractions of a second are kept.
    ins->setParams({{QStringLiteral("ID"), 1},
                    {QStringLiteral("D"), QDate(1899, 12, 30)},
                    {QStringLiteral("H"), QTime(23, 59, 58, 123)},
                    {QStringLiteral("M"), QDateTime(QDate(2025, 1, 31), QTime(10, 15, 0))}});
    ins->execute();
    // Only ID is set for the second row. Clearing first drops the date, time and timestamp of row
    // 1, which would otherwise be written again; unset parameters go in as null.
    ins->clearParams();
    ins->setParam(QStringLiteral("ID"), 2);
    ins->execute(); // all the others null
    ins->setParams({{QStringLiteral("ID"), 3}, {QStringLiteral("D"), QStringLiteral("31.12.2025")}});
    ins->execute(); // a text the engine reads as a date
    const ResultSet rs = conn().query(QStringLiteral("SELECT DATA, HORA, MOMENTO FROM T ORDER BY ID"));
    EXPECT_EQ(rs.rows[0][0].toDate(), QDate(1899, 12, 30));
    EXPECT_EQ(rs.rows[0][1].toTime(), QTime(23, 59, 58, 123));
    EXPECT_EQ(rs.rows[0][2].toDateTime(), orb::wallClock(QDate(2025, 1, 31), QTime(10, 15, 0)));
    // As text, a date comes out day first, whatever form it was written in.
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("30/12/1899"));
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(rs.rows[1][size_t(c)].isNull());
    EXPECT_EQ(rs.rows[2][0].toDate(), QDate(2025, 12, 31));
}

TEST_P(ConnectionTest, GapMidnightsTravelAsWallClockValues)
{
    // Commitment and payment dates at midnight of the days Brazil's clocks
    // jumped forward: written, read and compared in the database as they are.
    for (const char *zone : {"America/Sao_Paulo", "UTC"}) {
        // A named object lasts until the end of the pass, so writing, comparing and reading all
        // happen under the same zone. UTC has these midnights and São Paulo does not, yet both
        // passes must give equal results.
        const orb::test::ScopedTimeZone tz(zone);
        // The second pass numbers its rows from 1 again and would hit the primary key if those of
        // the first were still there.
        conn().execute(QStringLiteral("DELETE FROM T"));
        auto ins = conn().prepare(QStringLiteral("INSERT INTO T (ID, DATA, MOMENTO) VALUES (:ID, :D, :M)"));
        int id = 0;
        for (const auto &g : orb::test::kSaoPauloGapDays) {
            const QDate day(g.year, g.month, g.day);
            // Written from a plain local-time QDateTime but searched for below with
            // orb::wallClock; both have to bind the same midnight, or the WHERE finds no row.
            ins->setParams({{QStringLiteral("ID"), ++id},
                            {QStringLiteral("D"), day},
                            {QStringLiteral("M"), QDateTime(day, QTime(0, 0))}});
            ins->execute();
        }
        // Restarted so that the second loop, going through the days in the same order, pairs each
        // day with the row it was written to.
        id = 0;
        for (const auto &g : orb::test::kSaoPauloGapDays) {
            const QDate day(g.year, g.month, g.day);
            // The comparison happens inside the engine, and the two casts give views of the stored
            // value that do not depend on how the client reads MOMENTO: the engine's own text for
            // it, and a timestamp made from the date alone.
            const ResultSet rs = conn().query(
                QStringLiteral("SELECT DATA, MOMENTO, CAST(MOMENTO AS VARCHAR(30)), CAST(DATA AS TIMESTAMP) FROM T"
                               " WHERE ID = :ID AND MOMENTO = :M AND DATA = :D"),
                {{QStringLiteral("ID"), ++id}, {QStringLiteral("M"), orb::wallClock(day)}, {QStringLiteral("D"), day}});
            ASSERT_EQ(rs.rows.size(), 1u) << zone << " " << day.toString().toStdString();
            EXPECT_EQ(rs.rows[0][0].toDate(), day);
            EXPECT_EQ(rs.rows[0][1].toDateTime(), orb::wallClock(day));
            // The engine writes a timestamp with four fractional digits. A value moved by an hour
            // would show 01:00 here, or 23:00 on the day before.
            EXPECT_EQ(rs.rows[0][2].toString(),
                      day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.0000"));
            EXPECT_EQ(rs.rows[0][3].toDateTime(), orb::wallClock(day));
        }
    }
}

TEST_P(ConnectionTest, DuplicatedColumnNamesStayApart)
{
    conn().execute(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'a')"));
    // Two columns share the alias ANO_DOC with different values. Cells are kept by position, so
    // 2024 and 2025 both survive; a row keyed by name would hold only one of them.
    const ResultSet rs = conn().query(QStringLiteral("SELECT 2024 AS ANO_DOC, T.NOME, 2025 AS ANO_DOC, T.ID FROM T"));
    ASSERT_EQ(rs.columns.size(), 4u);
    EXPECT_EQ(rs.columns[0].alias, QStringLiteral("ANO_DOC"));
    EXPECT_EQ(rs.columns[2].alias, QStringLiteral("ANO_DOC"));
    EXPECT_EQ(rs.rows[0][0].toInt(), 2024);
    EXPECT_EQ(rs.rows[0][2].toInt(), 2025);
    // Columns taken from a table also carry their origin: the relation name, the declared length,
    // and for ID the NOT NULL of its definition.
    EXPECT_EQ(rs.columns[1].relation, QStringLiteral("T"));
    EXPECT_EQ(rs.columns[1].charLength, 60u);
    EXPECT_EQ(rs.columns[3].nullable, false);
}

TEST_P(ConnectionTest, NamedParametersRepeatAndQuotesAreLeftAlone)
{
    // The quoted :ID is plain text and must be stored as it stands. The two real ones take the
    // same value into columns of different types, 5 as an integer and "5" padded with blanks in
    // COD.
    conn().execute(QStringLiteral("INSERT INTO T (ID, NOME, COD) VALUES (:ID, ':ID não é parâmetro', :ID)"),
                   {{QStringLiteral("ID"), 5}});
    auto s =
        conn().prepare(QStringLiteral("SELECT NOME, COD FROM T WHERE ID = :id -- :nada\n AND ID >= :ID /* :outro */"));
    // :id and :ID count as one parameter, reported once and in upper case although the lower-case
    // form comes first in the text.
    EXPECT_EQ(s->paramNames(), QStringList{QStringLiteral("ID")});
    s->setParam(QStringLiteral("ID"), 5);
    Cursor c = s->open();
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(QStringLiteral("NOME")).toString(), QStringLiteral(":ID não é parâmetro"));
    EXPECT_EQ(c.value(1).toString().trimmed(), QStringLiteral("5"));
    EXPECT_FALSE(c.next());
    // Setting a name the statement does not have throws, whereas paramIndex() answers -1 for it.
    EXPECT_THROW(s->setParam(QStringLiteral("NADA"), 1), FbError);
}

TEST_P(ConnectionTest, ErrorKinds)
{
    conn().execute(QStringLiteral("CREATE TABLE M (ID INTEGER NOT NULL PRIMARY KEY)"));
    // M has to exist before F can reference it. It stays empty, so the M_ID of 99 used below has
    // no parent row.
    conn().execute(QStringLiteral("CREATE TABLE F (ID INTEGER, M_ID INTEGER REFERENCES M (ID))"));
    conn().execute(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    // Pairs a failing statement with the kind it must be reported as. The first case fails only
    // because row 1 was inserted just above.
    struct Case {
        const char *sql;
        FbError::Kind kind;
    } cases[] = {
        {"INSERT INTO T (ID) VALUES (1)", FbError::Kind::DuplicateKey},
        {"INSERT INTO F (ID, M_ID) VALUES (1, 99)", FbError::Kind::ForeignKey},
        {"SELECT * FROM NAO_EXISTE", FbError::Kind::MissingObject},
        {"SELECT NAO_EXISTE FROM T", FbError::Kind::MissingObject},
        {"EXECUTE PROCEDURE NAO_EXISTE", FbError::Kind::MissingObject},
    };
    for (const Case &c : cases) {
        try {
            conn().execute(QString::fromUtf8(c.sql));
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << c.sql << ": no error";
        } catch (const FbError &e) {
            EXPECT_EQ(e.kind(), c.kind) << c.sql << ": " << e.message().toStdString();
            // The engine's own codes must come along with the kind; Firebird error SQLCODEs are
            // negative.
            EXPECT_NE(e.gdscode(), 0) << c.sql;
            EXPECT_LT(e.sqlcode(), 0) << c.sql;
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // The connection is still usable after the errors.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
}

TEST_P(ConnectionTest, LockConflictBetweenTwoConnections)
{
    conn().execute(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'a')"));
    Connection other(db->params());
    other.connect();
    // Read before the thread starts, because from then until the join the waiter is using this
    // connection.
    const auto otherId = other.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toInt64();
    conn().startTransaction();
    // The transaction stays open after this update, so row 1 is locked until the commit further
    // down.
    conn().execute(QStringLiteral("UPDATE T SET NOME = 'b' WHERE ID = 1"));
    // The other transaction waits for ours and fails once ours commits.
    std::optional<FbError::Kind> kind;
    // The error is caught inside the thread, since an exception leaving a thread function ends the
    // process. It reaches the test through kind, which is read only after the join.
    std::thread waiter([&] {
        try {
            other.execute(QStringLiteral("UPDATE T SET NOME = 'c' WHERE ID = 1"));
        } catch (const FbError &e) {
            kind = e.kind();
        }
    });
    // Commit only once the other statement is really waiting on our lock.
    Connection monitor(db->params());
    // A third connection is needed: ours is inside its transaction and the other is blocked.
    // Firebird freezes the MON$ tables within a transaction, so each poll runs in one of its own
    // to see the current state.
    monitor.connect();
    // Polls every 50 ms, at most 100 times, so about five seconds. If the statement is not seen
    // running by then, the commit happens anyway and the checks below decide.
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (monitor
                .scalar(QStringLiteral(
                            "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = :A AND MON$STATE = 1"),
                        {{QStringLiteral("A"), otherId}})
                .toInt()
            > 0)
            break;
    }
    // Has to come before the join: the waiter is blocked on our lock, and joining first would
    // leave each side waiting for the other.
    conn().commit();
    waiter.join();
    ASSERT_TRUE(kind.has_value()) << "no conflict";
    EXPECT_EQ(*kind, FbError::Kind::LockConflict);
    // The update that lost has changed nothing, so the value we committed stands.
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT NOME FROM T WHERE ID = 1")).toString(), QStringLiteral("b"));
}

TEST_P(ConnectionTest, TransactionsCommitRollbackAndDisconnectCommits)
{
    conn().startTransaction();
    conn().execute(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    conn().execute(QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
    // Both inserts are in one explicit transaction, so a single rollback takes both rows away.
    EXPECT_TRUE(conn().inTransaction());
    conn().rollback();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);

    conn().startTransaction();
    conn().execute(QStringLiteral("INSERT INTO T (ID) VALUES (3)"));
    conn().disconnect(); // commits
    EXPECT_FALSE(conn().isConnected());
    // The same object connects again after a disconnect, and row 3 is there although commit() was
    // not called.
    conn().connect();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = 3")).toInt(), 1);

    // Outside an explicit transaction each statement commits by itself.
    conn().execute(QStringLiteral("INSERT INTO T (ID) VALUES (4)"));
    // A separate connection sees only committed rows, so finding row 4 from here shows the commit,
    // which a count on the writing connection could not.
    Connection other(db->params());
    other.connect();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = 4")).toInt(), 1);
}

TEST_P(ConnectionTest, PreparedOnceRunManyTimes)
{
    const QString sql = QStringLiteral("INSERT INTO T (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
    // One explicit transaction covers all 10000 inserts; without it each execute() would commit on
    // its own.
    conn().startTransaction();
    auto s = conn().prepare(sql);
    // The same SQL text gives back the same statement object while it is held, so parameter values
    // set through one handle are also those of the other.
    EXPECT_EQ(conn().prepare(sql).get(), s.get()); // from the cache
    // Looked up once so that the loop can set these two by index; VALOR is set by name on each
    // round, so both ways are used on one statement.
    const int id = s->paramIndex(QStringLiteral("id")), nome = s->paramIndex(QStringLiteral("NOME"));
    EXPECT_EQ(s->paramIndex(QStringLiteral("NADA")), -1);
    for (int i = 0; i < 10000; ++i) {
        s->setParam(id, i);
        s->setParam(nome, QStringLiteral("Nome %1").arg(i));
        s->setParam(QStringLiteral("VALOR"), Decimal(i, 2));
        s->execute();
    }
    conn().commit();
    const ResultSet rs = conn().query(QStringLiteral("SELECT COUNT(*), SUM(VALOR), MAX(NOME) FROM T"));
    EXPECT_EQ(rs.rows[0][0].toInt(), 10000);
    // The amounts are 0.00 to 99.99 in steps of one hundredth: 9999 * 10000 / 2 = 49995000
    // hundredths, or 499950.00.
    EXPECT_EQ(rs.rows[0][1].toDecimal(), Decimal(std::int64_t(9999) * 10000 / 2, 2));
    // MAX compares text character by character, and "Nome 9999" is the greatest that way too,
    // ahead of its own prefix "Nome 999".
    EXPECT_EQ(rs.rows[0][2].toString(), QStringLiteral("Nome 9999"));
}

TEST_P(ConnectionTest, ProceduresGeneratorsDdlAndSystemTables)
{
    // SET TERM is a script directive and not SQL for the engine, so executeScript has to act on it
    // itself. With ^ as terminator, the semicolons in the procedure bodies, including the one in
    // the comment, do not split the statement.
    conn().executeScript(QStringLiteral(R"(
        CREATE GENERATOR GEN_T;
        SET TERM ^ ;
        CREATE PROCEDURE DOBRO (X INTEGER) RETURNS (Y INTEGER) AS
        BEGIN
          Y = :X * 2; -- a comment; with a semicolon
          SUSPEND;
        END^
        CREATE PROCEDURE LISTA (N INTEGER) RETURNS (I INTEGER) AS
        BEGIN
          I = 1;
          WHILE (I <= N) DO BEGIN SUSPEND; I = I + 1; END
        END^
        SET TERM ; ^
        COMMIT;
    )"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT GEN_ID(GEN_T, 1) FROM RDB$DATABASE")).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT GEN_ID(GEN_T, 1) FROM RDB$DATABASE")).toInt(), 2);
    // EXECUTE PROCEDURE gives its result as one output row, read after execute() without a cursor:
    // 21 doubled is 42.
    auto exec = conn().prepare(QStringLiteral("EXECUTE PROCEDURE DOBRO(:X)"));
    exec->setParam(QStringLiteral("X"), 21);
    exec->execute();
    ASSERT_EQ(exec->outputRow().size(), 1u);
    EXPECT_EQ(exec->outputRow()[0].toInt(), 42);
    // Selecting from a procedure gives one row for each SUSPEND, so LISTA(5) counts from 1 to 5.
    EXPECT_EQ(conn().query(QStringLiteral("SELECT I FROM LISTA(5)")).rows.size(), 5u);

    conn().execute(QStringLiteral("ALTER TABLE T ADD NOVO VARCHAR(10)"));
    // The new column can be named right away because the ALTER before it was committed by itself.
    conn().execute(QStringLiteral("UPDATE T SET NOVO = 'x'"));
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral(
                "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'T' AND RDB$FIELD_NAME = 'NOVO'"))
            .toInt(),
        1);
    EXPECT_GE(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS")).toInt(), 1);
    // Ties both modes to a Firebird 3 engine; running the tests on another major version fails
    // here.
    EXPECT_TRUE(conn().serverVersion().startsWith(QStringLiteral("3.")));
}

TEST_P(ConnectionTest, CursorsEndWithTheirTransaction)
{
    for (int i = 0; i < 3; ++i)
        conn().execute(QStringLiteral("INSERT INTO T (ID) VALUES (:I)"), {{QStringLiteral("I"), i}});
    conn().startTransaction();
    Cursor c = conn().open(QStringLiteral("SELECT ID FROM T"));
    // Only one of the three rows is fetched, so the false from next() after the commit comes from
    // the closed cursor and not from reaching the end.
    ASSERT_TRUE(c.next());
    EXPECT_TRUE(c.isOpen());
    conn().commit();
    EXPECT_FALSE(c.isOpen());
    EXPECT_FALSE(c.next()); // closed with the transaction, not a crash
    // Two cursors of the same text at once.
    Cursor a = conn().open(QStringLiteral("SELECT ID FROM T ORDER BY ID"));
    // Although prepared statements are cached by their text, each cursor needs its own position: a
    // stands on the first row, ID 0, while b has moved on to the second, ID 1.
    Cursor b = conn().open(QStringLiteral("SELECT ID FROM T ORDER BY ID"));
    ASSERT_TRUE(a.next());
    ASSERT_TRUE(b.next());
    ASSERT_TRUE(b.next());
    EXPECT_EQ(a.value(0).toInt(), 0);
    EXPECT_EQ(b.value(0).toInt(), 1);
}

// Runs each test of the fixture once per Mode and names the run after it, so the results show
// which engine failed and a filter can pick one.
INSTANTIATE_TEST_SUITE_P(Engine, ConnectionTest, ::testing::Values(Mode::Embedded, Mode::Server),
                         [](const auto &info) { return info.param == Mode::Embedded ? "Embedded" : "Server"; });

// ---------------------------------------------------------------------------

TEST(ConnectionErrors, MissingDatabaseFile)
{
    ConnectParams p;
    p.database = QStringLiteral("/nao/existe/NUVE2025.FDB");
    Connection c(p);
    try {
        c.connect();
        FAIL() << "connected";
    } catch (const FbError &e) {
        EXPECT_EQ(e.kind(), FbError::Kind::MissingDatabase) << e.message().toStdString();
    }
    // A failed connect() leaves the object unconnected, not half open.
    EXPECT_FALSE(c.isConnected());
}

TEST(ConnectionErrors, StatementOnAClosedConnection)
{
    // Built without parameters and not connected, so execute() has to report an FbError instead of
    // using a missing handle.
    Connection c;
    EXPECT_THROW(c.execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE")), FbError);
}

TEST(ConnectionErrors, ClientLibraryMissingIsAClearError)
{
    // In this style the child starts the test program afresh and runs only this test, so a client
    // library loaded by earlier tests is not present there. The environment changes below stay in
    // the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qputenv("ORB_FBCLIENT", "/nao/existe/libfbclient.so");
            qputenv("LD_LIBRARY_PATH", "/nao/existe");
            try {
                // Loading the library and failing with ClientMissing both exit with 3, the
                // expected code. An FbError of another kind exits with 4 and fails the test.
                loadClientLibrary();
            } catch (const FbError &e) {
                // The fallback name may still find the system library; either way no crash.
                std::exit(e.kind() == FbError::Kind::ClientMissing ? 3 : 4);
            }
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(ConnectionServer, WrongLoginAndLostConnection)
{
    const TestServer server = TestServer::fromEnvironment();
    // Needs a server: the embedded engine checks no password.
    if (!server.available())
        GTEST_SKIP() << "Firebird server not available";
    TestDatabase db(server);
    // A copy with nothing but the password changed, so the refusal can only come from the login.
    ConnectParams bad = db.params();
    bad.password = QStringLiteral("senha-errada");
    Connection wrong(bad);
    try {
        wrong.connect();
        FAIL() << "connected with a wrong password";
    } catch (const FbError &e) {
        EXPECT_EQ(e.kind(), FbError::Kind::LoginFailed) << e.message().toStdString();
    }

    Connection &victim = db.conn();
    // Asked for while the attachment is alive, since the other connection needs this number to cut
    // it.
    const auto id = victim.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toInt64();
    Connection killer(db.params());
    killer.connect();
    // Deleting its row from MON$ATTACHMENTS is Firebird's way of ending another attachment.
    killer.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"),
                   {{QStringLiteral("ID"), id}});
    try {
        victim.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        FAIL() << "statement ran on a cut attachment";
    } catch (const FbError &e) {
        EXPECT_EQ(e.kind(), FbError::Kind::ConnectionLost) << e.message().toStdString();
    }
    // The loss is remembered after the failed statement, and ping() answers false instead of
    // throwing.
    EXPECT_TRUE(victim.isLost());
    EXPECT_FALSE(victim.ping());
    // Disconnecting must work on a lost connection too; it clears the dead attachment so that the
    // same object can connect again.
    victim.disconnect();
    victim.connect();
    EXPECT_EQ(victim.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
}
