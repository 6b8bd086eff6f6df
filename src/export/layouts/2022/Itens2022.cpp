#include "export/layouts/2022/Itens2022.h"

#include "export/layouts/common/Itens.h"

namespace orb::exporta::itens2022 {

// Every year's writers but for: the pension fund's group compared as
// written, the bank account's class by its chart account, and accruals
// item by item with the extra-budget account's withholding kind.
const EscritorItem *Escritor(int tipo)
{
    switch (tipo) {
    case 1: return itens::Disponibilidade(itens::GrupoTipo8::Formatado);
    case 2:
    case 12:
    case 16: return itens::ClassePelaConta(tipo);
    case 20: return itens::CompetenciaPorLinha(true);
    default: return itens::Escritor(tipo);
    }
}

} // namespace orb::exporta::itens2022
