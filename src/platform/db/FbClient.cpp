/*
 * Loads the Firebird client library at run time and keeps its entry interfaces for the database
 * layer. The first instance() call runs the constructor once; a failure there is stored as text
 * and not thrown, so that call and each later one raise the same error without another attempt.
 * Each thread gets its own status object, and toError() turns a filled one into an FbError.
 */
#include "platform/db/FbClient.h"

#include <QByteArray>
#include <dlfcn.h>
#include <mutex>

using namespace Firebird;

namespace orb::db {

namespace {

std::once_flag g_once;
FbClient *g_client = nullptr;
QString g_loadError;

QByteArray libraryName()
{
    const QByteArray env = qgetenv("ORB_FBCLIENT");
    return env.isEmpty() ? QByteArray("libfbclient.so.2") : env;
}

} // namespace

FbClient::FbClient()
{
    const QByteArray name = libraryName();
    m_lib = dlopen(name.constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!m_lib)
        m_lib = dlopen("libfbclient.so", RTLD_NOW | RTLD_GLOBAL);
    if (!m_lib) {
        g_loadError = QStringLiteral("Biblioteca cliente do Firebird (%1) não encontrada: %2")
                          .arg(QString::fromUtf8(name), QString::fromLocal8Bit(dlerror()));
        return;
    }
    using MasterFn = IMaster *(*)();
    auto getMaster = reinterpret_cast<MasterFn>(dlsym(m_lib, "fb_get_master_interface"));
    m_sqlcode = reinterpret_cast<SqlcodeFn>(dlsym(m_lib, "isc_sqlcode"));
    if (!getMaster) {
        g_loadError = QStringLiteral("A biblioteca cliente do Firebird encontrada não é da versão 3 ou posterior");
        return;
    }
    m_master = getMaster();
    m_provider = m_master->getDispatcher();
    m_util = m_master->getUtilInterface();
}

FbClient &FbClient::instance()
{
    std::call_once(g_once, [] { g_client = new FbClient(); }); // lives for the process
    if (!g_client->m_master)
        throw FbError(g_loadError, {}, 0, FbError::Kind::ClientMissing);
    return *g_client;
}

IStatus *FbClient::status()
{
    // Made once per thread but cleared at each call, so an error must be read before the same
    // thread asks for a status again.
    thread_local IStatus *st = m_master->getStatus();
    st->init();
    return st;
}

FbError FbClient::toError(const IStatus *status) const
{
    std::vector<std::intptr_t> codes;
    const intptr_t *v = status->getErrors();
    // Entries are a tag and a value, except isc_arg_cstring, which has a length and a pointer
    // after its tag. {isc_arg_gds, 335544345, isc_arg_gds, 335544336, isc_arg_end} gives both
    // codes.
    for (const intptr_t *p = v; p && *p != isc_arg_end;) {
        if (*p == isc_arg_gds)
            codes.push_back(p[1]);
        p += (*p == isc_arg_cstring) ? 3 : 2;
    }
    char buf[2048];
    m_util->formatStatus(buf, sizeof buf, const_cast<IStatus *>(status));
    const int sqlcode = m_sqlcode ? int(m_sqlcode(v)) : 0;
    return FbError(QString::fromUtf8(buf).trimmed(), std::move(codes), sqlcode);
}

} // namespace orb::db
