/*
 * Sums the receipts booked under the consortium revenue codes, per FICHA and payer, once for the
 * period and once from 1 January of the year the period ends in. Abre runs the statement from Sql
 * and refills linhas, and the totals add up those lines in memory, so they are zero until Abre has
 * run.
 */
#include "reports/TransferenciasConsorcio.h"

using orb::Decimal;
using orb::Value;

QStringList TransferenciasConsorcio::CodigosConsorcio(int exercicio)
{
    // 2021 still uses the 1738 and 2438 codes and 2022 the 1739 and 2439 ones; the trailing %
    // makes each a prefix for LIKE.
    if (exercicio > 2021)
        return {QStringLiteral("1739.50%"), QStringLiteral("2439.50%")};
    return {QStringLiteral("1738.02.1%"), QStringLiteral("2438.01%")};
}

CondicoesSQL TransferenciasConsorcio::Sql() const
{
    // An exercicio of 0 means not set, and the year then comes from the end date.
    const QStringList codigos = CodigosConsorcio(exercicio ? exercicio : p.dtFim.year());
    CondicoesSQL s = CondicoesSQL::Com(
        QStringLiteral(
            "SELECT RECEIT.FICHA, DESFOR.CODIF, DESFOR.NOME, "
            "SUM(CASE WHEN CAST(RECEIT.DTREC AS DATE) BETWEEN :DTINI AND :DTFIM THEN RECEIT.VAREC ELSE 0 END) AS MES, "
            "SUM(CASE WHEN CAST(RECEIT.DTREC AS DATE) BETWEEN :DTANO AND :DTFIM THEN RECEIT.VAREC ELSE 0 END) AS "
            "ACUMULADO "
            "FROM DESFOR INNER JOIN RECEIT ON RECEIT.CODIF = DESFOR.CODIF")
        + DoCliente("RECEIT") + QStringLiteral(" INNER JOIN RECDIS ON RECDIS.FICHA = RECEIT.FICHA")
        + DoCliente("RECDIS") + QStringLiteral(" WHERE (RECDIS.CODRE LIKE :CODIGO1 OR RECDIS.CODRE LIKE :CODIGO2)")
        + DoCliente("DESFOR"));
    s.liga(QStringLiteral("DTINI"), Value(p.dtIni)).liga(QStringLiteral("DTFIM"), Value(p.dtFim));
    // Accumulated over the fiscal year: an earlier year's receipts are not this one's.
    s.liga(QStringLiteral("DTANO"), Value(QDate(p.dtFim.year(), 1, 1)));
    s.liga(QStringLiteral("CODIGO1"), Value(codigos[0])).liga(QStringLiteral("CODIGO2"), Value(codigos[1]));
    s.comecaCom(QStringLiteral("AND"), QStringLiteral("RECDIS.VINGRUPO"), QStringLiteral("VINGRUPO"), p.vGrupo);
    s.comecaCom(QStringLiteral("and"), QStringLiteral("RECDIS.VINCODIGO"), QStringLiteral("VINCODIGO"), p.vCodigo);
    s.comecaCom(QStringLiteral("and"), QStringLiteral("RECDIS.FUNDO"), QStringLiteral("FUNDO"), p.vFundo);
    if (!Consolidado(p)) {
        s << QStringLiteral(" AND RECDIS.EMPRESA = :EMPRESA");
        s.liga(QStringLiteral("EMPRESA"), Value(Empresa(p)));
    }
    // HAVING repeats the two sums so that a payer with 100 in February and nothing in March still
    // appears in March, with MES 0 and ACUMULADO 100; a line at zero in both is dropped.
    s << QStringLiteral(
        " GROUP BY RECEIT.FICHA, DESFOR.CODIF, DESFOR.NOME "
        "HAVING SUM(CASE WHEN CAST(RECEIT.DTREC AS DATE) BETWEEN :DTINI AND :DTFIM THEN RECEIT.VAREC "
        "ELSE 0 END) <> 0 "
        "OR SUM(CASE WHEN CAST(RECEIT.DTREC AS DATE) BETWEEN :DTANO AND :DTFIM THEN RECEIT.VAREC ELSE 0 END) <> 0 "
        "ORDER BY DESFOR.NOME");
    return s;
}

void TransferenciasConsorcio::Abre(orb::db::Connection &conexao)
{
    linhas.clear();
    // Read by position: the order of the SELECT columns must match the fields of LinhaConsorcio.
    for (const auto &r : Sql().abre(conexao).rows)
        linhas.push_back({r[0].toInt(), r[1].toInt(), r[2].toString(), r[3].toDecimal(), r[4].toDecimal()});
}

Decimal TransferenciasConsorcio::TotalMes() const
{
    Decimal t;
    for (const auto &l : linhas)
        t += l.MES;
    return t;
}

Decimal TransferenciasConsorcio::TotalAcumulado() const
{
    Decimal t;
    for (const auto &l : linhas)
        t += l.ACUMULADO;
    return t;
}
