#pragma once
// How the central module builds its validation object: the entity of the
// client context, the module's year database, the chart-of-accounts database
// of folder "TB", the rules object's standard-chart answer, no client number.

#include "core/BaseDados.h"

namespace orb::validation {

VerificacoesCadastroPtr CriaVerificacoesCadastro(Tdm &d);

} // namespace orb::validation
