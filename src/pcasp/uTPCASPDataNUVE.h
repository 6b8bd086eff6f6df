#pragma once
// The program's data access for the rules object: runs a SELECT on the
// year's database or on the chart-of-accounts database and hands back the
// whole result as a data packet. An adapter built without connections uses
// the central module's, registered with SetConexoesPadrao and read at each
// call.

#include "pcasp/IPCASPDataAccess.h"

namespace orb::pcasp {

class TPCASPDataNUVE : public IPCASPDataAccess {
public:
    TPCASPDataNUVE() = default;
    // Neither connection is owned; either may be null (then the default).
    TPCASPDataNUVE(orb::db::Connection *Fdconexao, orb::db::Connection *FdconexaoPCASP);

    orb::ds::DataPacket RetornaDadosPCASP(const QString &sql, const orb::db::Params &params = {}) override;
    orb::ds::DataPacket RetornaDados(const QString &sql, const orb::db::Params &params = {}) override;

    // The central module's connections (Conexao, ConexaoPCASP).
    static void SetConexoesPadrao(orb::db::Connection *conexao, orb::db::Connection *conexaoPCASP);

private:
    orb::db::Connection *GetConexao() const;
    orb::db::Connection *GetConexaoPCASP() const;

    orb::db::Connection *_conexao = nullptr;
    orb::db::Connection *_conexaoPCASP = nullptr;
};

// One call: connects the connection when it is not (the first query opens
// it), runs the text and answers its packet. No connection: a null packet.
// Database errors reach the caller.
orb::ds::DataPacket RetornaPacote(orb::db::Connection *conexao, const QString &sql, const orb::db::Params &params);

} // namespace orb::pcasp
