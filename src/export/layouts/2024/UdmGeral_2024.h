#pragma once
// The 2024 layout of the three monthly files of one managing unit.

#include "export/layouts/common/ModuloAnual.h"

namespace orb::exporta {

class TdmGeral2024 : public TdmGeralAnual {
public:
    explicit TdmGeral2024(ContextoExportacao ctx = ContextoExportacao::Global());
    ~TdmGeral2024() override;

    // The current-account writers of the year, by type number.
    static const EscritorItem *Escritor(int tipo);
    TabelaEscritores Escritores() const override { return &TdmGeral2024::Escritor; }
};

} // namespace orb::exporta
