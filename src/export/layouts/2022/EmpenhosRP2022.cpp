/*
 * Builds 2022's withholding query, with kind 5 where TIPO_ORB is null.
 */
#include "export/layouts/2022/UdmGeral_2022.h"

namespace orb::exporta {

QString TdmGeral2022::ComandoRetencao() const
{
    return ComandoRetencaoOrcamentaria(QStringLiteral("COALESCE(EX.TIPO_ORB, 5)"));
}

} // namespace orb::exporta
