/*
 * Works out how much of the budget limit for supplementary decrees is used, and lists the decrees
 * with their excluded amounts. The two entry points build on the same pair of helpers, one giving
 * the condition text and the other the dates and entity, so the summary and the list read the same
 * set of changes. The condition text names :INI and :FIM, so it must go out with the parameters of
 * the second helper. Amounts are cast to two decimals in the SQL, and the percentage is worked out
 * from those sums.
 */
#include "reports/LimiteSuplementacao.h"

#include "platform/report/FormatFloat.h"

namespace orb::anexos {

namespace {

// The period's changes of kinds 1 to 5 whose decree is one of the period's
// decrees under the budget law in force.
// The client's.
QString AlteracoesDoPeriodo()
{
    // Starts without AND, so it must directly follow a WHERE, and whatever comes after it must
    // open with AND. It expects DESALD under the alias D.
    return QStringLiteral("D.DTLAN BETWEEN :INI AND :FIM AND D.IE IN (1, 2, 3, 4, 5) ") + DoCliente("D")
           + QStringLiteral(
               " AND D.DECRETO IN (SELECT CD.DECRETO FROM CADDECRETO CD WHERE CD.DTLAN BETWEEN :INI AND :FIM")
           + DoCliente("CD") + QStringLiteral(" AND CD.LEI IN (SELECT P.LEI FROM PARAMORC P") + DoCliente("P", "WHERE")
           + QStringLiteral(")) ");
}

// The period runs from 1 January of dtFim's own year: 30.04.2024 gives 01.01.2024 to 30.04.2024.
// The dates go in without text because AlteracoesDoPeriodo holds their placeholders, while the
// entity condition brings text and parameter together, on the table the caller names by alias.
CondicoesSQL Periodo(const QDate &dtFim, const QString &codemp, const QString &alias)
{
    CondicoesSQL c;
    c.parametros.push_back({QStringLiteral("INI"), Value(QDate(dtFim.year(), 1, 1))});
    c.parametros.push_back({QStringLiteral("FIM"), Value(dtFim)});
    if (!EmpresaConsolidada(codemp))
        c.adiciona(QStringLiteral(" AND %1.EMPRESA = :EMPRESA ").arg(alias), QStringLiteral("EMPRESA"),
                   Value(NumeroEmpresa(codemp)));
    return c;
}

} // namespace

MemoriaCalculo CalculaLimite(orb::db::Connection &conexao, const QDate &dtFim, const QString &codemp)
{
    MemoriaCalculo m;
    CondicoesSQL entidade = CondicoesSQL::Com(DoCliente("DESDIS", "WHERE"));
    // When DoCliente returns no text, this condition has to open the WHERE itself; otherwise it
    // continues it with AND.
    if (!EmpresaConsolidada(codemp))
        entidade.adiciona(QStringLiteral(" %1 DESDIS.EMPRESA = :EMPRESA ")
                              .arg(entidade.texto.isEmpty() ? QStringLiteral("WHERE") : QStringLiteral("AND")),
                          QStringLiteral("EMPRESA"), Value(NumeroEmpresa(codemp)));
    m.orcado = Total(conexao,
                     QStringLiteral("SELECT CAST(COALESCE(SUM(DOTAC), 0) AS NUMERIC(18,2)) AS TOTAL FROM DESDIS ")
                         + entidade.texto,
                     entidade.parametros);

    // B takes the positive changes; C the exception-marked ones in their
    // place, whatever their sign, as the law's exclusion list reads them.
    const CondicoesSQL c = Periodo(dtFim, codemp, QStringLiteral("F"));
    // The shared part of B and C ends inside its WHERE, so each sum only appends its own AND and
    // then the entity condition.
    const QString soma =
        QStringLiteral("SELECT CAST(COALESCE(SUM(D.VALOR), 0) AS NUMERIC(18,2)) AS TOTAL FROM DESALD D "
                       "INNER JOIN DESDIS F ON F.PK_DESDIS = D.FK_DESDIS")
        + DoCliente("F") + QStringLiteral(" WHERE ") + AlteracoesDoPeriodo();
    m.suplementado = Total(conexao, soma + QStringLiteral("AND D.VALOR > 0 ") + c.texto, c.parametros);
    m.excluido = Total(conexao, soma + QStringLiteral("AND COALESCE(D.EXCECAO, 'N') = 'S' ") + c.texto, c.parametros);
    m.saldo = m.suplementado - m.excluido;
    // The multiplication comes before the division, so rounding to two places happens once, at the
    // end. With A 1,000,000, B 150,000 and C 30,000, D is 120,000 and the result 12.00. A budget
    // of zero gives 0.00 instead of a division by zero.
    m.apurado = m.orcado.isZero() ? orb::Decimal(0, 2) : (m.saldo * orb::Decimal::fromInt(100)).divided(m.orcado, 2);
    // The percentage is looked up by client alone; codemp and dtFim play no part in it.
    m.autorizado = Total(conexao, QStringLiteral("SELECT FIRST 1 CAST(COALESCE(PERCE, 0) AS NUMERIC(18,2)) AS TOTAL "
                                                 "FROM PARAMORC")
                                      + DoCliente("", "WHERE"));
    return m;
}

// The CASE sits inside the SUM and not in the WHERE, so a group without exception-marked changes
// still appears, with 0. The journal text is NULL as soon as the vehicle or the number is missing,
// and then reads "NÃO INFORMADO". The left join keeps changes that have no justification. GROUP BY
// counts the eleven columns before VALOR, so a new column there shifts the numbers; the order is
// decree, CODLO, article.
orb::report::MemoryPipeline DecretosExcluidos(orb::db::Connection &conexao, const QDate &dtFim, const QString &codemp)
{
    const CondicoesSQL c = Periodo(dtFim, codemp, QStringLiteral("F"));
    return Linhas(
        conexao,
        QStringLiteral("SELECT C.DECRETONUM, C.DATAPUB, "
                       "COALESCE(C.VEICPUB || ' ' || C.NUMPUB, 'NÃO INFORMADO') AS DIARIO, "
                       "F.CODLO, F.FUNCAO, F.SUBFUNCAO, F.PROGRAMA, F.PROJATIV, F.ACAO, F.CATEC, "
                       "COALESCE(J.ARTIGO, 'NÃO INFORMADO') AS ARTIGO, "
                       "CAST(COALESCE(SUM(CASE WHEN D.EXCECAO = 'S' THEN D.VALOR END), 0) AS NUMERIC(18,2)) AS VALOR "
                       "FROM DESALD D "
                       "INNER JOIN CADDECRETO C ON C.PK_CADDECRETO = D.FK_DECRETO")
            + DoCliente("C") + QStringLiteral(" INNER JOIN DESDIS F ON F.PK_DESDIS = D.FK_DESDIS") + DoCliente("F")
            + QStringLiteral(" LEFT JOIN DESALD_EXCECAO_JUST J ON J.PK_DESALD_EXCECAO_JUST = D.FK_DESALD_EXCECAO_JUST")
            + DoCliente("J") + QStringLiteral(" WHERE ") + AlteracoesDoPeriodo() + c.texto
            + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 ORDER BY 1, 4, 11"),
        c.parametros);
}

QString FormataFigura(const orb::Decimal &valor) { return orb::formatFloat(u"##,##0.00", valor); }

} // namespace orb::anexos
