/*
 * Defines the 2023 layout directly on TdmGeralAnual: regras2023 changes the default rules, the
 * constructor passes them on with the year 2023, and Escritor supplies the year's writers.
 */
#include "export/layouts/2023/Layout2023.h"

#include "export/layouts/2023/Itens2023.h"

namespace orb::exporta {

namespace {

// What 2023's files do otherwise than the later years'.
RegrasLayout regras2023()
{
    RegrasLayout r;
    r.cadastrosDaEntidade = false;
    r.codigosMetas = {"16", "19", "21", "20", "1", "9"};
    r.saldosConciliacao = false;
    r.agenteExigeData = false;
    r.chaveProgramaPorCodigo = true;
    r.secaoOrdenadorRestos = 17;
    // Switches off single widths and leaves the rest at their defaults, where 2022 replaces the
    // whole set.
    r.largura.empenho = false;
    r.largura.cancelamentoAte2017 = false;
    r.largura.pagamentoRP = false;
    r.largura.competencia = false;
    r.largura.retencao = false;
    return r;
}

} // namespace

TdmGeral2023::TdmGeral2023(ContextoExportacao ctx) : TdmGeralAnual(std::move(ctx), 2023, regras2023()) {}

TdmGeral2023::~TdmGeral2023() = default;

const EscritorItem *TdmGeral2023::Escritor(int tipo) { return itens2023::Escritor(tipo); }

} // namespace orb::exporta
