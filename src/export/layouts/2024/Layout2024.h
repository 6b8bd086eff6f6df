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

    // The year's rules, which a layout told as 2024's differences starts from.
    static RegrasLayout Regras2024();

protected:
    TdmGeral2024(ContextoExportacao ctx, int anoLayout, RegrasLayout regras);
};

} // namespace orb::exporta
