/*
 * Joins a query, a provider and a client dataset into one chain, so that opening the dataset reads
 * through the provider from the query; the other constructors only derive names and options for
 * the first one.
 */
#include "platform/dataset/DataSetTrio.h"

namespace orb {

DataSetTrio::DataSetTrio(const QString &sqlName, const QString &dspName, const QString &cdsName,
                         db::Connection *connection, ds::ProviderOptions options)
    : sql(sqlName), dsp(dspName), cds(cdsName)
{
    sql.setConnection(connection);
    dsp.setDataSet(&sql);
    // Added whatever the caller passes, because Abre sends new SQL through the dataset and the
    // provider refuses a changed text without it.
    dsp.setOptions(options | ds::poAllowCommandText);
    dsp.setUpdateMode(ds::UpdateMode::WhereKeyOnly);
    cds.setProvider(&dsp);
}

DataSetTrio::DataSetTrio(const QString &name, db::Connection *connection, const QString &command)
    : DataSetTrio(QStringLiteral("sql") + name, QStringLiteral("dsp") + name, name, connection, 0)
{
    if (!command.isEmpty()) {
        // Both ends get the same text, so the provider sees no change on opening.
        sql.setSQL(command);
        cds.setCommandText(command);
    }
}

DataSetTrio::DataSetTrio(const Kind &kind, db::Connection *connection)
    : DataSetTrio(QStringLiteral("sql") + kind.kind, QStringLiteral("dsp") + kind.kind,
                  QStringLiteral("cds") + kind.kind, connection, kind.options)
{
}

DataSetTrio::DataSetTrio(const Names &names, db::Connection *connection)
    : DataSetTrio(names.sql, names.dsp, names.cds, connection, 0)
{
}

void DataSetTrio::Abre(const QString &comando)
{
    // Closed first, so that open runs the new command.
    cds.close();
    cds.setCommandText(comando);
    cds.open();
}

} // namespace orb
