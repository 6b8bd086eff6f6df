/*
 * Calls OrdenaGrid on an in-memory ClientDataSet and checks which index it leaves active. The
 * index name shows the column and the direction, and nomes reads the rows back to show that the
 * order really changed. The dataset has to be created before the calls, since a closed one gets no
 * index.
 */
#include "core/OrdenaGrid.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"

#include <gtest/gtest.h>

using namespace orb::ds;

namespace {

QStringList nomes(ClientDataSet &ds)
{
    // Rows come out in the order of the active index, so the list shows the sort itself. The walk
    // moves the cursor and leaves it at the end.
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName(QStringLiteral("NOME")).asString();
    return out;
}

} // namespace

TEST(OrdenaGrid, ClicksOnOneColumnSortAscendingThenToggle)
{
    ClientDataSet ds(QStringLiteral("cdsTeste"));
    ds.fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 20);
    ds.fieldDefs().add(QStringLiteral("COD"), FieldType::Integer);
    ds.createDataSet();
    const char *dados[] = {"Bruno", "Ana", "Carla"};
    // Codes run against the insertion order: Bruno 3, Ana 2, Carla 1. Sorting by COD therefore
    // gives an order that neither direction of NOME gives.
    int cod = 3;
    for (const char *n : dados) {
        ds.append();
        ds.fieldByName(QStringLiteral("NOME")).setAsString(QString::fromUtf8(n));
        ds.fieldByName(QStringLiteral("COD")).setAsInteger(cod--);
        ds.post();
    }
    const QStringList asc = {QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("Carla")};
    const QStringList desc = {QStringLiteral("Carla"), QStringLiteral("Bruno"), QStringLiteral("Ana")};

    OrdenaGrid(&ds, QStringLiteral("NOME"));
    EXPECT_EQ(ds.indexName(), QStringLiteral("idxNOMEAsc"));
    EXPECT_EQ(nomes(ds), asc);
    OrdenaGrid(&ds, QStringLiteral("NOME"));
    EXPECT_EQ(ds.indexName(), QStringLiteral("idxNOMEDec"));
    EXPECT_EQ(nomes(ds), desc);
    OrdenaGrid(&ds, QStringLiteral("NOME"));
    EXPECT_EQ(nomes(ds), asc);
    // Another column starts ascending again.
    OrdenaGrid(&ds, QStringLiteral("COD"));
    EXPECT_EQ(ds.indexName(), QStringLiteral("idxCODAsc"));
    EXPECT_EQ(nomes(ds),
              (QStringList{QStringLiteral("Carla"), QStringLiteral("Ana"), QStringLiteral("Bruno")})); // by COD 1, 2, 3
}

TEST(OrdenaGrid, IndexFieldNamesOnTheColumnMeansTheNextClickIsDescending)
{
    ClientDataSet ds(QStringLiteral("cdsTeste"));
    ds.fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 20);
    ds.createDataSet();
    // No idxNOMEAsc is made here; ordering by the field name alone already counts as the ascending
    // click.
    ds.setIndexFieldNames(QStringLiteral("NOME"));
    OrdenaGrid(&ds, QStringLiteral("NOME"));
    EXPECT_EQ(ds.indexName(), QStringLiteral("idxNOMEDec"));
}

TEST(OrdenaGrid, ClosedOrMissingDataSetIsLeftAlone)
{
    ClientDataSet fechado(QStringLiteral("cdsFechado"));
    OrdenaGrid(&fechado, QStringLiteral("NOME")); // nothing happens
    EXPECT_EQ(fechado.indexDefs().count(), 0);
    OrdenaGrid(nullptr, QStringLiteral("NOME"));
}
