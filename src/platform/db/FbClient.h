#pragma once
// The Firebird client library, loaded once at run time.

#include "platform/db/FbError.h"

#include <firebird/Interface.h>

namespace orb::db {

class FbClient {
public:
    // Loads the library on first use; raises FbError(ClientMissing) if absent.
    static FbClient &instance();

    Firebird::IMaster *master() const { return m_master; }
    Firebird::IProvider *provider() const { return m_provider; }
    Firebird::IUtil *util() const { return m_util; }
    // A status object of this thread, reused by every call.
    Firebird::IStatus *status();

    FbError toError(const Firebird::IStatus *status) const;

private:
    FbClient();
    void *m_lib = nullptr;
    Firebird::IMaster *m_master = nullptr;
    Firebird::IProvider *m_provider = nullptr;
    Firebird::IUtil *m_util = nullptr;
    using SqlcodeFn = ISC_LONG (*)(const ISC_STATUS *);
    SqlcodeFn m_sqlcode = nullptr;
};

} // namespace orb::db
