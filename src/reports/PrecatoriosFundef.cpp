/*
 * Builds two queries for one account and loads their rows into the public vectors CdsDados and
 * cdsDetalhe. Abre is the way in: it runs SqlDados, then SqlDetalhe, on the connection it is given
 * and turns each row into a struct. The structs are filled by column position, so the order of a
 * SELECT list, the r[n] indexes and the struct's fields have to change together.
 */
#include "reports/PrecatoriosFundef.h"

using orb::Decimal;
using orb::Value;

CondicoesSQL PrecatoriosFundef::SqlDados(const QString &conta) const
{
    // Receipts are summed per DTREC, as the other grouped columns come from DESCON: 100.00 and
    // 50.00 with the same DTREC give one row of 150.00. An account without receipts gives no row,
    // because the join is an inner one.
    CondicoesSQL s = CondicoesSQL::Com(
        QStringLiteral("SELECT DESCON.CONTA, DESCON.AGENCIA, DESCON.SALDOINICIAL, DESCON.SALDO, RECEIT.DTREC, "
                       "SUM(RECEIT.VAREC) AS VALOR_RECEBIDO FROM DESCON "
                       "INNER JOIN RECEIT ON RECEIT.CONTA = DESCON.CONTA")
        + DoCliente("RECEIT") + QStringLiteral(" WHERE DESCON.CONTA = :CONTA ") + DoCliente("DESCON")
        + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5 ORDER BY 5"));
    s.liga(QStringLiteral("CONTA"), Value(conta.trimmed()));
    return s;
}

CondicoesSQL PrecatoriosFundef::SqlDetalhe(const QString &conta, const QString &fongrupo,
                                           const QString &foncodigo) const
{
    // No column of SUBORD or CHEQORD is selected, so DISTINCT folds a commitment paid by several
    // orders into one row. The CAST of NULL holds the place that Abre reads as r[5].
    CondicoesSQL s = CondicoesSQL::Com(
        QStringLiteral(
            "SELECT DISTINCT A.NEMPG, B.CODLO, EXTRACT(YEAR FROM A.DATAE) AS ANO, C.NOME AS CREDOR, A.VADEM AS VALOR, "
            "CAST(NULL AS VARCHAR(20)) AS NUM_PROCESSO_LIC, D.PROCLIC AS LICITACAO, E.SACOP AS NUM_PROCESSO_CONT, "
            "A.CONTRATO FROM DESPES A "
            "INNER JOIN DESDIS B ON B.FICHA = A.FICHA")
        + DoCliente("B") + QStringLiteral(" INNER JOIN DESFOR C ON C.CODIF = A.CODIF") + DoCliente("C")
        + QStringLiteral(" LEFT JOIN CADLICITACAO D ON D.NLICITACAO = A.NUMLIC") + DoCliente("D")
        + QStringLiteral(" LEFT JOIN CONTRATOS E ON E.CODIGO = A.CONTRATO") + DoCliente("E")
        + QStringLiteral(" LEFT JOIN SUBORD F ON F.PKEMP = A.PKEMP") + DoCliente("F")
        + QStringLiteral(" LEFT JOIN CHEQORD G ON G.ORDPG = F.ORDPG") + DoCliente("G")
        + QStringLiteral(" WHERE G.CONTA = :CONTA") + DoCliente("A"));
    s.liga(QStringLiteral("CONTA"), Value(conta.trimmed()));
    // The condition and its binding go in together, so a blank filter leaves no parameter without
    // a value.
    if (!fongrupo.trimmed().isEmpty()) {
        s << QStringLiteral(" AND B.FONGRUPO = :FONGRUPO");
        s.liga(QStringLiteral("FONGRUPO"), Value(fongrupo.trimmed()));
    }
    if (!foncodigo.trimmed().isEmpty()) {
        s << QStringLiteral(" AND B.FONCODIGO = :FONCODIGO");
        s.liga(QStringLiteral("FONCODIGO"), Value(foncodigo.trimmed()));
    }
    s << QStringLiteral(" ORDER BY 1");
    return s;
}

void PrecatoriosFundef::Abre(orb::db::Connection &conexao, const QString &conta, const QString &fongrupo,
                             const QString &foncodigo)
{
    CdsDados.clear();
    for (const auto &r : SqlDados(conta).abre(conexao).rows)
        CdsDados.push_back(
            {r[0].toString(), r[1].toString(), DecimalDe(r[2]), DecimalDe(r[3]), r[4].toDateTime(), DecimalDe(r[5])});
    cdsDetalhe.clear();
    for (const auto &r : SqlDetalhe(conta, fongrupo, foncodigo).abre(conexao).rows)
        cdsDetalhe.push_back({r[0].toString(), r[1].toString(), r[2].toInt(), r[3].toString(), DecimalDe(r[4]),
                              r[5].toString(), r[6].toString(), r[7].toString(), r[8].toString()});
}
