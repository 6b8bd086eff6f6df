/*
 * Binds the annual base class to the year 2025 and takes its current-account writers from the
 * common table.
 */
#include "export/layouts/2025/Layout2025.h"

#include "export/layouts/common/Itens.h"

namespace orb::exporta {

TdmGeral2025::TdmGeral2025(ContextoExportacao ctx) : TdmGeralAnual(std::move(ctx), 2025) {}

TdmGeral2025::~TdmGeral2025() = default;

const EscritorItem *TdmGeral2025::Escritor(int tipo) { return itens::Escritor(tipo); }

} // namespace orb::exporta
