#pragma once
// The 2021 layout of the three monthly files of one managing unit, told as
// its differences from 2024's.

#include "export/layouts/2024/Layout2024.h"

namespace orb::exporta {

class TdmGeral2021 : public TdmGeral2024 {
public:
    explicit TdmGeral2021(ContextoExportacao ctx = ContextoExportacao::Global());
    ~TdmGeral2021() override;

    // The current-account writers of the year, by type number.
    static const EscritorItem *Escritor(int tipo);
    TabelaEscritores Escritores() const override { return &TdmGeral2021::Escritor; }

    // No fiscal-targets section for any entity.
    const SecoesArquivo &SecoesCadastros() const override;
    // The period's withholdings on budget commitments, their kind by the
    // revenue's name.
    QString ComandoRetencao() const override;

protected:
    // The budget with the plan-alteration law and the two fiscal results.
    void Orcamento() override;
    // Programmes with budget rows, without their plan amounts.
    void Programas() override;
    // Bank accounts as recorded, agency and account with their digits.
    void CadastroDazaru() override;
};

} // namespace orb::exporta
