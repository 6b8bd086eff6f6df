#pragma once
// The demo municipality for a benchmark, in a folder of its own: the year's
// and the chart-of-accounts databases (the previous year's only while the
// demo is made) and the court's parameter files; and the plain read every
// export is compared with.

#include "DatabaseMaker.h"
#include "DemoData.h"
#include "platform/db/Connection.h"

#include "Medidas.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

namespace orb::bench {

struct DemoBench {
    explicit DemoBench(int linhasMes)
    {
        lay.root = dir.path();
        lay.year = 2025;
        const QString ddl = QStringLiteral(ORB_DB_DIR);
        ano = dbtool::createDatabase(lay.yearDatabase(2025), dbtool::schemaScripts(ddl, QStringLiteral("nuve")), true);
        auto anterior =
            dbtool::createDatabase(lay.yearDatabase(2024), dbtool::schemaScripts(ddl, QStringLiteral("nuve")), true);
        plano = dbtool::createDatabase(lay.chartDatabase(), dbtool::schemaScripts(ddl, QStringLiteral("pcasp")), true);
        demo::DemoOptions o;
        o.linesPerMonth = linhasMes;
        o.courtTablesFolder = lay.tablesFolder();
        demo::generateDemo(*ano, anterior.get(), *plano, o);
    }

    // March's journal rows with their chart join, read once into memory:
    // the time and the number of rows.
    std::pair<double, long> leituraSimples() const
    {
        QElapsedTimer t;
        t.start();
        const db::ResultSet r = ano->query(
            QStringLiteral("SELECT C.*, P.ESPECIFIC, P.IDENTIFICADOR_SUP_FINAN FROM CONDIA_ORB C "
                           "INNER JOIN CONPLA_ORB P ON P.BALCO = C.BALCO WHERE C.DATAE BETWEEN :INI AND :FIM"),
            {{QStringLiteral("INI"), Value(QDate(2025, 3, 1))}, {QStringLiteral("FIM"), Value(QDate(2025, 3, 31))}});
        return {ms(t), long(r.rows.size())};
    }

    QTemporaryDir dir;
    dbtool::Layout lay;
    std::unique_ptr<db::Connection> ano, plano;
};

} // namespace orb::bench
