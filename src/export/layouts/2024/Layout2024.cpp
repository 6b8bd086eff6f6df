#include "export/layouts/2024/Layout2024.h"

#include "export/layouts/2024/Itens2024.h"

namespace orb::exporta {

// 2024's registers are the municipality's: programmes, actions and
// political agents are sent whatever entity is exported.
RegrasLayout TdmGeral2024::Regras2024()
{
    RegrasLayout r;
    r.cadastrosDaEntidade = false;
    return r;
}

TdmGeral2024::TdmGeral2024(ContextoExportacao ctx) : TdmGeralAnual(std::move(ctx), 2024, Regras2024()) {}

TdmGeral2024::TdmGeral2024(ContextoExportacao ctx, int anoLayout, RegrasLayout regras)
    : TdmGeralAnual(std::move(ctx), anoLayout, std::move(regras))
{
}

TdmGeral2024::~TdmGeral2024() = default;

const EscritorItem *TdmGeral2024::Escritor(int tipo) { return itens2024::Escritor(tipo); }

} // namespace orb::exporta
