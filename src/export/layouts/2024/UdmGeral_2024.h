#pragma once
// The 2024 layout of the three monthly files of one managing unit.

#include "export/layouts/common/ModuloAnual.h"

namespace orb::exporta {

class TdmGeral2024 : public TdmGeralAnual {
public:
    explicit TdmGeral2024(ContextoExportacao ctx = ContextoExportacao::Global());
    ~TdmGeral2024() override;

    void Gera_LancamentosContabeis() override;
};

} // namespace orb::exporta
