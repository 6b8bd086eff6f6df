#pragma once
// The 2022 layout of the three monthly files of one managing unit.

#include "export/layouts/common/ModuloAnual.h"

namespace orb::exporta {

class TdmGeral2022 : public TdmGeralAnual {
public:
    explicit TdmGeral2022(ContextoExportacao ctx = ContextoExportacao::Global());
    ~TdmGeral2022() override;

    // The current-account writers of the year, by type number.
    static const EscritorItem *Escritor(int tipo);
    TabelaEscritores Escritores() const override { return &TdmGeral2022::Escritor; }

    // The fiscal targets go with every entity's registers.
    const SecoesArquivo &SecoesCadastros() const override;
    // Withholdings on budget commitments only, summed from positive rows.
    QString ComandoRetencao() const override;

    // The year's rules, which a layout told as 2022's differences starts from.
    static RegrasLayout Regras2022();

protected:
    TdmGeral2022(ContextoExportacao ctx, int anoLayout, RegrasLayout regras);
};

} // namespace orb::exporta
