#include "export/layouts/2022/UdmGeral_2022.h"

namespace orb::exporta {

// The commitment's own creditor first; no carried-over ("3211") records, no
// opening balances and no incorporated entities' journal.
QString TdmGeral2022::ComandoRetencao() const
{
    const TudmGeral &g = Geral();
    return QStringLiteral(
               "SELECT C.CODLO AS UNIDADE, B.NEMPG, CAST(EXTRACT(YEAR FROM B.DATAE) AS VARCHAR(4)) AS ANOEMPENHO, "
               "COALESCE(F.INSMF, DES.INSMF) AS CPFCNPJ, CAST(COALESCE(EX.TIPO_ORB, 5) AS VARCHAR(4)) AS TIPO, "
               "CASE WHEN CAST(VL.VADEM AS NUMERIC(14,2)) < 0 THEN VL.NUMSUBA ELSE VL.NUMSUB END AS NUMLIQ, "
               "SUM(A.VAREC) AS VAREC "
               "FROM RECEIT A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
               "INNER JOIN RECDIS D ON D.FICHA = A.FICHA INNER JOIN RECTAB W ON W.CODRE = D.CODRE "
               "INNER JOIN SUBORD O ON O.PKEMP = A.PKEMP AND O.NUMSUB = A.NUMSUB INNER JOIN ORDPAG P ON P.ORDPG = O.ORDPG "
               "INNER JOIN DESFOR F ON F.CODIF = B.CODIF "
               "LEFT JOIN DESSUB Q ON Q.PKEMP = O.PKEMP AND Q.NUMSUB = O.NUMSUB "
               "LEFT JOIN VIEWLIQ VL ON VL.PKEMP = Q.PKEMP AND VL.NUMSUB = Q.NUMLIQ "
               "LEFT JOIN DESFOR DES ON DES.CODIF = D.CODFOR "
               "LEFT JOIN EXTRA EX ON EX.EMPRESA = D.EMPRESA AND EX.EXTRA = D.FICHA_EXTRA "
               "WHERE (A.DTLAN >= ")
           + g.sDtIni + QStringLiteral(" AND A.DTLAN <= ") + g.sDtFim + QStringLiteral(")")
           + g.FiltroEmpresa(QStringLiteral("C.EMPRESA"))
           + QStringLiteral(" AND A.VAREC > 0 AND C.EXTRA = 'N' GROUP BY 1, 2, 3, 4, 5, 6");
}

} // namespace orb::exporta
