#include "export/layouts/2023/Itens2023.h"

#include "export/layouts/common/Itens.h"

namespace orb::exporta::itens2023 {

// Every year's writers but for two: no pension-fund rule for the source
// complement, and the cancellation's refusal under section 10.
const EscritorItem *Escritor(int tipo)
{
    switch (tipo) {
    case 1: return itens::Disponibilidade(itens::GrupoTipo8::Nenhum);
    case 10: return itens::AnulacaoEmpenho(10);
    default: return itens::Escritor(tipo);
    }
}

} // namespace orb::exporta::itens2023
