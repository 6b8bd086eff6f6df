/*
 * Finds the commitments still unpaid at the end date and loads them as lines ordered by funding
 * source and number. Pergunta comes first, since its answer changes the filter that Sql writes;
 * Abre then runs that query and fills linhas. Sql only builds the text and its parameters from p,
 * so it can be called without touching the database.
 */
#include "reports/RestosAPagar.h"

#include "core/Dialogs.h"

#include <algorithm>

using orb::Value;

void RestosAPagar::Pergunta()
{
    // Any answer other than Yes, including closing the box, leaves the flag false.
    todosExercicios = MessageBox(QStringLiteral("Deseja Relacionar Todos os Empenhos Independente do Exercício ?"),
                                 QStringLiteral(" Aviso"), MB_YESNO | MB_ICONQUESTION)
                      == IDYES;
}

// The committed column is the commitment's amount less its annulments up to
// the date; the procedure's VADEM is the unpaid value (what the export reads),
// so it is not printed as committed.
CondicoesSQL RestosAPagar::Sql() const
{
    // The annulments are added, so they lower the amount by being negative: 1000 with an annulment
    // of -200 gives 800. Null parts of the source become '0', as in "0.1.0". The inner joins leave
    // out a commitment that has no matching record or supplier.
    CondicoesSQL s = CondicoesSQL::Com(
        QStringLiteral(
            "SELECT     COALESCE(F.FONINDUSO,'0') || '.' || COALESCE(F.FONGRUPO,'0') || '.' || COALESCE(F.FONRO,'0') "
            "AS "
            "FONTERECURSO,     V.NEMPG, E.DATAE, F.VINGRUPO, F.VINCODIGO, F.CODLO, F.FUNCAO, F.PROJATIV, V.CATEC, "
            "E.VADEM + COALESCE((SELECT SUM(A.VADEM) FROM DESPES A WHERE A.PKEMPA = V.PKEMP AND A.TPEM = 'AN' "
            "AND A.DATAE <= :DATA")
        + DoCliente("A")
        + QStringLiteral("), 0) AS VADEM, V.APAGAR, D.NOME FROM CALCULA_APAGAR(:DATA) V "
                         "    INNER JOIN DESDIS F ON F.FICHA = V.FICHA AND F.DB IS NOT DISTINCT FROM V.DB")
        + DoCliente("F") + QStringLiteral("    INNER JOIN DESPES E ON E.PKEMP = V.PKEMP") + DoCliente("E")
        + QStringLiteral("    INNER JOIN DESFOR D ON D.CODIF = E.CODIF") + DoCliente("D") + QStringLiteral(" WHERE "));
    // One binding by name serves both the annulment subquery and CALCULA_APAGAR, so the two use
    // the same date.
    s.liga(QStringLiteral("DATA"), Value(p.dtFim));
    s << (todosExercicios ? QStringLiteral(" ((F.EXTRA = 'N') OR (F.EXTRA = 'S' AND F.BALCO LIKE '3211%'))")
                          : QStringLiteral(" (F.EXTRA = 'N')"));
    s.comecaCom(QStringLiteral("and"), QStringLiteral("F.VINGRUPO"), QStringLiteral("VINGRUPO"), p.vGrupo, true);
    s.comecaCom(QStringLiteral("and"), QStringLiteral("E.VINCODIGO"), QStringLiteral("VINCODIGO"), p.vCodigo);
    // The commitment's own remainder fund comes before the record's.
    s.comecaCom(QStringLiteral("and"), QStringLiteral("COALESCE(E.FUNDO_RP,F.FUNDO)"), QStringLiteral("FUNDO"),
                p.vFundo);
    if (!Consolidado(p)) {
        s << QStringLiteral(" AND F.EMPRESA = :EMPRESA ");
        s.liga(QStringLiteral("EMPRESA"), Value(Empresa(p)));
    }
    // LIKE '%' accepts any text but not null, so commitments with a null VINGRUPO are left out.
    // The order is by source, number and VINGRUPO.
    s << QStringLiteral("AND E.VINGRUPO LIKE '%' ORDER BY 1, 2, 4");
    return s;
}

void RestosAPagar::Abre(orb::db::Connection &conexao)
{
    // Cleared first, so opening again replaces the lines instead of adding to them.
    linhas.clear();
    for (const auto &r : Sql().abre(conexao).rows) {
        // Columns are read by position, 0 to 11, so this list has to follow the order of the
        // SELECT in Sql.
        LinhaRestos l;
        l.FONTERECURSO = r[0].toString();
        l.NEMPG = r[1].toString();
        l.DATAE = r[2].toDate();
        l.VINGRUPO = r[3].toString();
        l.VINCODIGO = r[4].toString();
        l.CODLO = r[5].toString();
        l.FUNCAO = r[6].toString();
        l.PROJATIV = r[7].toString();
        l.CATEC = r[8].toString();
        l.VADEM = r[9].toDecimal();
        l.APAGAR = r[10].toDecimal();
        l.NOME = r[11].toString();
        linhas.push_back(l);
    }
    // Within a source, by commitment number (the query orders them as text).
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaRestos &a, const LinhaRestos &b) {
        // Sources are compared as text, so "0.1.10" comes before "0.1.2". Being stable, the sort
        // keeps the query's VINGRUPO order among lines with the same source and number.
        if (a.FONTERECURSO != b.FONTERECURSO)
            return a.FONTERECURSO < b.FONTERECURSO;
        return EmpenhoAntes(a.NEMPG, b.NEMPG);
    });
}
