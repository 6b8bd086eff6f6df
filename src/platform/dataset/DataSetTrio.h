#pragma once
// A query, the provider over it and the in-memory dataset it feeds, kept
// together: how the program lists a table. The provider takes the dataset's
// command text and writes changes back by key only.

#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/InterceptClientDataSet.h"
#include "platform/dataset/InterceptFireDAC.h"

namespace orb {

struct DataSetTrio {
    // The query is named "sql" + name, the provider "dsp" + name and the
    // dataset name itself; a command, when given, is the query's text and the
    // dataset's command text.
    DataSetTrio(const QString &name, db::Connection *connection, const QString &command = {});
    // All three named after one kind: "sql", "dsp" and "cds" + kind; the
    // provider also gets the options.
    struct Kind {
        QString kind;
        ds::ProviderOptions options = 0;
    };
    DataSetTrio(const Kind &kind, db::Connection *connection);
    // Each part named as given.
    struct Names {
        QString sql, dsp, cds;
    };
    DataSetTrio(const Names &names, db::Connection *connection);
    DataSetTrio(const DataSetTrio &) = delete;
    DataSetTrio &operator=(const DataSetTrio &) = delete;

    TFDQuery sql;
    ds::DataSetProvider dsp;
    TClientDataSet cds;
    // Replaces the command text and reopens: the fields are those of the new SELECT.
    void Abre(const QString &comando);

private:
    DataSetTrio(const QString &sqlName, const QString &dspName, const QString &cdsName, db::Connection *connection,
                ds::ProviderOptions options);
};

} // namespace orb
