#pragma once
// The 2025 layout of the three monthly files of one managing unit.

#include "export/layouts/common/ModuloAnual.h"

namespace orb::exporta {

class TdmGeral2025 : public TdmGeralAnual {
public:
    explicit TdmGeral2025(ContextoExportacao ctx = ContextoExportacao::Global());
    ~TdmGeral2025() override;

    // The current-account writers of the year, by type number.
    static const EscritorItem *Escritor(int tipo);
    TabelaEscritores Escritores() const override { return &TdmGeral2025::Escritor; }
};

} // namespace orb::exporta
