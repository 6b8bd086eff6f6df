// orb-make-databases: creates the databases of a fiscal year from the
// definition scripts, optionally filled with the demo municipality.

#include "DatabaseMaker.h"
#include "DemoData.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

using namespace orb;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Creates NUVE<year>.FDB, NUVE<year-1>.FDB and ORB_PCASP.FDB under the output folder, laid out as a local "
        "installation (ARQ<year>/, ARQ<year-1>/, DUREDE/); with --demo also the court's parameter files of the "
        "year in DUREDE/."));
    p.addHelpOption();
    const QCommandLineOption out(QStringList{QStringLiteral("o"), QStringLiteral("out")},
                                 QStringLiteral("Output folder (the installation's database folder)."),
                                 QStringLiteral("folder"));
    const QCommandLineOption ddl(QStringLiteral("ddl"), QStringLiteral("Folder of the definitions (nuve/, pcasp/)."),
                                 QStringLiteral("folder"), QStringLiteral(ORB_DB_DIR));
    const QCommandLineOption year(QStringLiteral("year"), QStringLiteral("Fiscal year (default 2025)."),
                                  QStringLiteral("yyyy"), QStringLiteral("2025"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Fill the databases with the demo data."));
    const QCommandLineOption lines(QStringLiteral("lines"),
                                   QStringLiteral("Journal lines per month of the demo (default 2000)."),
                                   QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the demo data (default 1)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption client(QStringLiteral("client"),
                                    QStringLiteral("Client number of the demo rows (DB column, default 1)."),
                                    QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Replace databases that exist."));
    p.addOptions({out, ddl, year, demo, lines, seed, client, force});
    p.process(app);
    if (!p.isSet(out)) {
        std::fprintf(stderr, "orb-make-databases: --out is required\n");
        return 2;
    }
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    demo::DemoOptions o;
    o.year = p.value(year).toInt(&ok1);
    o.linesPerMonth = p.value(lines).toInt(&ok2);
    o.seed = p.value(seed).toULongLong(&ok3);
    o.client = p.value(client).toInt(&ok4);
    if (!ok1 || !ok2 || !ok3 || !ok4) {
        std::fprintf(stderr, "orb-make-databases: --year, --lines, --seed and --client take numbers\n");
        return 2;
    }
    try {
        dbtool::Layout layout{QDir(p.value(out)).absolutePath(), o.year};
        o.courtTablesFolder = layout.tablesFolder();
        const QStringList nuve = dbtool::schemaScripts(p.value(ddl), QStringLiteral("nuve"));
        const QStringList pcasp = dbtool::schemaScripts(p.value(ddl), QStringLiteral("pcasp"));
        QElapsedTimer t;
        t.start();
        auto current = dbtool::createDatabase(layout.yearDatabase(o.year), nuve, p.isSet(force));
        auto previous = dbtool::createDatabase(layout.yearDatabase(o.year - 1), nuve, p.isSet(force));
        auto chart = dbtool::createDatabase(layout.chartDatabase(), pcasp, p.isSet(force));
        std::printf("created %s, %s and %s\n", qPrintable(layout.yearDatabase(o.year)),
                    qPrintable(layout.yearDatabase(o.year - 1)), qPrintable(layout.chartDatabase()));
        if (p.isSet(demo)) {
            const demo::DemoSummary s = demo::generateDemo(*current, previous.get(), *chart, o);
            std::printf("demo %d (seed %llu): %d journal entries, %d lines, %d commitments, %d receipts, "
                        "%d suppliers\n",
                        o.year, static_cast<unsigned long long>(o.seed), s.entries, s.lines, s.commitments,
                        s.receipts, s.suppliers);
        }
        current->disconnect();
        previous->disconnect();
        chart->disconnect();
        std::printf("done in %.1f s\n", double(t.elapsed()) / 1000.0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orb-make-databases: %s\n", e.what());
        return 1;
    }
    return 0;
}
