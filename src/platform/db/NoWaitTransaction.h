#pragma once
// An explicit transaction that does not wait for rows another transaction
// holds: such a row fails the statement at once (a lock conflict).

#include "platform/db/Connection.h"

namespace orb::db {

// As Connection::startTransaction; wait false gives the transaction that
// fails at once on a held row.
void startTransaction(Connection &c, bool wait);

} // namespace orb::db
