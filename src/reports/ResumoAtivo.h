#pragma once
// The summary of the fixed and intangible assets of the year: per title
// (movable goods, immovable goods, others) the balance carried from the
// previous year, the year's registrations and write-offs and the balance
// carried to the next year.

#include "reports/ConsultaAnexo.h"

namespace orb::anexos {

// cdsResumo: TITCO, SALDO_ANTERIOR, ENTRADAS0, SAIDAS, SALDO_ATUAL, only the
// titles with some value, of client db alone. entidade 0 sums every entity;
// todasEntradas keeps every registration (CkTipo), false only those of
// accounts 1231 and 1232.
orb::report::MemoryPipeline ResumoAtivo(orb::db::Connection &conexao, int db, int exercicio, int entidade,
                                        bool todasEntradas = false);

// "Período: 01/01/yyyy até 31/12/yyyy".
QString PeriodoResumoAtivo(int exercicio);

} // namespace orb::anexos
