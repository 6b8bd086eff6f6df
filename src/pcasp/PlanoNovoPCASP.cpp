/*
 * Asks the run's rules object about the new chart and raises logic_error when module or object is
 * missing.
 */
#include "pcasp/PlanoNovoPCASP.h"

#include "pcasp/UnitDMPCASP.h"

#include <stdexcept>

bool PlanoNovoPCASP()
{
    using orb::pcasp::dmPCASP;
    if (!dmPCASP || !dmPCASP->PCASP_OBJ)
        throw std::logic_error("PlanoNovoPCASP: o objeto de regras do plano de contas não foi criado");
    return dmPCASP->PCASP_OBJ->UtilizaPlanoNovo();
}
