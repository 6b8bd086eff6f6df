#pragma once
// The 2021 current-account writers.

#include "export/layouts/common/ItensContaCorrente.h"

namespace orb::exporta::itens2021 {

// By type number 0 to 21; null for a type without writer.
const EscritorItem *Escritor(int tipo);

} // namespace orb::exporta::itens2021
