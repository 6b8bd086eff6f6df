#include "export/layouts/2020/Itens2020.h"

#include "export/layouts/2021/Itens2021.h"
#include "export/layouts/2022/Itens2022.h"
#include "export/layouts/common/Itens.h"

namespace orb::exporta::itens2020 {

// 2022's writers but for: 2021's bank accounts whole with the register's
// kind (domicile, unpaid payment), creditor by check digits, revenue code
// whole and accruals without withholding; liquidations and payments line
// by line (payments with 2021's bank rules), the annulment without the
// annulled commitment, the unpaid liquidation without its document, and
// credits payable with the creditor's digits always.
const EscritorItem *Escritor(int tipo)
{
    switch (tipo) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 16:
    case 20: return itens2021::Escritor(tipo);
    case 10: return itens::AnulacaoEmpenho(11, false);
    case 11: return itens::LiquidacaoEmpenho(false);
    case 12: return itens::BancoCadastro(12, false);
    case 15: return itens::LiquidacaoRP(false);
    case 17: return itens::CreditosSoDigitos();
    default: return itens2022::Escritor(tipo);
    }
}

} // namespace orb::exporta::itens2020
