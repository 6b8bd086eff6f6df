/*
 * Holds an engine error and sorts it into a Kind. The constructor calls classify() only when the
 * kind was left at Other; a kind given by the caller is kept, which is how errors without engine
 * codes get theirs. Both lookups search the whole code vector, not just its first entry.
 */
#include "platform/db/FbError.h"

#include <algorithm>

namespace orb::db {

FbError::FbError(const QString &message, std::vector<std::intptr_t> gdscodes, int sqlcode, Kind kind)
    : std::runtime_error(message.toStdString()), m_message(message), m_codes(std::move(gdscodes)), m_sqlcode(sqlcode),
      m_kind(kind)
{
    if (m_kind == Kind::Other)
        m_kind = classify(m_codes);
}

bool FbError::hasCode(std::intptr_t code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

// The first group with a code in the vector wins, wherever that code stands: {login,
// network_error} is ConnectionLost, not LoginFailed. An empty vector gives Other.
FbError::Kind FbError::classify(const std::vector<std::intptr_t> &codes)
{
    auto has = [&](std::intptr_t c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
    // Order matters: a lost attachment may also carry a generic code.
    if (has(gds::att_shutdown) || has(gds::network_error) || has(gds::net_read_err) || has(gds::net_write_err)
        || has(gds::conn_lost) || has(gds::lost_db_connection) || has(gds::shutdown) || has(gds::bad_db_handle))
        return Kind::ConnectionLost;
    if (has(gds::login))
        return Kind::LoginFailed;
    if (has(gds::io_error) || has(gds::io_open_err) || has(gds::unavailable))
        return Kind::MissingDatabase;
    if (has(gds::unique_key_violation) || has(gds::no_dup))
        return Kind::DuplicateKey;
    if (has(gds::foreign_key))
        return Kind::ForeignKey;
    if (has(gds::lock_conflict) || has(gds::update_conflict) || has(gds::deadlock) || has(gds::lock_timeout))
        return Kind::LockConflict;
    if (has(gds::dsql_relation_err) || has(gds::dsql_field_err) || has(gds::dsql_procedure_err))
        return Kind::MissingObject;
    if (has(gds::transliteration_failed))
        return Kind::Transliteration;
    return Kind::Other;
}

} // namespace orb::db
