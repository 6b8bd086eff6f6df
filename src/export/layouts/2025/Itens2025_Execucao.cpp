#include "export/layouts/2025/Itens2025.h"

namespace orb::exporta::itens2025 {

// Liquidation, payment, unpaid-commitment, credit, transfer-unit and
// competence items: (11) to (20).
const EscritorItem *Execucao(int /*tipo*/) { return nullptr; }

} // namespace orb::exporta::itens2025
