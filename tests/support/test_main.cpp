#include "platform/db/ClientScope.h"
#include "platform/widgets/ReportPreview.h"

#include <QApplication>
#include <QSet>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

long semFiltro = 0;

// The counts go to the log at the end, for whoever sums the suite's.
class ContagemClientes : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        const auto c = orb::db::clientScopeCounts();
        std::fprintf(stderr,
                     "clientes: %ld instruções lidas, %ld em tabelas de cliente, %ld marcadas entre clientes, %ld sem "
                     "filtro de cliente\n",
                     c.checked, c.clientTables, c.crossing, semFiltro);
    }
};

} // namespace

// Forms are tested inside the cases, so every test program owns an application
// object; the platform is offscreen unless the caller chose one.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ContagemClientes);
    // A statement that mixes the clients' rows fails the test that ran it
    // (ORB_SQL_CLIENTES=falha, set by CTest); a program run by hand without
    // it lists each such statement once.
    const bool falha = qgetenv("ORB_SQL_CLIENTES") == "falha";
    orb::db::setClientScopeHandler([falha](const orb::db::ClientScopeReport &r) {
        ++semFiltro;
        if (falha) {
            ADD_FAILURE() << "Instrução sem filtro de cliente em " << (r.tables + r.values).join(u',').toStdString()
                          << ":\n"
                          << r.sql.toStdString();
            return;
        }
        static QSet<QString> vistas;
        if (!vistas.contains(r.sql)) {
            vistas.insert(r.sql);
            std::fprintf(stderr, "clientes: sem filtro em %s: %s\n", qPrintable((r.tables + r.values).join(u',')),
                         qPrintable(r.sql));
        }
    });
    QApplication app(argc, argv);
    // Reports go to the screen and the printer as in the program.
    orb::report::installReportWindows();
    return RUN_ALL_TESTS();
}
