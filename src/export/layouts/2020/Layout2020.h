#pragma once
// The 2020 layout of the three monthly files of one managing unit, told as
// its differences from 2022's.

#include "export/layouts/2022/Layout2022.h"

namespace orb::exporta {

class TdmGeral2020 : public TdmGeral2022 {
public:
    explicit TdmGeral2020(ContextoExportacao ctx = ContextoExportacao::Global());
    ~TdmGeral2020() override;

    // The current-account writers of the year, by type number.
    static const EscritorItem *Escritor(int tipo);
    TabelaEscritores Escritores() const override { return &TdmGeral2020::Escritor; }

    // Eleven register sections: no fiscal targets.
    const SecoesArquivo &SecoesCadastros() const override;
    // The withholdings' kind by the revenue's name.
    QString ComandoRetencao() const override;

protected:
    void Orcamento() override { OrcamentoComAlteracao(); }
    void Programas() override { ProgramasSemValores(false); }
    void CadastroDazaru() override { CadastroDazaruComoGravado(); }
};

} // namespace orb::exporta
