#include "export/layouts/2024/Itens2024.h"

#include "export/layouts/common/Itens.h"

namespace orb::exporta::itens2024 {

// Every year's writers but for two: the type-8 entity's group compared as
// the file writes it, and the cancellation's refusal under section 10.
const EscritorItem *Escritor(int tipo)
{
    switch (tipo) {
    case 1: return itens::Disponibilidade(itens::GrupoTipo8::Formatado);
    case 10: return itens::AnulacaoEmpenho(10);
    default: return itens::Escritor(tipo);
    }
}

} // namespace orb::exporta::itens2024
