// Surrogate keys.

#include "Generator.h"

namespace orb::demo::gen {

// The keys written here were given; the generators go on from them.
void Generator::resyncGenerators(Connection &c)
{
    // The query picks ordinary tables by a naming rule: no system flag, no view definition, and a
    // column called PK_ plus the table's own name. For a table T the loop below then pairs GEN_T
    // with SELECT MAX(PK_T) FROM T. A table whose key column is named otherwise is passed over
    // here and needs a line of its own further down.
    const auto tables = c.query(s("SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R "
                                  "JOIN RDB$RELATION_FIELDS F ON F.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
                                  "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                                  "AND TRIM(F.RDB$FIELD_NAME) = 'PK_' || TRIM(R.RDB$RELATION_NAME)"));
    std::vector<std::pair<QString, QString>> pairs;
    for (const auto &row : tables.rows) {
        const QString t = row[0].toString();
        pairs.emplace_back(s("GEN_") + t, QStringLiteral("SELECT MAX(PK_%1) FROM %1").arg(t));
    }
    // These generators number columns that the PK_ rule above does not reach, so they are paired
    // with their column by hand.
    pairs.emplace_back(s("GEN_CONDIA_ORB_SEQUENCIA"), s("SELECT MAX(SEQUENCIA) FROM CONDIA_ORB"));
    pairs.emplace_back(s("GEN_CONPLA_VIDUDE_ID"), s("SELECT MAX(SEQ_VIDUDE) FROM CONDIA_ORB"));
    pairs.emplace_back(s("GEN_ORBQZ_AGENTEPOLITICO_COD"), s("SELECT MAX(CODIGO) FROM ORBQZ_AGENTEPOLITICO"));
    pairs.emplace_back(s("GEN_ORBQZ_GESTOR_COD"), s("SELECT MAX(CODIGO) FROM ORBQZ_GESTOR"));
    pairs.emplace_back(s("GEN_ORBQZ_ORDENADOR_COD"), s("SELECT MAX(CODIGO) FROM ORBQZ_ORDENADOR"));
    for (const auto &[generator, sql] : pairs) {
        const Value max = c.scalar(sql);
        // MAX over an empty table is null, and then the generator keeps the value it has.
        if (!max.isNull() && max.toInt64() > 0)
            c.execute(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(generator).arg(max.toInt64()));
    }
}

void Generator::refreshIndexStatistics(Connection &c)
{
    // Firebird does not refresh an index's selectivity as rows are inserted, so after a bulk fill
    // the optimizer would plan with outdated figures until they are recomputed.
    const auto indexes =
        c.query(s("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    // The name goes in as a quoted identifier, so a quote inside it has to be doubled.
    for (const auto &row : indexes.rows)
        c.execute(s("SET STATISTICS INDEX \"") + row[0].toString().replace(u'"', s("\"\"")) + u'"');
}

} // namespace orb::demo::gen
