#pragma once
// The printed models XXVIII and X over their stored tables: their
// PreparaDados (ModelosManuais.h) lays them out here.

#include "reports/ModelosManuais.h"
#include "reports/RelAnexo.h"

namespace orb::anexos {

// "R$ " + the value as ",#0.00".
QString EmReais(const orb::Decimal &valor);

} // namespace orb::anexos
