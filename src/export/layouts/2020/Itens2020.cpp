#include "export/layouts/2020/Itens2020.h"

#include "export/layouts/2022/Itens2022.h"

namespace orb::exporta::itens2020 {

// 2022's writers.
const EscritorItem *Escritor(int tipo) { return itens2022::Escritor(tipo); }

} // namespace orb::exporta::itens2020
