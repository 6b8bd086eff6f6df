// orb-make-databases: creates the databases of a fiscal year from the
// definition scripts, optionally filled with the demo municipality.

#include "DatabaseMaker.h"
#include "DemoData.h"
#include "core/AtualizacaoDefinicoes.h"
#include "platform/db/GravacaoForcada.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

using namespace orb;

namespace {

// The year's database must be there; the previous year's and the chart
// database are brought up to date when they are.
template <class Fail> int upgradeDatabases(const dbtool::Layout &layout, const QString &ddl, Fail fail)
{
    namespace def = orb::definicoes;
    // The code below relies on the order of this list: the year's database at 0, the previous
    // year's at 1, the chart at 2. The index chooses both the definitions and the report an update
    // goes into.
    const QStringList files = layout.databases();
    if (!QFileInfo::exists(files[0]))
        return fail(QStringLiteral("no database to bring up to date: ") + files[0], 2);
    // The session log's rows, as the program writes them: one for the year's
    // and the chart database, one for the previous year's.
    def::RelatoAtualizacoes doAno, doAnterior;
    // What was brought up to date is logged, a later database's failure or not.
    auto registra = [&] {
        // Both reports go to the year's database, the previous year's included, which is why that
        // file must exist before anything starts.
        db::ConnectParams params;
        params.database = files[0];
        def::RegistraAtualizacoes(params, doAno);
        def::RegistraAtualizacoes(params, doAnterior);
        // Printed and logged: told.
        def::ConfirmaAvisos(doAno);
        // Confirmation comes after both writes. If either throws, neither report is confirmed
        // here.
        def::ConfirmaAvisos(doAnterior);
    };
    // Ends a run that failed part of the way. The updates finished before the failure are logged
    // first; if that fails too, it is only printed, so the caller still gets the message and code
    // of the original failure.
    auto falha = [&](const QString &message, int code) {
        try {
            registra();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "orb-make-databases: the session log could not be written: %s\n", e.what());
        }
        return fail(message, code);
    };
    try {
        for (int i = 0; i < files.size(); ++i) {
            // Only the previous year's and the chart database can normally be missing here, as the
            // year's was checked above. A missing one does not make the run fail.
            if (!QFileInfo::exists(files[i])) {
                std::printf("%s: not there, left alone\n", qPrintable(files[i]));
                continue;
            }
            // The two year databases share the nuve definitions; the chart has its own.
            const def::Definicoes d =
                def::Definicoes::daPasta(ddl, i < 2 ? QStringLiteral("nuve") : QStringLiteral("pcasp"));
            db::ConnectParams params;
            params.database = files[i];
            // An earlier update that ended before it was told.
            (i == 1 ? doAnterior : doAno).AdicionaNaoAvisadas(params);
            const def::Resultado r = def::AtualizaBanco(params, d);
            // Only an actual update adds to the report. A database that is current or newer than
            // these definitions is left alone, and the loop goes on to the next file.
            switch (r.situacao) {
            case def::Situacao::EmDia:
                std::printf("%s: up to date (step %d)\n", qPrintable(files[i]), r.passoBanco);
                break;
            case def::Situacao::MaisNovo:
                std::printf("%s: made by later definitions (step %d, these go to step %d), left as it is\n",
                            qPrintable(files[i]), r.passoBanco, r.passoPrograma);
                break;
            case def::Situacao::Atualizado:
                std::printf("%s: brought from step %d to step %d\n", qPrintable(files[i]), r.passoBanco,
                            r.passoPrograma);
                // The list of steps done is printed below its database, and the same result goes
                // to the report that registra writes once the loop is over.
                for (const QString &f : r.feitos)
                    std::printf("  %s\n", qPrintable(f));
                (i == 1 ? doAnterior : doAno).Adiciona(QFileInfo(files[i]).fileName(), r);
                break;
            }
        }
    } catch (const def::AtualizacaoEmAndamento &) {
        // An exception ends the loop, so the files after this one are not tried, while those
        // already updated stay so and are logged by falha. The specific types have to be caught
        // before std::exception, which would otherwise take them with a less useful message.
        return falha(QStringLiteral("another program is bringing the database up to date; try again when it ends"), 1);
    } catch (const def::ErroAtualizacao &e) {
        return falha(QStringLiteral("the update failed and was rolled back, that database unchanged: ") + e.etapa
                         + QStringLiteral(": ") + e.motivo,
                     1);
    } catch (const std::exception &e) {
        return falha(QString::fromUtf8(e.what()), 1);
    }
    // Here the updates went through, yet a log that cannot be written still ends the run with code
    // 1.
    try {
        registra();
    } catch (const std::exception &e) {
        return fail(QStringLiteral("the session log could not be written: ") + QString::fromUtf8(e.what()), 1);
    }
    return 0;
}

