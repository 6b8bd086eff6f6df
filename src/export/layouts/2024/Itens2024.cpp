#include "export/layouts/2024/Itens2024.h"

#include "export/layouts/2025/Itens2025.h"

namespace orb::exporta::itens2024 {

const EscritorItem *Escritor(int tipo) { return itens2025::Escritor(tipo); }

} // namespace orb::exporta::itens2024
