#pragma once
// One batch of database work in one transaction, all of it kept or none:
// the pending changes of several cached-updates queries, or a list of SQL
// texts. Reached through the process-wide instance that New hands out.

#include "platform/dataset/InterceptFireDAC.h"

#include <QStringList>
#include <memory>
#include <vector>

// Identifier the family's modules know the interface by.
inline constexpr const char *IID_INUVECommit = "{5FFA03FC-9543-4897-8AD8-2A42FAE1929A}";

class INUVECommit {
public:
    virtual ~INUVECommit() = default;
    // Applies every open query's pending changes on the first query's
    // connection. A transaction the caller already opened there becomes the
    // batch's: its earlier statements are committed or rolled back with the
    // changes. On a failure the queries lose their pending changes and are
    // read again, so they show what the database holds; pSilent false lets
    // the error go on to the caller, true answers false.
    virtual bool SalvarQuery(const std::vector<orb::TFDQuery *> &pQuerys, bool pSilent) = 0;
    // Runs the texts that are not blank, as given, in one transaction.
    virtual bool ExecutarSql(orb::db::Connection &pConecao, const QStringList &pSQL, bool pSilent) = 0;
};

class TNUVECommit final : public INUVECommit {
public:
    // Refuses: the one instance comes from New.
    TNUVECommit();
    static std::shared_ptr<INUVECommit> New();

    bool SalvarQuery(const std::vector<orb::TFDQuery *> &pQuerys, bool pSilent) override;
    bool ExecutarSql(orb::db::Connection &pConecao, const QStringList &pSQL, bool pSilent) override;

private:
    struct Instancia {};
    explicit TNUVECommit(Instancia) {}
};
