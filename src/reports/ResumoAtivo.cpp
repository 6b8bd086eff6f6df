/*
 * Sums a client's asset movements by title into opening balance, entries, write-offs and closing
 * balance for one year. One SELECT template is used three times, each time filling a single amount
 * column, and an outer query adds the three results together by title. The rows then go into a
 * memory pipeline that a report can read without the connection. PeriodoResumoAtivo gives the
 * matching period text.
 */
#include "reports/ResumoAtivo.h"

#include "core/ClasseCadcli.h"

namespace orb::anexos {

orb::report::MemoryPipeline ResumoAtivo(orb::db::Connection &conexao, int db, int exercicio, int entidade,
                                        bool todasEntradas)
{
    // Collects the filter text along with its parameters. Entity 0 adds neither, so all the
    // client's entities are summed; the two dates are always bound because the three parts of the
    // query use them.
    CondicoesSQL c;
    c.parametros.push_back({QStringLiteral("JAN"), Value(QDate(exercicio, 1, 1))});
    c.parametros.push_back({QStringLiteral("DEZ"), Value(QDate(exercicio, 12, 31))});
    // FILTRO_EMPRESA_DETALHES
    if (entidade != 0)
        c.adiciona(QStringLiteral(" AND (PT_CADPAT.EMPRESA_PAT = :EMPRESA) "), QStringLiteral("EMPRESA"),
                   Value(entidade));
    const QString filtroEntradas =
        todasEntradas ? QString()
                      : QStringLiteral(" AND (SUBSTRING(PT_MOVBEM.CODIGO_CPL_MOV FROM 1 FOR 4) IN ('1231','1232')) ");

    // The client's movements, each joined with the client's own asset,
    // sector and destination: the codes repeat from client to client.
    const QString parte =
        QStringLiteral(
            "SELECT CAST(CASE WHEN PT_MOVBEM.CODIGO_CPL_MOV LIKE '1231%' THEN 'BENS MÓVEIS' "
            "WHEN PT_MOVBEM.CODIGO_CPL_MOV LIKE '1232%' THEN 'BENS IMÓVEIS' ELSE 'OUTROS' END AS VARCHAR(12)) "
            "AS TITCO, %1 FROM PT_MOVBEM "
            "INNER JOIN PT_CADPAT ON PT_CADPAT.CODIGO_PAT = PT_MOVBEM.CODIGO_PAT_MOV ")
        + MesmoClienteDB(db, QStringLiteral("PT_CADPAT"), QStringLiteral("PT_MOVBEM"))
        + QStringLiteral("LEFT JOIN PT_CADPATS ON PT_CADPATS.CODIGO_SET = PT_MOVBEM.CODIGO_SET_MOV ")
        + MesmoClienteDB(db, QStringLiteral("PT_CADPATS"), QStringLiteral("PT_MOVBEM"))
        + QStringLiteral("LEFT JOIN PT_CADPATD ON PT_CADPATD.CODIGO_DES = PT_CADPATS.CODIGO_DES_SET ")
        + MesmoClienteDB(db, QStringLiteral("PT_CADPATD"), QStringLiteral("PT_MOVBEM"))
        + QStringLiteral("WHERE (PT_MOVBEM.CODIGO_CPL_MOV LIKE '1231%' OR PT_MOVBEM.CODIGO_CPL_MOV LIKE '1232%') ")
        + FiltroClienteDB(db, QStringLiteral("PT_MOVBEM"), QStringLiteral("AND")) + QStringLiteral(" %2 %3 GROUP BY 1");
    // SUM gives null when there is nothing to add, so it is turned into 0. The casts give the sums
    // and the fixed zeros the same type in every part of the union.
    const QString soma = QStringLiteral("CAST(COALESCE(SUM(PT_MOVBEM.VALOR_MOV), 0) AS NUMERIC(18,2))");
    const QString zero = QStringLiteral("CAST(0 AS NUMERIC(18,2))");
    // Puts the sum in the column chosen by qual and zero in the other two: 0 is the opening
    // balance, 1 the entries, 2 the write-offs.
    const auto colunas = [&](int qual) {
        return QStringLiteral("%1 AS SALDO_ANTERIOR, %2 AS ENTRADAS0, %3 AS SAIDAS")
            .arg(qual == 0 ? soma : zero, qual == 1 ? soma : zero, qual == 2 ? soma : zero);
    };
    // In the template %1 takes the amount columns, %2 the type and date condition and %3 the
    // entity filter, all replaced in one pass. The percent signs in LIKE '1231%' are followed by a
    // quote, not a digit, so they are left alone. The closing balance is a plain sum: an opening
    // of 1000, entries of 300 and write-offs of -200 give 1100, so write-offs must be stored as
    // negative. Movements before 1 January count in the opening balance whatever their type.
    const QString sql =
        QStringLiteral(
            "SELECT TITCO, SUM(SALDO_ANTERIOR) AS SALDO_ANTERIOR, SUM(ENTRADAS0) AS ENTRADAS0, "
            "SUM(SAIDAS) AS SAIDAS, SUM(SALDO_ANTERIOR) + SUM(ENTRADAS0) + SUM(SAIDAS) AS SALDO_ATUAL FROM (")
        + parte.arg(colunas(0), QStringLiteral("AND PT_MOVBEM.DATA_MOV < :JAN"), c.texto)
        + QStringLiteral(" UNION ALL ")
        + parte.arg(colunas(1),
                    QStringLiteral("AND PT_MOVBEM.TIPO_MOV IN ('A', 'R') AND PT_MOVBEM.DATA_MOV BETWEEN :JAN AND :DEZ")
                        + filtroEntradas,
                    c.texto)
        + QStringLiteral(" UNION ALL ")
        + parte.arg(colunas(2),
                    QStringLiteral("AND PT_MOVBEM.TIPO_MOV = 'B' AND PT_MOVBEM.DATA_MOV BETWEEN :JAN AND :DEZ"),
                    c.texto)
        + QStringLiteral(") X GROUP BY TITCO ORDER BY TITCO");

    orb::db::ResultSet r = conexao.query(sql, c.parametros);
    // These names are the ones the report's columns ask for, in the order in which addRow gives
    // the values below.
    orb::report::MemoryPipeline resumo({QStringLiteral("TITCO"), QStringLiteral("SALDO_ANTERIOR"),
                                        QStringLiteral("ENTRADAS0"), QStringLiteral("SAIDAS"),
                                        QStringLiteral("SALDO_ATUAL")});
    for (auto &row : r.rows) {
        // A title without any value is not printed.
        bool algum = false;
        // Starts at 1 to pass over the title. One non-zero amount is enough: an opening of 100
        // with a write-off of -100 closes at 0 but is still listed.
        for (std::size_t i = 1; i < row.size(); ++i)
            algum = algum || (!row[i].isNull() && !row[i].toDecimal().isZero());
        if (algum)
            resumo.addRow({Value(row[0].toString().trimmed()), row[1], row[2], row[3], row[4]});
    }
    return resumo;
}

// A single arg call replaces both %1 marks, so 2024 gives "01/01/2024 até 31/12/2024".
QString PeriodoResumoAtivo(int exercicio) { return QStringLiteral("Período: 01/01/%1 até 31/12/%1").arg(exercicio); }

} // namespace orb::anexos
