#pragma once
// Clients apart in every statement. A database may hold the books of several
// clients, each row told apart by its DB column; a statement that reads,
// joins or writes such a table without limiting it to one client mixes the
// clients' books. Every statement a connection prepares for a client is read
// as the engine reads it: each reference to a client table (a table, view or
// selectable procedure with a DB column) is limited only by a comparison of
// its own DB with the client (=, IN of one value, BETWEEN a value and itself,
// IS NOT DISTINCT FROM) that stands as a top-level conjunct of its query's
// WHERE or ON, or by its DB equal to the DB of a reference so limited; under
// OR, NOT, CASE or arithmetic it limits nothing. A derived table limited from
// outside limits the table whose DB it passes on. An INSERT writes DB with
// the client; an UPDATE OR INSERT matches on it too. A number written for the
// client must be the client's; a parameter is judged when it is bound.
//
// A statement meant to cross clients says so in the query (sub-select) that
// crosses, with its reason, in a comment the check reads:
//     /* todos os clientes: the client count of the database */

#include "platform/base/Value.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orb::db {

struct ClientScopeReport {
    QString sql;
    QStringList tables;    // client tables left unlimited, in order of appearance
    bool namesClientTable; // some client table is read, joined or written
    bool crossing;         // some query of it is marked as crossing clients
    QString reason;        // the marks' reasons
    QStringList values;    // values of DB that are not the client's ("PT_CADPAT.DB = 7")
    QStringList params;    // parameters that must carry the client's number when bound
    bool findings() const { return !tables.isEmpty() || !values.isEmpty(); }
};

// Reads one statement (or a fragment of one: an alias no part of it defines
// is taken as the enclosing statement's, which is checked where it runs).
// Table names are compared upper-cased; a quoted name keeps its case. With a
// client (0 or more), a number compared with or written to DB must be it.
ClientScopeReport checkClientScope(const QString &sql, const QSet<QString> &clientTables, int client = -1);

// The values bound to a statement's client parameters, against the client:
// empty when each is the client's number, else a report of those that are not.
ClientScopeReport checkBoundClient(const QString &sql, const QStringList &params, const std::vector<Value> &values,
                                   int client);

// What the database layer does with each statement it prepares on a database
// that has client tables. By default an unlimited statement is written to the
// log (category "orb.sql.clientes"); the tests fail the test that ran it.
using ClientScopeHandler = std::function<void(const ClientScopeReport &)>;
// Answers the handler it replaces.
ClientScopeHandler setClientScopeHandler(ClientScopeHandler handler);
// Counts a statement read and hands a finding to the handler.
void reportClientScope(const ClientScopeReport &report);
// Hands a finding made at execution to the handler (not counted again).
void reportBoundClient(const ClientScopeReport &report);

// Statements the layer read since the process began.
struct ClientScopeCounts {
    long checked = 0;      // statements read (DDL and scripts' bodies aside)
    long clientTables = 0; // of those, naming a client table
    long crossing = 0;     // of those, marked as crossing clients
    long unlimited = 0;    // of those, left unlimited without a mark
    long wrongValues = 0;  // values bound for another client, found at execution
};
ClientScopeCounts clientScopeCounts();

// The text of a statement built so far with a condition of its own joined at
// its end (" AND X.DB = 2 "): when the text ends in a WHERE or ON condition
// holding an OR at its own level, that condition is bracketed first, so the
// fragment limits all of it. Any other fragment is simply appended.
QString joinCondition(const QString &built, const QString &fragment);
// The condition set into each query of a statement (each part of a UNION):
// after its WHERE's own condition, bracketed, or as its WHERE, before its
// GROUP BY, ORDER BY and the like.
QString conditionInEachQuery(const QString &sql, const QString &condition);

// A client condition as the client-filter helpers give it (" AND X.DB = 2 "):
// joined to the text of a statement with + or +=, it brackets the condition
// it joins (joinCondition); anywhere else it is the text it holds.
struct ClientCondition : QString {
    ClientCondition() = default;
    explicit ClientCondition(const QString &texto) : QString(texto) {}
};
QString operator+(const QString &built, const ClientCondition &condition);
QString &operator+=(QString &built, const ClientCondition &condition);

} // namespace orb::db
