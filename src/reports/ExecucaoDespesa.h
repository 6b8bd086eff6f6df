#pragma once
// The expense execution annex's rows: per group of expense records of equal
// unit, classification and source, the appropriation, the credits, the
// commitments, annulments, liquidations and payments of the month and up to
// it, and the balances that follow.

#include "reports/ConsultaAnexo.h"

namespace orb::anexos {

struct FiltroDespesa {
    int mes = 1; // 1 .. 12
    int ano = 0; // the fiscal year
    QString codemp = QStringLiteral("00");
    QString vGrupo, vCodigo, vFundo;
};

// The statement of the rows with its bound values.
CondicoesSQL SqlExecucaoDespesa(const FiltroDespesa &f, QString &sql);
// The rows, in unit, functional code and class order, with the calculated
// columns DotacaoAtu, Suplementacao, SaldoDisponivel, PagosMes, PagosAcu and
// RestosPagar after the database's.
orb::report::MemoryPipeline ExecucaoDespesa(orb::db::Connection &conexao, const FiltroDespesa &f);

// The amount columns that the group footer and the summary add up, in the
// order of the detail line.
QStringList ColunasValorExecucaoDespesa();

} // namespace orb::anexos
