#pragma once
// Where the bank-account register mends what the court's files refuse: the
// solution the error log gives and the check before the run names.

#include <QString>

namespace orb::exporta {

// An account with no court classification (or no bank, branch or title).
inline QString SolucaoContaBancaria()
{
    return QStringLiteral("INFORME NO MODULO DAZARU MENU DAZARU CORRENTES, MANUTENCAO");
}
// A cash account classified as anything but "0".
inline QString SolucaoContaCaixa()
{
    return QStringLiteral("NO DAZARU, DAZARU CORRENTES, MANUTENCAO, MUDE PARA O TIPO \"CONTA PADRÃO\", ATENÇÃO: SERÁ "
                          "NECESSÁRIO REFAZER OS LANÇAMENTOS DO VEDEZE/RURUV.");
}

} // namespace orb::exporta
