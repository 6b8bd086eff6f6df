#include "platform/db/ClientScope.h"

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// A statement that mixes the clients' rows fails the test that ran it; the
// counts go to the log at the end, for whoever sums the suite's.
class ContagemClientes : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        const auto c = orb::db::clientScopeCounts();
        std::fprintf(stderr, "clientes: %ld instruções lidas, %ld em tabelas de cliente, %ld marcadas entre clientes\n",
                     c.checked, c.clientTables, c.crossing);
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
    orb::db::setClientScopeHandler([](const orb::db::ClientScopeReport &r) {
        ADD_FAILURE() << "Instrução sem filtro de cliente em " << r.tables.join(u',').toStdString() << ":\n"
                      << r.sql.toStdString();
    });
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
