#pragma once
// The program's connection and query classes, used in place of the plain
// ones: the query applies the key policy to the field definitions of every
// result ("PK_..." and "DB" are neither required nor keys).

#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

namespace orb {

// Commits an open transaction when it disconnects; read-committed
// transactions, started on demand.
class TFDConnection : public db::Connection {
public:
    explicit TFDConnection(db::ConnectParams params = {}) : db::Connection(std::move(params)) {}
};

class TFDQuery : public ds::Query {
public:
    explicit TFDQuery(const QString &name = {}) : ds::Query(name) {}

protected:
    void adjustFieldDefs(ds::FieldDefs &defs) override;
};

// The query's statement as the provider sees it, and its setter.
QString GetCommandText(const ds::Query &query);
void SetCommandText(ds::Query &query, const QString &text);

} // namespace orb
