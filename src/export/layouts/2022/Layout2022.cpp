/*
 * Shapes 2022's layout from TdmGeralAnual through a set of rules, a writer table, a withholding
 * query and a regrouped list of register sections.
 */
#include "export/layouts/2022/Layout2022.h"

#include "export/layouts/2022/Itens2022.h"

namespace orb::exporta {

// What 2022's files do otherwise than the later years'.
RegrasLayout TdmGeral2022::Regras2022()
{
    RegrasLayout r;
    r.cadastrosDaEntidade = false;
    r.codigosMetas = {"16", "19", "21", "20", "1", "9"};
    r.saldosConciliacao = false;
    r.unidadesTipo6 = false;
    r.consolidado = false;
    r.classeConta = RegrasLayout::ClasseConta::PeloBalcoOrb;
    r.empenhosPorData = false;
    r.grupoFonteRestos13 = "COALESCE(B.FONGRUPO, '001')";
    r.largura = RegrasLayout::LarguraLiquidacao::InscricaoECompetencia();
    return r;
}

TdmGeral2022::TdmGeral2022(ContextoExportacao ctx) : TdmGeralAnual(std::move(ctx), 2022, Regras2022()) {}

// Lets a derived layout such as 2020's keep this class's methods under its own year and rules.
TdmGeral2022::TdmGeral2022(ContextoExportacao ctx, int anoLayout, RegrasLayout regras)
    : TdmGeralAnual(std::move(ctx), anoLayout, std::move(regras))
{
}

TdmGeral2022::~TdmGeral2022() = default;

const EscritorItem *TdmGeral2022::Escritor(int tipo) { return itens2022::Escritor(tipo); }

QString TdmGeral2022::ComandoRetencao() const
{
    return ComandoRetencaoOrcamentaria(QStringLiteral("COALESCE(EX.TIPO_ORB, 5)"));
}

const SecoesArquivo &TdmGeral2022::SecoesCadastros() const
{
    // Built once, on the first call, and shared by every instance, so the list must not depend on
    // one object's state.
    static const SecoesArquivo s = [this] {
        // The qualified call bypasses virtual dispatch, which would re-enter this function while
        // its static is being initialised; r is a copy, so the base's list stays intact.
        SecoesArquivo r = TdmGeralAnual::SecoesCadastros();
        r.mensal.insert(r.mensal.end(), r.municipio.begin(), r.municipio.end());
        // Emptied after the copy, or the same sections would stand in both lists.
        r.municipio.clear();
        return r;
    }();
    return s;
}

} // namespace orb::exporta
