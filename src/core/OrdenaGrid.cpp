/*
 * Sorts a client dataset through a pair of named indexes, "idx" plus the field name plus "Asc" or
 * "Dec", and selects one of them. The dataset itself holds the state: its current index tells the
 * next call whether to switch column or reverse the order. The overload for a table model only
 * translates the column into a field name.
 */
#include "core/OrdenaGrid.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetTableModel.h"

using namespace orb::ds;

namespace {

void CriaIndicesOrdenacao(DataSet &ds, const QString &f)
{
    // Dropping the old definitions first keeps just the pair of the column in use; for field NOME
    // that is idxNOMEAsc and idxNOMEDec.
    ds.indexDefs().clear();
    ds.setIndexName(QString());
    ds.addIndex(QStringLiteral("idx") + f + QStringLiteral("Asc"), f);
    ds.addIndex(QStringLiteral("idx") + f + QStringLiteral("Dec"), f, ixDescending);
    ds.setIndexName(QStringLiteral("idx") + f + QStringLiteral("Asc"));
}

} // namespace

void OrdenaGrid(DataSet *dataSet, const QString &campo)
{
    auto *ds = dynamic_cast<ClientDataSet *>(dataSet);
    if (!ds || !ds->active())
        return;
    const QString &f = campo;
    if (ds->indexDefs().count() == 0) {
        // Read before the new index is selected: a dataset already ordered by this field starts
        // with descending.
        const QString atuais = ds->indexFieldNames();
        CriaIndicesOrdenacao(*ds, f);
        if (!atuais.isEmpty() && atuais == f)
            ds->setIndexName(QStringLiteral("idx") + f + QStringLiteral("Dec"));
    } else {
        const IndexDef *atual = ds->indexDefs().find(ds->indexName());
        if (!atual)
            throw DataSetError(QStringLiteral("Index '%1' not found").arg(ds->indexName()));
        if (atual->fields != f)
            CriaIndicesOrdenacao(*ds, f);
        else
            ds->setIndexName(QStringLiteral("idx") + f
                             + (atual->options ? QStringLiteral("Asc") : QStringLiteral("Dec")));
    }
    ds->first();
}

void OrdenaGrid(DataSetTableModel *modelo, int coluna)
{
    if (!modelo || !modelo->dataSet())
        return;
    if (const Field *f = modelo->fieldAt(coluna))
        OrdenaGrid(modelo->dataSet(), f->fieldName());
}
