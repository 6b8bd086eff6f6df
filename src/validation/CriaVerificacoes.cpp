#include "validation/CriaVerificacoes.h"

#include "core/Caminhos.h"
#include "pcasp/UnitDMPCASP.h"
#include "validation/Verificacoes_Cadastro.h"

namespace orb::validation {

VerificacoesCadastroPtr CriaVerificacoesCadastro(Tdm &d)
{
    const bool planoPadrao = orb::pcasp::dmPCASP && orb::pcasp::dmPCASP->PCASP_OBJ
                             && orb::pcasp::dmPCASP->PCASP_OBJ->GetUtilizaPlanoPadrao();
    const QString empresa = d.Cadcli ? d.Cadcli->Empresa() : QString();
    // Built for the program's client: with several clients in the database
    // its checks and tables keep to this client's rows.
    const int cliente = d.Cadcli ? d.Cadcli->GetDB() : -1;
    return VerificacoesCadastroPtr(
        new TVerificacoesCadastro(&d, empresa, d.Conexao.params().database,
                                  RetornaCaminho(QStringLiteral("TB")) + QStringLiteral("ORB_PCASP.FDB"), planoPadrao,
                                  cliente),
        [](TVerificacoesCadastro *p) { delete p; });
}

} // namespace orb::validation
