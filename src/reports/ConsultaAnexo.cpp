/*
 * Runs a statement and turns its result into what a report takes: a memory pipeline the rows are
 * moved into, or one decimal.
 */
#include "reports/ConsultaAnexo.h"

#include "platform/base/Decimal.h"

namespace orb::anexos {

orb::report::MemoryPipeline Linhas(orb::db::Connection &conexao, const QString &sql, const orb::db::Params &params)
{
    orb::db::ResultSet r = conexao.query(sql, params);
    QStringList nomes;
    // Names are gathered in column order, the order of each row's values; an alias wins.
    for (const auto &c : r.columns)
        nomes << (c.alias.isEmpty() ? c.name : c.alias);
    orb::report::MemoryPipeline linhas(nomes);
    for (auto &row : r.rows)
        linhas.addRow(std::move(row));
    return linhas;
}

orb::Decimal Total(orb::db::Connection &conexao, const QString &sql, const orb::db::Params &params)
{
    const Value v = conexao.scalar(sql, params);
    return v.isNull() ? orb::Decimal() : v.toDecimal();
}

} // namespace orb::anexos
