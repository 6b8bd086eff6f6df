/*
 * Builds the 2020 layout on TdmGeral2022: regras2020 copies that class's rules, changes them and
 * passes them with the year 2020 to its protected constructor, while the overrides choose the
 * writers, the register sections and the withholding query.
 */
#include "export/layouts/2020/Layout2020.h"

#include "export/layouts/2020/Itens2020.h"

namespace orb::exporta {

namespace {

// What 2020's files do otherwise than 2022's.
RegrasLayout regras2020()
{
    RegrasLayout r = TdmGeral2022::Regras2022();
    // Comes before the assignments below, so they win wherever both set a field.
    r.AnterioresA2022();
    r.fornecedorEstrangeiro = false;
    r.elementoCompFonte = "gen:anoIngrFontRecurso";
    r.contratoOrbCortado = false;
    r.processoLicitatorio = true;
    // Replaces the InscricaoECompetencia widths copied from Regras2022.
    r.largura = RegrasLayout::LarguraLiquidacao::Fixa();
    return r;
}

} // namespace

TdmGeral2020::TdmGeral2020(ContextoExportacao ctx) : TdmGeral2022(std::move(ctx), 2020, regras2020()) {}

TdmGeral2020::~TdmGeral2020() = default;

const EscritorItem *TdmGeral2020::Escritor(int tipo) { return itens2020::Escritor(tipo); }

const SecoesArquivo &TdmGeral2020::SecoesCadastros() const { return SecoesCadastrosSemMetas(); }

QString TdmGeral2020::ComandoRetencao() const { return ComandoRetencaoOrcamentaria(TipoRetencaoPeloNome()); }

} // namespace orb::exporta
