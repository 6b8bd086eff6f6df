#include "export/layouts/2025/Itens2025.h"

namespace orb::exporta::itens2025 {

// Revenue, appropriation and commitment items: (4) to (10).
const EscritorItem *Orcamentarios(int /*tipo*/) { return nullptr; }

} // namespace orb::exporta::itens2025
