#pragma once
// The 2025 current-account writers, one group per file.

#include "export/layouts/common/ItensContaCorrente.h"

namespace orb::exporta::itens2025 {

// By type number 0 to 21; null for a type without writer.
const EscritorItem *Escritor(int tipo);

const EscritorItem *Genericos(int tipo);  // (0), (21), (1), (2), (3)
const EscritorItem *Orcamentarios(int tipo); // (4) to (10)
const EscritorItem *Execucao(int tipo);   // (11) to (20)

// "gen:ioc" of the funding source: the row's use identifier unless it is
// empty or "0" ("1").
QString ioc(const ItemContexto &c);

} // namespace orb::exporta::itens2025
