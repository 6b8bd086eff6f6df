/*
 * Attaches a connection of its own with the force-write flag as 1 or 0 among the attachment
 * parameters, then disconnects.
 */
#include "platform/db/GravacaoForcada.h"

#include "platform/db/ConnectionImpl.h"

namespace orb::db {

void DefineGravacaoForcada(const ConnectParams &banco, bool ligada)
{
    Connection c(banco);
    attach(c.impl(), false,
           [&](IXpbBuilder *dpb, ThrowStatusWrapper &st) { dpb->insertInt(&st, isc_dpb_force_write, ligada ? 1 : 0); });
    c.disconnect();
}

} // namespace orb::db
