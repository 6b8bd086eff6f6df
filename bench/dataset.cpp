// The in-memory dataset against the Firebird layer's plain fetch: load rows
// of 10 columns through the provider, index on two fields, Locate by key,
// save and load as an XML data packet; times and memory.
// Usage: bench_dataset [rows]   (default 200,000)

#include "platform/dataset/DataSetProvider.h"
#include "platform/db/Connection.h"

#include "Medidas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

using namespace orb;
using namespace orb::ds;

namespace {

using orb::bench::ms;
using orb::bench::statusKb;

// Both cursor passes and the provider's query in measure() use this one text, so the reference and
// the dataset load cover the same rows and columns. There is no ORDER BY, and nothing in the
// measurements depends on the order.
const QString kSql = QStringLiteral("SELECT ID, EMPRESA, ANO, MES, VALOR, SALDO, NOME, HIST, DATA, CONTA FROM B");

// Every value follows from the row number, so the ids run from 0 to rows - 1 without gaps and
// measure() can rebuild a key from the id alone. Row 1234, for example, gets MES 11 (1 + 1234 %
// 12) and CONTA 234 (1234 % 500).
void fill(db::Connection &c, int rows)
{
    c.execute(QStringLiteral("CREATE TABLE B (ID INTEGER NOT NULL PRIMARY KEY, EMPRESA INTEGER, ANO INTEGER,"
                             " MES INTEGER, VALOR NUMERIC(15,2), SALDO NUMERIC(15,2), NOME VARCHAR(60),"
                             " HIST VARCHAR(60), DATA DATE, CONTA INTEGER)"));
    auto s = c.prepare(QStringLiteral(
        "INSERT INTO B VALUES (:ID, :EMPRESA, :ANO, :MES, :VALOR, :SALDO, :NOME, :HIST, :DATA, :CONTA)"));
    // All inserts share one transaction and one prepared statement, so neither a commit nor a
    // parse is paid for each row.
    c.startTransaction();
    for (int i = 0; i < rows; ++i) {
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
    c.commit();
}

// Units differ by field: locateUs is microseconds for a single lookup, the other times are
// milliseconds for the whole step; rssGrowthKb is KiB, the other sizes are bytes.
struct Run {
    double fetchMs, loadMs, indexMs, locateUs, saveMs, readMs;
    std::size_t rawBytes, datasetBytes, packetBytes;
    long rssGrowthKb;
};

// Needs a table made by fill() with the same row count, because the lookups draw ids below `rows`
// and expect each to exist. The steps build on each other: the load feeds the index, the index the
// lookups, and the saved packet the final read.
Run measure(db::Connection &c, int rows, int locates)
{
    // Zeroed at the start because rawBytes is summed up value by value.
    Run r{};
    QElapsedTimer t;
    // Reference: the plain fetch of the same rows, values decoded.
    t.start();
    std::size_t nonNull = 0;
    {
        // The block ends the cursor's life before the clock is read, so closing it counts as part
        // of the fetch.
        db::Cursor cur = c.open(kSql);
        while (cur.next())
            for (const Value &v : cur.row())
                nonNull += !v.isNull();
    }
    r.fetchMs = ms(t);
    if (nonNull == 0)
        std::fprintf(stderr, "no values\n");
    {
        // A second, untimed pass, so that sizing the values and converting text to UTF-8 stays out
        // of fetchMs.
        db::Cursor cur = c.open(kSql);
        while (cur.next()) {
            for (const Value &v : cur.row()) {
                // Nominal sizes without any overhead. In row 0 the five integers take 20 bytes,
                // the two amounts 16 and the date 4; the texts add 23 and 16, as accented letters
                // take two bytes in UTF-8, which makes 79.
                switch (v.type()) {
                case Value::Type::Int: r.rawBytes += 4; break;
                case Value::Type::Decimal:
                case Value::Type::DateTime: r.rawBytes += 8; break;
                case Value::Type::Date: r.rawBytes += 4; break;
                case Value::Type::Text: r.rawBytes += std::size_t(v.get<QString>()->toUtf8().size()); break;
                default: r.rawBytes += 8; break;
                }
            }
        }
    }

    Query q;
    q.setConnection(&c);
    q.setSQL(kSql);
    DataSetProvider dsp;
    dsp.setDataSet(&q);
    ClientDataSet cds(QStringLiteral("cdsBench"));
    cds.setProvider(&dsp);
    // Read just before the open, so the growth leaves out the two cursor passes. Memory they freed
    // may be reused by the load, which makes the growth smaller than the dataset itself.
    const long rssBefore = statusKb("VmRSS:");
    t.restart();
    cds.open();
    r.loadMs = ms(t);
    r.rssGrowthKb = statusKb("VmRSS:") - rssBefore;
    if (cds.recordCount() != rows)
        std::fprintf(stderr, "loaded %d rows of %d\n", cds.recordCount(), rows);

    t.restart();
    cds.setIndexFieldNames(QStringLiteral("CONTA;ID"));
    r.indexMs = ms(t);
    // Taken once the index exists, so the figure covers rows and index together.
    r.datasetBytes = cds.memoryUsed();

    // The fixed seed gives the same sequence of ids on every run with the same row count.
    QRandomGenerator rnd(42);
    int found = 0;
    t.restart();
    for (int i = 0; i < locates; ++i) {
        // The key is rebuilt by fill()'s rule: id 1234 is looked up as CONTA 234, ID 1234. Each
        // lookup must therefore hit, and `found` has to equal `locates`.
        const int id = int(rnd.bounded(rows));
        found += cds.locate(QStringLiteral("CONTA;ID"), {Value(id % 500), Value(id)});
    }
    r.locateUs = ms(t) * 1000.0 / locates;
    if (found != locates)
        std::fprintf(stderr, "found %d of %d\n", found, locates);

    t.restart();
    const QByteArray xml = cds.saveToXml();
    r.saveMs = ms(t);
    r.packetBytes = std::size_t(xml.size());
    // A fresh dataset without a provider, so the time is that of reading the packet alone.
    ClientDataSet back;
    t.restart();
    back.loadFromXml(xml);
    r.readMs = ms(t);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int locates = 100000;
    // Declared before the connections, so it is destroyed after them and the folder is removed
    // once they are gone.
    QTemporaryDir dir;
    db::ConnectParams p;
    p.database = dir.filePath(QStringLiteral("BENCH.FDB"));
    db::Connection c(p);
    c.createDatabase();
    fill(c, rows);

    // A tenth of the rows first: a Locate on the index must cost the same.
    db::ConnectParams p2;
    p2.database = dir.filePath(QStringLiteral("SMALL.FDB"));
    db::Connection small(p2);
    small.createDatabase();
    fill(small, rows / 10);
    // With the default size this has 20,000 rows, 40 for each CONTA, against 200,000 and 400 in
    // the large table. A lookup that scanned rows would show up as a much higher time in the
    // second run.
    const Run s = measure(small, rows / 10, locates);
    const Run r = measure(c, rows, locates);

    std::printf("rows %d, 10 columns\n", rows);
    std::printf("plain fetch (reference)      %8.0f ms\n", r.fetchMs);
    std::printf("load into dataset (provider) %8.0f ms  (%.2fx the plain fetch)\n", r.loadMs, r.loadMs / r.fetchMs);
    std::printf("index on CONTA;ID            %8.0f ms\n", r.indexMs);
    std::printf("Locate by key, %d times     %8.2f us each (%d rows: %.2f us)\n", locates, r.locateUs, rows / 10,
                s.locateUs);
    std::printf("save as data packet          %8.0f ms  (%.1f MB)\n", r.saveMs, double(r.packetBytes) / 1e6);
    std::printf("load data packet             %8.0f ms\n", r.readMs);
    std::printf("raw size of the rows         %8.1f MB\n", double(r.rawBytes) / 1e6);
    std::printf("dataset memory (rows+index)  %8.1f MB  (%.2fx raw)\n", double(r.datasetBytes) / 1e6,
                double(r.datasetBytes) / double(r.rawBytes));
    // The growth is in KiB and the raw size in bytes, hence the factor 1024 before dividing.
    std::printf("resident growth on load      %8.1f MB  (%.2fx raw)\n", double(r.rssGrowthKb) / 1024.0,
                double(r.rssGrowthKb) * 1024.0 / double(r.rawBytes));
    // The peak of the whole process, with the filling of both databases and both measurements in
    // it, as it is not reset in between.
    std::printf("peak resident                %8.1f MB\n", double(statusKb("VmHWM:")) / 1024.0);
    std::printf("ratio: %.2f\n", r.loadMs / r.fetchMs);
    return 0;
}
