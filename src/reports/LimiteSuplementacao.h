#pragma once
// Model XXXV: how much of the budget was supplemented by decree from
// January to the end of the month, how much of it the law leaves out of the
// limit, and the resulting percentage against the authorised one; then the
// decrees' excluded amounts with the article that allows each exclusion.

#include "reports/ConsultaAnexo.h"

namespace orb::anexos {

struct MemoriaCalculo {
    orb::Decimal orcado;       // A, ppOrcado
    orb::Decimal suplementado; // B, ppSuplementado
    orb::Decimal excluido;     // C, ppExcluido
    orb::Decimal saldo;        // D = B - C, ppSaldo
    orb::Decimal apurado;      // D / A x 100 (0 when A is 0), ppApurado
    orb::Decimal autorizado;   // the budget law's percentage, ppAutorizado
};

// From 1 January of the fiscal year to dtFim, for one entity or all ("00").
MemoriaCalculo CalculaLimite(orb::db::Connection &conexao, const QDate &dtFim, const QString &codemp);
// cdsDecreto: per decree and expense record of the period, the sum of its
// exception-marked changes (0 when none).
orb::report::MemoryPipeline DecretosExcluidos(orb::db::Connection &conexao, const QDate &dtFim, const QString &codemp);

// A figure as "##,##0.00".
QString FormataFigura(const orb::Decimal &valor);

} // namespace orb::anexos
