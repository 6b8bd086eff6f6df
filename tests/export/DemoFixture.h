#pragma once
// The demo municipality, small, made once per test program in a folder of
// its own: the year's, the previous year's and the chart-of-accounts
// databases and the court's parameter files, as a local installation.

#include "DatabaseMaker.h"
#include "DemoData.h"

#include <QTemporaryDir>
#include <memory>

namespace orb::exporta::test {

struct DemoPequena {
    explicit DemoPequena(int linhas = 300)
    {
        lay.root = dir.path();
        lay.year = 2025;
        const QString ddl = QStringLiteral(ORB_DB_DIR);
        ano = dbtool::createDatabase(lay.yearDatabase(2025), dbtool::schemaScripts(ddl, QStringLiteral("nuve")), true);
        auto anterior =
            dbtool::createDatabase(lay.yearDatabase(2024), dbtool::schemaScripts(ddl, QStringLiteral("nuve")), true);
        plano = dbtool::createDatabase(lay.chartDatabase(), dbtool::schemaScripts(ddl, QStringLiteral("pcasp")), true);
        demo::DemoOptions o;
        o.linesPerMonth = linhas;
        o.courtTablesFolder = lay.tablesFolder();
        demo::generateDemo(*ano, anterior.get(), *plano, o);
    }
    QString tabelas() const { return lay.tablesFolder() + QStringLiteral("/"); }

    QTemporaryDir dir;
    dbtool::Layout lay;
    std::unique_ptr<db::Connection> ano, plano;
};

} // namespace orb::exporta::test
