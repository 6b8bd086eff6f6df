#pragma once
// The printed models XXVIII and X over their stored tables.

#include "reports/ModelosManuais.h"
#include "reports/RelAnexo.h"

namespace orb::anexos {

// "MODELO XXVIII": the three blocks, the subtotals of the two executive
// ones, "TOTAL GERAL" and the signatures.
RelatorioAnexo RelatorioModeloXXVIII(TdmModeloXXVIII &m, const QString &exercicio);
// "MODELO X": the summary report's demonstratives and, every four months,
// the fiscal management report's.
RelatorioAnexo RelatorioModeloX(TdmModeloX &m, const QString &exercicio);

// Preview, PDF and publication.
void ImprimeModeloXXVIII(TdmModeloXXVIII &m);
void ImprimeModeloX(TdmModeloX &m);

// "R$ " + the value as ",#0.00".
QString EmReais(const orb::Decimal &valor);

} // namespace orb::anexos
