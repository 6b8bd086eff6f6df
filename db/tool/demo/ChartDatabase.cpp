// The chart-of-accounts database.

#include "Generator.h"

namespace orb::demo::gen {

// The chart database: this state's variant, the classifications and revenue
// codes of the year with their accounts, the event the rules look up.
void Generator::writeChartDatabase()
{
    // Writes to the connection held in m_chart, not to one passed in by the caller.
    Connection &c = m_chart;
    const QString year = QString::number(m_y);
    Table estados(
        c, s("ESTADOS_PCASP"),
        names({"UF", "UTILIZA_RECEITA_PADRAO", "UTILIZA_DESPESA_PADRAO", "UTILIZA_PLANO_PADRAO", "EXERC_INICIAL"}));
    estados.insert({s("QZ"), s("N"), s("N"), s("N"), s("2014")});
    Table catec(c, s("TABCATEC"),
                names({"CATEC", "UF", "ANO", "TIPO", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO",
                       "DESCRICAO", "EMPENHO_DEBITO", "EMPENHO_CREDITO", "CONTA_VARIACAO", "CONTA_COMPETEN"}));
    QHash<QString, bool> seen;
    for (const Ficha &f : m_fichas) {
        const QString code = onlyDigits(f.catec());
        // Duplicates are judged on the digits, the form in which CATEC is stored, not on the
        // original text.
        if (code.isEmpty() || seen.contains(code))
            continue;
        seen.insert(code, true);
        // Used twice in the row: whole as CONTA_VARIACAO, and cut to five digits in the debit
        // filter. 332310100 gives LIKE '33231%'.
        const QString variation = expenseAccount(f);
        catec.insert({code + s("00"), s("QZ"), year, s("A"), f.categoria, f.grupo, f.modalidade, f.elemento, f.desdobro,
                      QStringLiteral("ELEMENTO DE DESPESA %1").arg(f.elemento),
                      s("/*CONTA*/ LIKE '") + variation.left(5) + s("%'"), s("/*CONTA*/ LIKE '21%'"), variation,
                      f.payroll ? s("211110101") : s("213110100")});
    }
    Table receita(
        c, s("TABRECEITA"),
        names({"CODRE", "UF", "ANO", "FILTRO_VARIACAO", "CONTA_VARIACAO", "FILTRO_COMPETEN", "CONTA_COMPETEN"}));
    // The set is shared with the loop above; without clearing it, a revenue code with the same
    // digits as an expense code would be dropped.
    seen.clear();
    for (const RevFicha &r : m_rev) {
        // Withholding lines are skipped before their digits are recorded, so they don't block a
        // later ordinary line with the same code.
        if (r.withholding >= 0 || seen.contains(r.digits()))
            continue;
        seen.insert(r.digits(), true);
        receita.insert(
            {r.digits(), s("QZ"), year, s("/*CONTA*/ LIKE '4%'"), r.vpa, s("/*CONTA*/ LIKE '1%'"), s("111111901")});
    }
    Table grupo(c, s("GRUPO"), names({"GRUPO", "EVENTO", "CONTA", "D_C", "ANO", "UF"}));
    // Both rows belong to one event, a debit and a credit, and carry the year before m_y, unlike
    // the tables above.
    grupo.insert({1, s("8.13-22"), s("237110100"), s("D"), QString::number(m_y - 1), s("QZ")});
    grupo.insert({2, s("8.13-22"), s("213110100"), s("C"), QString::number(m_y - 1), s("QZ")});
}

} // namespace orb::demo::gen
