#pragma once
// Clients apart in every statement. A database may hold the books of several
// clients, each row told apart by its DB column; a statement that reads,
// joins or writes such a table without limiting it to one client mixes the
// clients' books. Every statement a connection prepares is read for that:
// each reference to a client table (a table with a DB column) must carry,
// in its own query's WHERE or ON, a comparison of its DB with a value (a
// number, a parameter, the session's client context) or with the DB of a
// reference that is itself limited. An INSERT names DB among its columns;
// an UPDATE OR INSERT matches on it too.
//
// A statement meant to cross clients says so where it is written, with its
// reason, in a comment the check reads:
//     /* todos os clientes: the client count of the database */

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace orb::db {

struct ClientScopeReport {
    QString sql;
    QStringList tables;    // client tables left unlimited, in order of appearance
    bool namesClientTable; // some client table is read, joined or written
    bool crossing;         // marked as crossing clients (its tables are not listed)
    QString reason;        // the marker's reason
};

// Reads one statement (or a fragment of one: an alias no part of it defines
// is taken as the enclosing statement's, which is checked where it runs).
// Table names are compared upper-cased; a quoted name keeps its case.
ClientScopeReport checkClientScope(const QString &sql, const QSet<QString> &clientTables);

// What the database layer does with each statement it prepares on a database
// that has client tables. By default an unlimited statement is written to the
// log (category "orb.sql.clientes"); the tests fail the test that ran it.
using ClientScopeHandler = std::function<void(const ClientScopeReport &)>;
// Answers the handler it replaces.
ClientScopeHandler setClientScopeHandler(ClientScopeHandler handler);
void reportClientScope(const ClientScopeReport &report);

// Statements the layer read since the process began.
struct ClientScopeCounts {
    long checked = 0;      // statements read (DDL and scripts' bodies aside)
    long clientTables = 0; // of those, naming a client table
    long crossing = 0;     // of those, marked as crossing clients
    long unlimited = 0;    // of those, left unlimited without a mark
};
ClientScopeCounts clientScopeCounts();

} // namespace orb::db
