#include "export/layouts/2021/Itens2021.h"

#include "export/layouts/2024/Itens2024.h"

namespace orb::exporta::itens2021 {

// 2024's writers.
const EscritorItem *Escritor(int tipo) { return itens2024::Escritor(tipo); }

} // namespace orb::exporta::itens2021
