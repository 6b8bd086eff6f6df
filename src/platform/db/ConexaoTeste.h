#pragma once
// What tests make the database layer do at a chosen point: another user's
// work landing between two statements of the program.

#include <QString>
#include <functional>

namespace orb::db::teste {

// Called with each statement's text just before a connection prepares or
// takes it from its cache to run it; empty: nothing. Main thread only.
void AntesDeCadaInstrucao(std::function<void(const QString &sql)> gancho);

} // namespace orb::db::teste
