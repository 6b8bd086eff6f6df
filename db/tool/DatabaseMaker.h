#pragma once
// Creates the databases of a fiscal year from the definition scripts: the
// year's accounting database, the previous year's, and the chart-of-accounts
// database, laid out as a local installation (see Layout).

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace orb::dbtool {

// Where the files of a local installation lie under one root folder, as the
// settings file resolves them (database folder = the root):
//   <root>/ARQ<year>/NUVE<year>.FDB        the year's database
//   <root>/ARQ<year-1>/NUVE<year-1>.FDB    the previous year's
//   <root>/DUREDE/ORB_PCASP.FDB            the chart-of-accounts database
//   <root>/DUREDE/                         the court's parameter files
struct Layout {
    QString root;
    int year = 2025;

    QString yearFolder(int y) const;
    QString yearDatabase(int y) const;
    QString tablesFolder() const;
    QString chartDatabase() const;
    // The three databases, in the order above.
    QStringList databases() const;
};

// Moves what a build made under `from` (its databases and the court's files
// of its tables folder) to the same places under `to`, replacing what is
// there; raises std::runtime_error when a file cannot be moved.
void moveInto(const Layout &from, const Layout &to);

// The texts of <ddlDir>/<schema>/*.sql in file-name order; raises
// std::runtime_error when the folder is missing or empty.
QStringList schemaScripts(const QString &ddlDir, const QString &schema);

// Creates the file (WIN1252, page size 8192) with the embedded engine, runs
// the scripts and returns the open connection. An existing file is an error
// unless replace is set, in which case it is removed first.
std::unique_ptr<db::Connection> createDatabase(const QString &path, const QStringList &scripts, bool replace);

} // namespace orb::dbtool
