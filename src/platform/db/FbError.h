#pragma once
// The one exception type of the database layer: the engine's message, the
// gdscode vector and the sqlcode, so callers can tell error kinds apart.

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace orb::db {

// Firebird status codes the program tells apart (the engine's public list).
namespace gds {
constexpr std::intptr_t arith_except = 335544321;
constexpr std::intptr_t bad_db_handle = 335544324;
constexpr std::intptr_t deadlock = 335544336;
constexpr std::intptr_t io_error = 335544344;
constexpr std::intptr_t lock_conflict = 335544345;
constexpr std::intptr_t not_valid = 335544347;
constexpr std::intptr_t no_dup = 335544349;
constexpr std::intptr_t unavailable = 335544375;
constexpr std::intptr_t random = 335544382;
constexpr std::intptr_t connect_reject = 335544421;
constexpr std::intptr_t update_conflict = 335544451;
constexpr std::intptr_t foreign_key = 335544466;
constexpr std::intptr_t login = 335544472;
constexpr std::intptr_t lock_timeout = 335544510;
constexpr std::intptr_t except = 335544517;
constexpr std::intptr_t shutdown = 335544528;
constexpr std::intptr_t check_constraint = 335544558;
constexpr std::intptr_t transliteration_failed = 335544565;
constexpr std::intptr_t dsql_error = 335544569;
constexpr std::intptr_t dsql_field_err = 335544578;
constexpr std::intptr_t dsql_relation_err = 335544580;
constexpr std::intptr_t dsql_procedure_err = 335544581;
constexpr std::intptr_t conn_lost = 335544648;
constexpr std::intptr_t unique_key_violation = 335544665;
constexpr std::intptr_t net_lookup_err = 335544704;
constexpr std::intptr_t network_error = 335544721;
constexpr std::intptr_t net_read_err = 335544726;
constexpr std::intptr_t net_write_err = 335544727;
constexpr std::intptr_t io_open_err = 335544734;
constexpr std::intptr_t lost_db_connection = 335544741;
constexpr std::intptr_t att_shutdown = 335544856;
constexpr std::intptr_t string_truncation = 335544914;
} // namespace gds

class FbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        DuplicateKey,
        ForeignKey,
        LockConflict,
        MissingObject, // table, column or procedure unknown
        LoginFailed,
        MissingDatabase, // database file cannot be opened
        ConnectionLost,
        ClientMissing,   // libfbclient could not be loaded
        Transliteration, // a character the database's charset cannot hold
        Usage,           // the program's own misuse (unknown parameter, ...)
    };

    FbError(const QString &message, std::vector<std::intptr_t> gdscodes = {}, int sqlcode = 0, Kind kind = Kind::Other);

    QString message() const { return m_message; }
    const std::vector<std::intptr_t> &gdscodes() const { return m_codes; }
    // The first code of the vector (the engine's main error), 0 if none.
    std::intptr_t gdscode() const { return m_codes.empty() ? 0 : m_codes.front(); }
    int sqlcode() const { return m_sqlcode; }
    bool hasCode(std::intptr_t code) const;
    Kind kind() const { return m_kind; }
    // For a lock conflict: the table the statement wrote or locked, when the
    // statement names it (the engine does not say which row was held).
    const QString &tabela() const { return m_tabela; }
    void setTabela(const QString &tabela) { m_tabela = tabela; }
    // ... and the row, as the window that was saving names it.
    const QString &registro() const { return m_registro; }
    void setRegistro(const QString &registro) { m_registro = registro; }

    static Kind classify(const std::vector<std::intptr_t> &codes);

private:
    QString m_message;
    std::vector<std::intptr_t> m_codes;
    int m_sqlcode = 0;
    Kind m_kind = Kind::Other;
    QString m_tabela;
    QString m_registro;
};

} // namespace orb::db
