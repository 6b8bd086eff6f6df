// Fetch and insert speed of the Firebird layer, against isql-fb as reference.
// Usage: bench_fb_fetch [rows]   (default 1,000,000)

#include "Medidas.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace orb;
using namespace orb::db;

// Loads the table through the layer in two batches, then runs one SELECT through a Cursor and
// again through isql-fb. The connection is closed before isql-fb starts, so the two do not hold
// the database open together. The last line printed is the layer's time divided by that of
// isql-fb.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    // Declared before the connection, so it is destroyed after it and removes the folder with the
    // database in it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BENCH.FDB"));
    ConnectParams p;
    p.database = path;
    Connection c(p);
    c.createDatabase();
    c.execute(QStringLiteral("CREATE TABLE B (ID INTEGER NOT NULL, EMPRESA INTEGER, ANO INTEGER, MES INTEGER,"
                             " VALOR NUMERIC(15,2), SALDO NUMERIC(15,2), NOME VARCHAR(60), HIST VARCHAR(60),"
                             " DATA DATE, CONTA INTEGER)"));

    const QString ins =
        QStringLiteral("INSERT INTO B VALUES (:ID, :EMPRESA, :ANO, :MES, :VALOR, :SALDO, :NOME, :HIST, :DATA, :CONTA)");
    // Inserts the IDs from `from` up to but not including `to`, so consecutive calls leave no gap
    // and no duplicate. The statement is prepared once per call and gets new values for each row:
    // i = 100 gives EMPRESA 1, MES 5, DATA 11 April 2025 and CONTA 100.
    auto fill = [&](int from, int to) {
        auto s = c.prepare(ins);
        for (int i = from; i < to; ++i) {
            s->setParams({{QStringLiteral("ID"), i},
                          {QStringLiteral("EMPRESA"), i % 3},
                          {QStringLiteral("ANO"), 2025},
                          {QStringLiteral("MES"), 1 + i % 12},
                          {QStringLiteral("VALOR"), Decimal(i * 7LL, 2)},
                          {QStringLiteral("SALDO"), Decimal(-i * 3LL, 2)},
                          {QStringLiteral("NOME"), QStringLiteral("Fornecedor de número %1").arg(i)},
                          {QStringLiteral("HIST"), QStringLiteral("Empenho ação %1").arg(i % 1000)},
                          {QStringLiteral("DATA"), QDate(2025, 1, 1).addDays(i % 365)},
                          {QStringLiteral("CONTA"), i % 500}});
            s->execute();
        }
    };

    QElapsedTimer t;
    c.startTransaction();
    t.start();
    // At most 100,000 rows are timed. With the default 1,000,000, the other 900,000 go in later,
    // untimed; with 50,000 the second call has an empty range.
    const int first = std::min(rows, 100000);
    fill(0, first);
    c.commit();
    const double insertMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("insert %d rows, one prepared statement, one transaction: %.0f ms (%.0f rows/s)\n", first, insertMs,
                first / (insertMs / 1000));
    c.startTransaction();
    fill(first, rows);
    c.commit();

    const QString sql = QStringLiteral("SELECT ID, EMPRESA, ANO, MES, VALOR, SALDO, NOME, HIST, DATA, CONTA FROM B");
    t.restart();
    std::int64_t count = 0, check = 0;
    {
        // The inner block destroys the cursor before the clock is read and before the disconnect.
        // Summing the IDs uses each fetched row and gives a check: rows 0 to 999,999 add up to
        // 499,999,500,000, which needs 64 bits.
        Cursor cur = c.open(sql);
        while (cur.next()) {
            ++count;
            check += cur.value(0).toInt64();
        }
    }
    const double oursMs = double(t.nsecsElapsed()) / 1e6;
    c.disconnect();

    // This time also covers starting the process and opening the database.
    t.restart();
    QProcess isql;
    isql.setStandardOutputFile(QProcess::nullDevice());
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                           QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
    isql.waitForStarted();
    isql.write((sql + QStringLiteral(";\n")).toUtf8());
    // End of input makes isql-fb quit after the query; without it the wait below, which has no
    // time limit, would not return.
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    const double isqlMs = double(t.nsecsElapsed()) / 1e6;

    std::printf("fetch %lld rows x 10 columns into values: %.0f ms (checksum %lld)\n", (long long)count, oursMs,
                (long long)check);
    std::printf("isql-fb, same query, output discarded:      %.0f ms\n", isqlMs);
    std::printf("ours / isql-fb (goal <= 1.0)\n");
    std::printf("peak memory: %.1f MB\n", orb::bench::statusKb("VmHWM:") / 1024.0);
    std::printf("ratio: %.2f\n", oursMs / isqlMs);
    return 0;
}
