#pragma once
// A database's forced writes (each page on disk when the engine writes it):
// with them a power cut loses no committed work and leaves a database the
// engine opens; without them bulk loads run faster.

#include "platform/db/Connection.h"

namespace orb::db {

// Sets the forced writes of the database of those parameters, on an
// attachment of its own; throws FbError.
void DefineGravacaoForcada(const ConnectParams &banco, bool ligada);

} // namespace orb::db
