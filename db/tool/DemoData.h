#pragma once
// The demo municipality: a year of accounting of a municipality of the
// program's state, written into freshly created databases. Deterministic:
// the same options give the same rows.
//
// What it holds: a prefeitura (entity type 1), a câmara (2) and a pension
// fund (8); their budget units, programmes and actions; expense and revenue
// records with funding sources (of the court's scheme before 2022 for the
// years up to 2021); extra-budget records for withholdings and
// for the commitments carried over from the previous year; suppliers with
// valid CPFs and CNPJs; bank and cash accounts; political agents, managers
// and authorizers; the plans and the budget law; commitments with their
// liquidations, payments (on payment orders), withholdings and annulments,
// and the carried-over commitments with theirs; revenue receipts; decrees
// that supplement the budget; transfers between the entities; and the
// court's chart with a journal whose every entry balances, made from those
// registers day by day: the opening of the year, the months 1 to 12, and
// the closing months 13 and 14. Besides, the registers the journal does not
// draw on (stores, fleet, assets, agreements, tenders, the 2030 Agenda's
// goals, the RS sub-classification rules, settings ...): every table with a
// client column holds rows but the session log, the export's staging and
// the program's stored files.

#include "platform/db/Connection.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace orb::demo {

struct DemoOptions {
    int year = 2025;
    std::uint64_t seed = 1;
    // Journal lines per month, roughly (the closing months come on top).
    int linesPerMonth = 2000;
    // The client number written into every DB column. A client after the
    // first is the first's copy with other amounts, names and keys, and
    // client k holds k - 1 rows more in the registers a command lists (the
    // same rows whether or not other clients share its database).
    int client = 1;
    // The chart-of-accounts database and the court's files are written: they
    // belong to the installation, so a second client of a database leaves
    // them as the first wrote them.
    bool sharedDatabases = true;
    // When set, the court's parameter files of the year (funding sources,
    // budget revenue, application codes, expense sub-elements) are written
    // there as XML data packets, with the codes the demo uses.
    QString courtTablesFolder;
};

// Rows of a later client that the database's definitions cannot hold: an
// earlier version's unique key that leaves out the client column keeps a
// number once in the whole database, and the first client wrote it.
struct LeftOutRows {
    QString table, key, column;
    int rows = 0;
};

struct DemoSummary {
    int entries = 0;     // journal entries (SEQ_VIDUDE)
    int lines = 0;       // journal rows
    int commitments = 0; // DESPES rows, annulments included
    int receipts = 0;    // RECEIT rows
    int suppliers = 0;
    std::vector<LeftOutRows> leftOut;
};

// Raises std::invalid_argument when the options cannot make a demo (no
// lines, a year out of range, a client number that is not positive).
void checkOptions(const DemoOptions &options);

// Fills the three databases, which must have been created from the
// definitions and be empty. Runs in one transaction per database.
// `previous` may be null: the previous year's database is then left out.
DemoSummary generateDemo(db::Connection &year, db::Connection *previous, db::Connection &chart,
                         const DemoOptions &options);

} // namespace orb::demo
