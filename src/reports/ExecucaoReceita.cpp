/*
 * Builds and runs two statements over RECEITA_NIVEL: one totals row, and a union of seven selects,
 * one per classification level. SqlTotais and SqlNiveis share periodo for the source and its dates
 * and condicaoVinculo for the link, so both put the same limits on the entries. Abre runs them and
 * turns each row into a LinhaReceitaNivel by column position. The parameters in p must be set
 * before Abre.
 */
#include "reports/ExecucaoReceita.h"

#include "core/Processos.h"

using orb::Decimal;
using orb::Value;

namespace {

const char *const kSomas =
    " SUM(ORCADA_ATUAL) PREVISTO, SUM(MES) MES, SUM(ATUAL) ATUAL,sum(dif_mais) DIF_MAIS,sum(dif_menos) DIF_MENOS ";

// Reads by position: the five sums must come in the order of kSomas, from column 0 in the totals
// row and from column 2 in a level row, where NIVEL and NOME stand first. In the totals row both
// texts stay empty.
LinhaReceitaNivel linha(const std::vector<Value> &r, int primeiroValor)
{
    LinhaReceitaNivel l;
    if (primeiroValor == 2) {
        l.NIVEL = r[0].toString();
        l.NOME = r[1].toString();
    }
    l.PREVISTO = DecimalDe(r[std::size_t(primeiroValor)]);
    l.MES = DecimalDe(r[std::size_t(primeiroValor + 1)]);
    l.ATUAL = DecimalDe(r[std::size_t(primeiroValor + 2)]);
    l.DIF_MAIS = DecimalDe(r[std::size_t(primeiroValor + 3)]);
    l.DIF_MENOS = DecimalDe(r[std::size_t(primeiroValor + 4)]);
    return l;
}

} // namespace

CondicoesSQL ReceitaPorNivel::periodo(const QString &texto) const
{
    CondicoesSQL s = CondicoesSQL::Com(texto + QStringLiteral("RECEITA_NIVEL(:DTINI,:DTFIM) "));
    s.liga(QStringLiteral("DTINI"), Value(p.dtIni)).liga(QStringLiteral("DTFIM"), Value(p.dtFim));
    return s;
}

// To be called only with a group: the condition on VinGrupo is added without a test, and both
// callers check it first. A code without a group is thus ignored.
CondicoesSQL ReceitaPorNivel::condicaoVinculo() const
{
    CondicoesSQL s = CondicoesSQL::Com(QStringLiteral("VinGrupo = :VINGRUPO"));
    s.liga(QStringLiteral("VINGRUPO"), Value(p.vGrupo.trimmed()));
    if (!p.vCodigo.trimmed().isEmpty()) {
        s << QStringLiteral(" and VinCodigo = :VINCODIGO");
        s.liga(QStringLiteral("VINCODIGO"), Value(p.vCodigo.trimmed()));
    }
    return s;
}

CondicoesSQL ReceitaPorNivel::SqlTotais() const
{
    CondicoesSQL s = periodo(QStringLiteral("Select") + QLatin1String(kSomas) + QStringLiteral("From "));
    s << QStringLiteral("INNER JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA ")
             + FiltroEntidade(QStringLiteral("RECDIS"), QStringLiteral("AND"));
    const bool comGrupo = !p.vGrupo.trimmed().isEmpty();
    if (comGrupo)
        s << QStringLiteral("where ") << condicaoVinculo() << QStringLiteral(" ");
    // Without a group no WHERE has been opened yet, so the entity condition has to open it; with
    // one it continues with AND.
    if (!Consolidado(p)) {
        s << (comGrupo ? QStringLiteral(" AND RECDIS.EMPRESA = :EMPRESA")
                       : QStringLiteral(" WHERE RECDIS.EMPRESA = :EMPRESA"));
        s.liga(QStringLiteral("EMPRESA"), Value(Empresa(p)));
    }
    return s;
}

CondicoesSQL ReceitaPorNivel::SqlNiveis() const
{
    const bool comGrupo = !p.vGrupo.trimmed().isEmpty();
    CondicoesSQL s;
    // An entry counts at each level for which it has a code: with N1 to N3 filled and N4 to N7
    // null it is in three levels. The level rows therefore overlap and cannot be added up to get
    // the totals, which have their own statement.
    for (int n = 1; n <= 7; ++n) {
        const QString k = QString::number(n);
        const QString colunas = n == 1 ? QStringLiteral("SELECT N1 NIVEL, NOME1 NOME,") + QLatin1String(kSomas)
                                       : QStringLiteral("SELECT N%1,NOME%1, SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL),"
                                                        "sum(dif_mais),sum(dif_menos) ")
                                             .arg(k);
        if (n > 1)
            s << QStringLiteral("UNION ");
        s << periodo(colunas + QStringLiteral("FROM "));
        // Every level's entries are joined by their own record, with or
        // without link: a join by revenue code would repeat each entry once
        // per record sharing the level's code and multiply the sums. Joined
        // so, a level without code would sum every shorter code: left out.
        s << QStringLiteral("INNER JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA ")
                 + FiltroEntidade(QStringLiteral("RECDIS"), QStringLiteral("AND"));
        if (comGrupo) {
            s << QStringLiteral("Where ") << condicaoVinculo() << QStringLiteral(" ");
            if (!Consolidado(p))
                s << QStringLiteral(" AND RECDIS.EMPRESA = :EMPRESA");
            s << QStringLiteral("   and NOT N%1 IS NULL ").arg(k);
        } else {
            s << QStringLiteral("WHERE N%1 IS NOT NULL ").arg(k);
            if (!Consolidado(p))
                s << QStringLiteral(" AND RECDIS.EMPRESA = :EMPRESA");
        }
        s << QStringLiteral(" GROUP BY N%1,NOME%1 ").arg(k);
    }
    // The name stands in all seven selects, but one value serves them all, so it is bound after
    // the loop.
    if (!Consolidado(p))
        s.liga(QStringLiteral("EMPRESA"), Value(Empresa(p)));
    // The classification's order (the union's own order, made explicit).
    s << QStringLiteral("ORDER BY 1");
    return s;
}

void ReceitaPorNivel::Abre(orb::db::Connection &conexao)
{
    const orb::db::ResultSet t = SqlTotais().abre(conexao);
    totais = t.rows.empty() ? LinhaReceitaNivel() : linha(t.rows.front(), 0);
    // Emptied so that a second Abre replaces the levels instead of adding to them.
    niveis.clear();
    for (const auto &r : SqlNiveis().abre(conexao).rows)
        niveis.push_back(linha(r, 2));
}

QString ReceitaPorNivel::LinhaVinculo() const
{
    if (p.vGrupo.trimmed().isEmpty())
        return {};
    return QStringLiteral("VINGRUPO = ") + p.vGrupo + QStringLiteral(" VINCODIGO = ") + p.vCodigo;
}