// The definitions installed with the tool, or else the source tree's.
QString definitionsFolder()
{
    // The installed path is relative to the executable's folder, not to the working directory, so
    // the tool can be started from anywhere. cleanPath resolves the ".." parts that such a path
    // may have.
    const QString installed =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(ORB_INSTALLED_DB_DIR)));
    return QFileInfo(installed).isDir() ? installed : QStringLiteral(ORB_DB_DIR);
}

} // namespace

int main(int argc, char **argv)
{
    // The application object has to exist before definitionsFolder asks for the executable's
    // folder and before the parser processes the arguments.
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
    // Worked out before the option is declared, because it serves both as the default shown in the
    // help and as the value used when --ddl is absent.
    const QString definitions = definitionsFolder();
    const QCommandLineOption ddl(
        QStringLiteral("ddl"),
        QStringLiteral("Folder of the definitions (nuve/, pcasp/; default %1).").arg(definitions),
        QStringLiteral("folder"), definitions);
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
    const QCommandLineOption clients(QStringLiteral("clients"),
                                     QStringLiteral("Clients of the demo in the same databases, numbered from --client "
                                                    "on; each one after the first is its copy with other amounts and "
                                                    "names (default 1)."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Replace databases that exist."));
    const QCommandLineOption upgrade(QStringLiteral("upgrade"),
                                     QStringLiteral("Bring the databases that exist under the output folder up to the "
                                                    "definitions, changing no row of their data."));
    p.addOptions({out, ddl, year, demo, lines, seed, client, clients, force, upgrade});
    // process ends the program by itself for --help and for unknown options, so the code below
    // sees only arguments that parsed.
    p.process(app);
    // Progress goes to stdout and errors to stderr; stdout is line-buffered
    // so that an error comes after the lines printed before it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Prints the error and hands the code back, so a caller can write return fail(...). Code 2
    // stands for arguments or starting conditions that do not allow the run, 1 for work that
    // failed on the way. upgradeDatabases receives this same function.
    auto fail = [](const QString &message, int code) {
        std::fflush(stdout);
        std::fprintf(stderr, "orb-make-databases: %s\n", qPrintable(message));
        return code;
    };
    if (!p.isSet(out))
        return fail(QStringLiteral("--out is required"), 2);
    // One flag per number, because each conversion overwrites the flag it is given; with a shared
    // one, a good later value would hide a bad earlier one.
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false, ok5 = false;
    demo::DemoOptions o;
    o.year = p.value(year).toInt(&ok1);
    o.linesPerMonth = p.value(lines).toInt(&ok2);
    o.seed = p.value(seed).toULongLong(&ok3);
    o.client = p.value(client).toInt(&ok4);
    const int clientCount = p.value(clients).toInt(&ok5);
    if (!ok1 || !ok2 || !ok3 || !ok4 || !ok5)
        return fail(QStringLiteral("--year, --lines, --seed, --client and --clients take whole numbers"), 2);
    if (clientCount < 1 || clientCount > 20)
        return fail(QStringLiteral("--clients takes 1 to 20 clients"), 2);
    // An upgrade leaves here, before the options of the demo are checked and before the test for
    // existing databases, which are just what it needs. It uses the output folder, the year and
    // the definitions; --force and --demo have no effect on it.
    if (p.isSet(upgrade))
        return upgradeDatabases(dbtool::Layout{QDir(p.value(out)).absolutePath(), o.year}, p.value(ddl), fail);
    // Every argument is checked before anything is made or replaced.
    QStringList nuve, pcasp;
    // Same year and arrangement as the layout used for building below, but rooted in the real
    // output folder.
    const dbtool::Layout target{QDir(p.value(out)).absolutePath(), o.year};
    bool createdRoot = false;
    try {
        demo::checkOptions(o);
        nuve = dbtool::schemaScripts(p.value(ddl), QStringLiteral("nuve"));
        pcasp = dbtool::schemaScripts(p.value(ddl), QStringLiteral("pcasp"));
        // Without --force a single existing database of the three is enough to refuse the run.
        if (!p.isSet(force))
            for (const QString &f : target.databases())
                if (QFileInfo::exists(f))
                    throw std::runtime_error(("the database already exists (--force replaces it): " + f).toStdString());
        // Has to be asked before mkpath, after which the folder exists in either case. The answer
        // decides whether a failed build may remove it again.
        createdRoot = !QDir(target.root).exists();
        if (!QDir().mkpath(target.root))
            throw std::runtime_error(("cannot create the folder " + target.root).toStdString());
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()), 2);
    }
    // The new databases are built beside the old ones and take their place
    // only once the whole build succeeded.
    QTemporaryDir staging(QDir(target.root).filePath(QStringLiteral(".orb-make-databases-XXXXXX")));
    if (!staging.isValid())
        return fail(QStringLiteral("cannot create a working folder in ") + target.root, 1);
    try {
        // This layout is rooted in the working folder, so the paths taken from it lie there until
        // moveInto carries the result to the target.
        const dbtool::Layout layout{staging.path(), o.year};
        // Set before the loop below copies the options, so that every client's copy has it.
        // Without --demo it keeps its default.
        if (p.isSet(demo))
            o.courtTablesFolder = layout.tablesFolder();
        QElapsedTimer t;
        t.start();
        // Both years are created from the same scripts, the chart from its own. The three
        // connections stay open, since the demo fills them through these objects.
        auto current = dbtool::createDatabase(layout.yearDatabase(o.year), nuve, false);
        auto previous = dbtool::createDatabase(layout.yearDatabase(o.year - 1), nuve, false);
        auto chart = dbtool::createDatabase(layout.chartDatabase(), pcasp, false);
        std::printf("created the databases of %d, %d and the chart in %s\n", o.year, o.year - 1,
                    qPrintable(staging.path()));
        // Rows of the later clients that these definitions cannot hold, by
        // key: told once, after the demo.
        QMap<QString, QStringList> leftOut;
        // Without --demo the condition fails at once and the databases stay as the scripts made
        // them. With --client 3 and --clients 2 the rounds run for clients 3 and 4, and
        // sharedDatabases is true just for client 3. The seed is the same in every round.
        for (int k = 0; p.isSet(demo) && k < clientCount; ++k) {
            demo::DemoOptions ok = o;
            ok.client = o.client + k;
            ok.sharedDatabases = k == 0;
            const demo::DemoSummary s = demo::generateDemo(*current, previous.get(), *chart, ok);
            std::printf("demo %d (seed %llu, client %d): %d journal entries, %d lines, %d commitments, %d receipts, "
                        "%d suppliers\n",
                        o.year, static_cast<unsigned long long>(o.seed), ok.client, s.entries, s.lines, s.commitments,
                        s.receipts, s.suppliers);
            // Grouped by column, table and key, so that several clients hitting the same key end
            // up in one message, such as "5 of client 2, 5 of client 3".
            for (const demo::LeftOutRows &l : s.leftOut)
                leftOut[QStringLiteral("%1 of %2 (key %3)").arg(l.column, l.table, l.key)]
                    << QStringLiteral("%1 of client %2").arg(l.rows).arg(ok.client);
        }
        for (auto it = leftOut.cbegin(); it != leftOut.cend(); ++it)
            std::printf("these definitions hold each %s once in a database, not once per client: rows left out, "
                        "%s\n",
                        qPrintable(it.key()), qPrintable(it.value().join(QStringLiteral(", "))));
        // Made and filled without a sync at each commit; used, they keep every
        // commit on disk, so a power cut leaves databases the program opens.
        for (auto *c : {current.get(), previous.get(), chart.get()}) {
            // The connection is closed first, as the setting is made through its parameters and
            // not through the open connection. It also has to be closed before moveInto moves the
            // database file.
            c->disconnect();
            db::DefineGravacaoForcada(c->params(), true);
        }
        // Comes after the last change to the databases, so a failure up to this point leaves those
        // in the output folder as they were, even with --force.
        dbtool::moveInto(layout, target);
        std::printf("placed %s, %s and %s\n", qPrintable(target.yearDatabase(o.year)),
                    qPrintable(target.yearDatabase(o.year - 1)), qPrintable(target.chartDatabase()));
        std::printf("done in %.1f s\n", double(t.elapsed()) / 1000.0);
    } catch (const std::exception &e) {
        // The working folder lies inside the root, so it must go first, or rmdir would find the
        // root not empty. The connection objects were declared inside the try block and are
        // already destroyed here. A root that existed before the run is kept.
        staging.remove();
        if (createdRoot)
            QDir().rmdir(target.root); // only when nothing else is in it
        return fail(QString::fromUtf8(e.what()), 1);
    }
    return 0;
}
