#pragma once
// What the execution annexes share to read the accounting database: the rows
// of a statement as a report pipeline and a single total. Their conditions
// are CondicoesSQL and their parameters the annex frame's ParametrosAnexo.

#include "platform/db/Connection.h"
#include "platform/report/ReportPipeline.h"
#include "registers/CondicoesSQL.h"
#include "reports/ModuloAnexo.h"

#include <QString>

namespace orb::anexos {

// Every row of the statement, with the select list's names as fields.
orb::report::MemoryPipeline Linhas(orb::db::Connection &conexao, const QString &sql,
                                   const orb::db::Params &params = {});
// One value (a total), 0 when the statement gives no row or a null.
orb::Decimal Total(orb::db::Connection &conexao, const QString &sql, const orb::db::Params &params = {});

} // namespace orb::anexos
