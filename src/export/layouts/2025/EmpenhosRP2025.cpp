#include "export/layouts/2025/UdmGeral_2025.h"

// The sections of EmpenhoseRP.xml.

namespace orb::exporta {

void TdmGeral2025::Empenhos() {}
void TdmGeral2025::Retencao() {}
void TdmGeral2025::RestosInscritos() {}

} // namespace orb::exporta
