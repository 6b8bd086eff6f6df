#pragma once
// The 2020 current-account writers.

#include "export/layouts/common/ItensContaCorrente.h"

namespace orb::exporta::itens2020 {

// By type number 0 to 21; null for a type without writer.
const EscritorItem *Escritor(int tipo);

} // namespace orb::exporta::itens2020
