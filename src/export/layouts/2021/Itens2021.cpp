#include "export/layouts/2021/Itens2021.h"

#include "export/layouts/2024/Itens2024.h"
#include "export/layouts/common/Itens.h"

namespace orb::exporta::itens2021 {

// 2024's writers but for: the bank accounts whole with the register's kind,
// the creditor by its check digits, the court's revenue code whole, credits
// payable by the supplier register, and accruals line by line without
// withholding.
const EscritorItem *Escritor(int tipo)
{
    switch (tipo) {
    case 2:
    case 12:
    case 16: return itens::BancoCadastro(tipo);
    case 3: return itens::CredorValidado();
    case 4:
    case 5:
    case 6: return itens::ReceitaInteira(tipo);
    case 17: return itens::CreditosPeloFornecedor();
    case 20: return itens::CompetenciaPorLinha(false, true);
    default: return itens2024::Escritor(tipo);
    }
}

} // namespace orb::exporta::itens2021
