/*
 * Runs the SQL behind three list annexes and words the title of one of them. Each query function
 * joins fixed text with DoCliente conditions for the joined tables, adds an entity condition where
 * the report takes an entity, and hands statement and parameters to Linhas, which gives the rows
 * back as a pipeline. Nothing is kept between calls. Two statements sort by column position, so a
 * column inserted into their SELECT shifts the numbers in ORDER BY.
 */
#include "reports/AnexosListas.h"

namespace orb::anexos {

// Amendments and receipts are summed in subqueries, not joined, so an agreement with three
// receipts still gives one row and its VALOR is not repeated. IS NOT DISTINCT FROM also matches a
// null DB with a null DB, which "=" would not. The condition for F stays in the ON clause: in the
// WHERE it could drop agreements that have no DESFOR row.
orb::report::MemoryPipeline ConveniosFirmados(orb::db::Connection &conexao, const QDate &dtFim, const QString &codemp)
{
    CondicoesSQL c;
    c.parametros.push_back({QStringLiteral("FIM"), Value(dtFim)});
    // For a consolidated report no entity condition is added. Otherwise the text and its parameter
    // go in together, so the statement and the list of bound names agree.
    if (!EmpresaConsolidada(codemp))
        c.adiciona(QStringLiteral(" AND C.EMPRESA = :EMPRESA"), QStringLiteral("EMPRESA"),
                   Value(NumeroEmpresa(codemp)));
    return Linhas(
        conexao,
        QStringLiteral("SELECT C.CONVENIO, C.ANO, C.DATA, C.CODIF_CONC, F.NOME, C.ESPECIF, "
                       "COALESCE(C.VALOR, 0) AS VALOR, COALESCE(C.VALORCONTRAPARTIDA, 0) AS VALORCONTRAPARTIDA, "
                       "COALESCE((SELECT SUM(A.VALOR) FROM CADCONVADITAMENTO A WHERE A.CONVENIO = C.CONVENIO "
                       "AND A.DB IS NOT DISTINCT FROM C.DB), 0) AS ADITAMENTO, "
                       "COALESCE((SELECT SUM(R.VAREC) FROM RECEIT R WHERE R.CONVENIO = C.CONVENIO "
                       "AND R.DB IS NOT DISTINCT FROM C.DB), 0) AS RECEBIDO, "
                       "C.VINGRUPO, C.VINCODIGO "
                       "FROM CADCONV C LEFT JOIN DESFOR F ON F.CODIF = C.CODIF_CONC")
            + DoCliente("F")
            + QStringLiteral(" WHERE C.CONVENIO IS NOT NULL AND ((C.DATA_ANU > :FIM) OR (C.DATA_ANU IS NULL)) ")
            + DoCliente("C") + c.texto,
        c.parametros);
}

// The inner joins drop an action that lacks its programme, law, entity or project row.
// PPA_CADASTRO gives no column and serves as a condition, and DISTINCT folds rows that come out
// equal. CODIGOMETA is the two codes end to end: programme 0012 and project 2005 give 00122005.
orb::report::MemoryPipeline MetasPrioridades(orb::db::Connection &conexao)
{
    return Linhas(
        conexao, QStringLiteral("SELECT DISTINCT A.EMPRESA, TE.NOME, E.PROGRAMA, TP.NOME AS NOMEPROGRAMA, TP.OBJETIVO, "
                                "E.PROGRAMA || PJ.PROJATIV AS CODIGOMETA, PJ.NOME AS DESCRICAO_CODIGOMETA, TP.PUBLICO, "
                                "PJ.UNIDADE, A.META2 AS META "
                                "FROM PPA_ACOES A "
                                "INNER JOIN PPA_PROGRAMA E ON E.CODPROG = A.CODPROG")
                     + DoCliente("E") + QStringLiteral(" INNER JOIN PPA_CADASTRO B ON B.CODLEI = A.CODLEI")
                     + DoCliente("B") + QStringLiteral(" INNER JOIN TABPROGRAMA TP ON TP.PROGRAMA = E.PROGRAMA")
                     + DoCliente("TP") + QStringLiteral(" INNER JOIN TABEMPRESA TE ON TE.EMPRESA = A.EMPRESA")
                     + DoCliente("TE") + QStringLiteral(" INNER JOIN TABPROJATIV PJ ON PJ.PROJATIV = A.PROJATIV")
                     + DoCliente("PJ") + DoCliente("A", "WHERE") + QStringLiteral(" ORDER BY 1, 3, 6"));
}

QString TituloMetas(const QString &exercicio)
{
    return QStringLiteral("DIRETRIZES ORÇAMENTÁRIAS PARA O EXERCÍCIO FINANCEIRO DE ") + exercicio;
}

// The inner joins require the commitment, its budget line, the DESSUB row and the creditor, while
// the payment side is optional. A liquidation tied to two payment orders comes out twice with the
// same VALORLIQ, so that column cannot simply be summed. The default justification also appears
// when there is no payment order at all. Both dates of the period are included.
orb::report::MemoryPipeline EmpenhosLiquidados(orb::db::Connection &conexao, const QDate &dtIni, const QDate &dtFim,
                                               const QString &codemp)
{
    CondicoesSQL c;
    c.parametros.push_back({QStringLiteral("INI"), Value(dtIni)});
    c.parametros.push_back({QStringLiteral("FIM"), Value(dtFim)});
    if (!EmpresaConsolidada(codemp))
        c.adiciona(QStringLiteral(" AND C.EMPRESA = :EMPRESA"), QStringLiteral("EMPRESA"),
                   Value(NumeroEmpresa(codemp)));
    return Linhas(conexao,
                  QStringLiteral("SELECT C.FONGRUPO AS FONTERECURSO, G.NOME AS CREDOR, G.INSMF AS CNPJ, ' ' AS OBJETO, "
                                 "B.NEMPG AS NUMEMP, B.DATAE AS DATAEMP, B.VADEM AS VALOREMP, "
                                 "A.NUMSUB AS NUMLIQ, A.DATAE AS DATALIQ, A.VADEM AS VALORLIQ, "
                                 "F.ORDPGSEQ AS NUMPAG, F.DTPAG AS DATAPAG, F.VALOR AS VALORPAG, "
                                 "COALESCE(F.JUSTIFICATIVA, 'Justificativa não cadastrada') AS JUSTIFICATIVA "
                                 "FROM VIEWLIQ A "
                                 "INNER JOIN DESPES B ON B.PKEMP = A.PKEMP")
                      + DoCliente("B") + QStringLiteral(" INNER JOIN DESDIS C ON C.FICHA = B.FICHA") + DoCliente("C")
                      + QStringLiteral(" INNER JOIN DESSUB D ON D.PKEMP = A.PKEMP AND D.NUMLIQ = A.NUMSUB")
                      + DoCliente("D") + QStringLiteral(" INNER JOIN DESFOR G ON G.CODIF = B.CODIF") + DoCliente("G")
                      + QStringLiteral(" LEFT JOIN SUBORD E ON E.PKEMP = D.PKEMP AND E.NUMSUB = D.NUMSUB")
                      + DoCliente("E") + QStringLiteral(" LEFT JOIN ORDPAG F ON F.ORDPG = E.ORDPG") + DoCliente("F")
                      + QStringLiteral(" WHERE A.DATAE BETWEEN :INI AND :FIM AND B.TPEM = 'OR' ") + DoCliente("A")
                      + c.texto + QStringLiteral(" ORDER BY 1, 9"),
                  c.parametros);
}

} // namespace orb::anexos
