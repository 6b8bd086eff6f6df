#pragma once
// The demo municipality of the export tests, for a benchmark, and the plain
// read every export is compared with.

#include "DemoFixture.h"

#include "Medidas.h"

#include <QDate>
#include <utility>

namespace orb::bench {

using DemoBench = exporta::test::DemoPequena;

// March's journal rows of the year with their chart join, read once into
// memory: the time and the number of rows.
inline std::pair<double, long> leituraSimples(db::Connection &ano, int exercicio = 2025)
{
    QElapsedTimer t;
    t.start();
    const db::ResultSet r = ano.query(
        QStringLiteral("SELECT C.*, P.ESPECIFIC, P.IDENTIFICADOR_SUP_FINAN FROM CONDIA_ORB C "
                       "INNER JOIN CONPLA_ORB P ON P.BALCO = C.BALCO WHERE C.DATAE BETWEEN :INI AND :FIM"),
        {{QStringLiteral("INI"), Value(QDate(exercicio, 3, 1))}, {QStringLiteral("FIM"), Value(QDate(exercicio, 3, 31))}});
    return {ms(t), long(r.rows.size())};
}

} // namespace orb::bench
