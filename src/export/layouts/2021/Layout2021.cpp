/*
 * Starts from 2024's rules and passes the adjusted set, with the year 2021, to TdmGeral2024's
 * protected constructor, while the overrides replace the writers, register sections and
 * withholding query.
 */
#include "export/layouts/2021/Layout2021.h"

#include "export/layouts/2021/Itens2021.h"

namespace orb::exporta {

namespace {

// What 2021's files do otherwise than 2024's.
RegrasLayout regras2021()
{
    RegrasLayout r = TdmGeral2024::Regras2024();
    r.AnterioresA2022();
    // These five values and the widths equal those in Regras2022; they are set again here because
    // Regras2024 changes only cadastrosDaEntidade.
    r.saldosConciliacao = false;
    r.unidadesTipo6 = false;
    r.consolidado = false;
    r.empenhosPorData = false;
    r.grupoFonteRestos13 = "COALESCE(B.FONGRUPO, '001')";
    r.largura = RegrasLayout::LarguraLiquidacao::InscricaoECompetencia();
    return r;
}

} // namespace

TdmGeral2021::TdmGeral2021(ContextoExportacao ctx) : TdmGeral2024(std::move(ctx), 2021, regras2021()) {}

TdmGeral2021::~TdmGeral2021() = default;

// Type 10, for example, has no case in itens2021 and ends at 2024's AnulacaoEmpenho(10).
const EscritorItem *TdmGeral2021::Escritor(int tipo) { return itens2021::Escritor(tipo); }

const SecoesArquivo &TdmGeral2021::SecoesCadastros() const { return SecoesCadastrosSemMetas(); }

void TdmGeral2021::Orcamento() { OrcamentoComAlteracao(); }
void TdmGeral2021::Programas() { ProgramasSemValores(true); }
void TdmGeral2021::CadastroDazaru() { CadastroDazaruComoGravado(); }

QString TdmGeral2021::ComandoRetencao() const { return ComandoRetencaoOrcamentaria(TipoRetencaoPeloNome()); }

} // namespace orb::exporta
