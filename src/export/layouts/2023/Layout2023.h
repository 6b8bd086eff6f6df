#pragma once
// The 2023 layout of the three monthly files of one managing unit.

#include "export/layouts/common/ModuloAnual.h"

namespace orb::exporta {

class TdmGeral2023 : public TdmGeralAnual {
public:
    explicit TdmGeral2023(ContextoExportacao ctx = ContextoExportacao::Global());
    ~TdmGeral2023() override;

    // The current-account writers of the year, by type number.
    static const EscritorItem *Escritor(int tipo);
    TabelaEscritores Escritores() const override { return &TdmGeral2023::Escritor; }
};

} // namespace orb::exporta
