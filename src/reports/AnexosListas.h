#pragma once
// The list annexes of the resolution list: the agreements in force, the
// goals of the multi-year plan's actions and the commitments liquidated in
// the month with their payments.

#include "reports/ConsultaAnexo.h"

namespace orb::anexos {

// qrDados: the agreements not annulled by the month's last day (one
// annulled on that day is left out), with their amendments and receipts.
orb::report::MemoryPipeline ConveniosFirmados(orb::db::Connection &conexao, const QDate &dtFim, const QString &codemp);

// cdsMetas: the plan's actions with their programme, entity and goal, in
// entity, programme and action order (the report's groups).
orb::report::MemoryPipeline MetasPrioridades(orb::db::Connection &conexao);
// "DIRETRIZES ORÇAMENTÁRIAS PARA O EXERCÍCIO FINANCEIRO DE " + the fiscal year.
QString TituloMetas(const QString &exercicio);

// cdsDazaru: the liquidations of ordinary commitments dated in the period,
// with their payment order when there is one, in source and liquidation-date
// order; the dates reach the statement bound.
orb::report::MemoryPipeline EmpenhosLiquidados(orb::db::Connection &conexao, const QDate &dtIni, const QDate &dtFim,
                                               const QString &codemp);

} // namespace orb::anexos
