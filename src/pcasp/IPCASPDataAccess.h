#pragma once
// What the rules object asks of its data access: a SELECT on the
// chart-of-accounts database or on the year's database, answered with the
// whole result as a data packet that the caller loads into a dataset of its
// own. Values from outside go in as bound parameters.

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/Connection.h"

#include <QString>
#include <memory>

namespace orb::pcasp {

class IPCASPDataAccess {
public:
    virtual ~IPCASPDataAccess() = default;
    // The chart-of-accounts database.
    virtual orb::ds::DataPacket RetornaDadosPCASP(const QString &sql, const orb::db::Params &params = {}) = 0;
    // The year's accounting database.
    virtual orb::ds::DataPacket RetornaDados(const QString &sql, const orb::db::Params &params = {}) = 0;
};

using IPCASPDataAccessPtr = std::shared_ptr<IPCASPDataAccess>;

// The rows of a result as a data packet: one field per column, in order.
orb::ds::DataPacket PacoteDeResultado(const orb::db::ResultSet &rs);

// Loads a packet into a temporary dataset, positioned on its first row.
// A null packet gives a closed dataset.
std::unique_ptr<orb::ds::ClientDataSet> CarregaPacote(const orb::ds::DataPacket &packet);

} // namespace orb::pcasp
