#pragma once
// The update's points, for the tests only: the program never watches them,
// so the update's own header leaves this out.

#include <QString>

#include <functional>

namespace orb::definicoes::teste {

// Called at each point of an update (after each of its statements, before
// and after each commit) with the point's name.
void PontosAtualizacao(std::function<void(const QString &)> gancho);

} // namespace orb::definicoes::teste
