/*
 * Turns database rows into the nodes of nine sections, appended under NodeCadastrosAuxiliares in
 * the order the driver calls the methods, so the root must exist before the first call. A section
 * opens a SecaoArquivo, composes its SQL for the client and often for the period and entity, and
 * reads it through a Consulta. Bad data is recorded with Erro while the node is still written, so
 * a run gathers its problems instead of stopping at the first. Several sections overwrite the
 * shared member FILTRA_DATA, and the budget units and the authorizers share the carried
 * commitments cached in m_aPagar.
 */
#include "export/layouts/common/ModuloAnual.h"

#include "core/ClasseCadcli.h"
#include "core/FuncoesGerais.h"
#include "export/layouts/common/Ordenadores.h"
#include "export/layouts/common/RegistrosXml.h"

#include <QSet>

// The sections of CadastrosAuxiliares.xml: budget laws, decrees and fiscal
// targets; budget units, programmes and actions; political agents,
// expenditure authorizers and unit managers. The bank and supplier sections
// are in CadastrosBancos.cpp.

namespace orb::exporta {

namespace {

using orb::Value;

// Used for the literals with accented letters. The parentheses matter: u8("...") calls this
// function and gives a QString, while the prefix form u8"..." would be a plain UTF-8 literal.
QString u8(const char *s) { return QString::fromUtf8(s); }

const QString &arquivoCadastros()
{
    static const QString a = QStringLiteral("CadastrosAuxiliares");
    return a;
}

// An amount read from the row; a missing or unreadable one is refused and
// written as zero, so one bad total never stops the run.
orb::Decimal valorLido(SecaoArquivo &s, const Value &v, const QString &id, const QString &erro, const QString &solucao)
{
    // NULL is a real case and not only a safeguard: an SQL SUM over no rows gives NULL, so a
    // client without revenue rows arrives here with no total, gets the error and goes on with
    // zero.
    if (v.isNull()) {
        s.Erro(id, erro, solucao);
        return {};
    }
    try {
        return v.toDecimal();
    } catch (const orb::ConversionError &) {
        s.Erro(id, erro, solucao);
        return {};
    }
}

// The units a query answers, compared as the database compares them.
QSet<QString> unidadesDe(orb::db::Connection &c, const QString &sql)
{
    // Reads only the first column and skips NULL. The set holds keys made by ChaveTexto, not the
    // raw codes, so a lookup must pass its code through ChaveTexto as well or it will miss.
    QSet<QString> u;
    for (const auto &l : c.query(sql).rows)
        if (!l[0].isNull())
            u.insert(ChaveTexto(l[0].toString()));
    return u;
}

// Terms of one unit that overlap, one of them starting or ending in the
// period: the commitments of that time cannot tell who authorized them.
// Only the given units (all without a set).
void termosSobrepostos(SecaoArquivo &s, orb::db::Connection &c, const QString &tabela, const QSet<QString> *unidades,
                       const TudmGeral &g, const QString &quem)
{
    // A term without an end date counts as running to the end of 9999, so it overlaps whatever
    // starts after it. Without the COALESCE the comparison with NULL would hide such a pair.
    const QString fim = QStringLiteral("COALESCE(%1.DTFIM, DATE '9999-12-31')");
    // Uses the raw end date, so an open term qualifies only by its start. The condition is placed
    // on O1 alone, which is enough: the self join yields a pair in both directions, and either
    // term can take the part of O1.
    const QString noPeriodo = QStringLiteral("(%1.DTINI BETWEEN ") + g.sDtIni + QStringLiteral(" AND ") + g.sDtFim
                              + QStringLiteral(" OR %1.DTFIM BETWEEN ") + g.sDtIni + QStringLiteral(" AND ") + g.sDtFim
                              + QStringLiteral(")");
    // Two terms overlap when each starts no later than the other ends, both bounds included. A
    // term ending on 31 March overlaps one starting on 31 March but not one starting on 1 April.
    // Overlapping terms of the same agent are left out, as they leave no doubt about who
    // authorized. DISTINCT gives one error per unit however many pairs it has.
    const Consulta q(
        c, QStringLiteral("SELECT DISTINCT O1.UNIDADE FROM %1 O1 INNER JOIN %1 O2 ON O2.UNIDADE = O1.UNIDADE "
                          "AND O2.PK_%1 <> O1.PK_%1 AND O2.DTINI <= ")
                   .arg(tabela)
               + fim.arg(QStringLiteral("O1")) + QStringLiteral(" AND O1.DTINI <= ") + fim.arg(QStringLiteral("O2"))
               + QStringLiteral(" AND O2.CODIGO_AG <> O1.CODIGO_AG") + g.FiltroCliente(QStringLiteral("O2"))
               + QStringLiteral(" WHERE ") + noPeriodo.arg(QStringLiteral("O1")) + g.FiltroCliente(QStringLiteral("O1"))
               + QStringLiteral(" ORDER BY 1"));
    for (int i = 0; i < q.linhas(); ++i) {
        const QString unidade = q.texto(i, QStringLiteral("UNIDADE"));
        // A null pointer means no restriction, while an empty set lets no unit through. The two
        // must not be exchanged.
        if (unidades && !unidades->contains(ChaveTexto(unidade)))
            continue;
        s.Erro(unidade, u8("%1 COM VIGÊNCIAS SOBREPOSTAS NA UNIDADE ").arg(quem) + unidade,
               u8("INFORME NESSE MODULO CADASTRO AUXILIARES AS DATAS DE INÍCIO E FIM DE CADA %1").arg(quem));
    }
}

} // namespace

// --- Budget laws, decrees and fiscal targets -------------------------------------

orb::db::ClientCondition TdmGeralAnual::FiltroCliente(const char *alias, const QString &conector) const
{
    // The connector joins the condition to the statement around it. Callers pass WHERE when the
    // sub-select has no condition yet and otherwise rely on the default after an existing one.
    return FiltroClienteDB(m_ctx.cliente, QLatin1String(alias), conector);
}

// A true result means the section has already been reported and closed here, so the caller must
// return at once. A false result guarantees at least one row, which VerificaOrcamento and
// Orcamento need because they read row 0 without a further test.
bool TdmGeralAnual::SemOrcamento(SecaoArquivo &s, const Consulta &q)
{
    if (!q.vazia())
        return false;
    s.Erro(QStringLiteral("0"), u8("CADASTRO NÃO ENCONTRADO"),
           QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO"));
    s.Nada();
    s.Fecha();
    return true;
}

// Only records errors; none of them stops the section. The result is revenue first and expenditure
// second, both of the same type, so a swapped order would compile and exchange the two totals in
// the file.
std::pair<orb::Decimal, orb::Decimal> TdmGeralAnual::VerificaOrcamento(SecaoArquivo &s, const Consulta &q)
{
    const QString solucaoLdo = QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO");
    const QString ppa = QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DO PPA, LEI DO PPA");
    // The two counts are scalar sub-selects repeated on every row, so row 0 is enough to read
    // them. The PPA laws need no such count, since the statement gives one row for each of them.
    if (q.valor(0, QStringLiteral("PARAMETROS")).toInt() > 1)
        s.Erro(QStringLiteral("PARAMORC"), u8("MAIS DE UM CADASTRO DE PARÂMETROS DO ORÇAMENTO, FOI ENVIADO O PRIMEIRO"),
               u8("MANTENHA UM ÚNICO CADASTRO NO MODULO ORÇAMENTO MENU PARAMETROS"));
    if (q.valor(0, QStringLiteral("LEIS_LDO")).toInt() > 1)
        s.Erro(QStringLiteral("LDO"), u8("MAIS DE UMA LEI DA LDO CADASTRADA, FOI ENVIADA A PRIMEIRA"), solucaoLdo);
    if (q.linhas() > 1)
        s.Erro(QStringLiteral("PPA"), u8("MAIS DE UMA LEI DO PPA CADASTRADA, FOI ENVIADA A PRIMEIRA"), ppa);
    if (!DataValida(q.data(0, QStringLiteral("DTPUBLICA_LOA"))))
        s.Erro({}, u8("DATA DA PUBLICAÇÃO DA LOA"),
               QStringLiteral("INFORME NO MODULO PPA/LDO MENU LEI DO PPA, DATA DA LEI"));
    if (q.texto(0, QStringLiteral("PERC_LOA")).isEmpty())
        s.Erro({}, u8("PERCENTUAL AUTORIZADO PARA SUPLEMENTAÇÃO DA LOA INVALIDO"),
               u8("INFORME NO MODULO ORÇAMENTO MENU PARAMETROS, Nº DA LEI"));
    if (q.texto(0, QStringLiteral("NUMERO_LOA")).isEmpty())
        s.Erro({}, QStringLiteral("NUMERO DA LOA INVALIDO"), ppa);
    if (!DataValida(q.data(0, QStringLiteral("DTPUBLICA_LDO"))))
        s.Erro({}, u8("DATA DE PUBLICAÇÃO DA LDO INVALIDA"), solucaoLdo);
    if (q.texto(0, QStringLiteral("LEI_LDO")).isEmpty())
        s.Erro({}, QStringLiteral("NUMERO DA LDO INVALIDO"), solucaoLdo);
    if (q.texto(0, QStringLiteral("LEI_PPA")).isEmpty())
        s.Erro({}, QStringLiteral("NUMERO DA LEI ORCAMENTARIA INVALIDO"), ppa);
    if (!DataValida(q.data(0, QStringLiteral("DTPUBLICA_PPA"))))
        s.Erro({}, u8("DATA DE PUBLICAÇÃO DO PPA INVALIDA"), ppa);

    const QString orcamento = u8("INFORME O ORÇAMENTO DO EXERCÍCIO NO MODULO ORÇAMENTO (FICHAS DE RECEITA E DESPESA)");
    const orb::Decimal receita = valorLido(s, q.valor(0, QStringLiteral("RECEITA_PREVISTA")), QStringLiteral("RECEITA"),
                                           u8("VALOR DA RECEITA PREVISTA NÃO INFORMADO OU INVALIDO"), orcamento);
    const orb::Decimal despesa = valorLido(s, q.valor(0, QStringLiteral("DESPESA_FIXADA")), QStringLiteral("DESPESA"),
                                           u8("VALOR DA DESPESA FIXADA NÃO INFORMADO OU INVALIDO"), orcamento);

    return {receita, despesa};
}

void TdmGeralAnual::Orcamento()
{
    SecaoArquivo s(*this, QStringLiteral("Orcamento"), arquivoCadastros(), QStringLiteral("1. ORCAMENTO"), 1,
                   u8("ORÇAMENTO"));
    // The budget goes out once a year: outside January the section is opened, marked as having
    // nothing and closed, without a query.
    if (!Janeiro()) {
        s.Nada();
        s.Fecha();
        return;
    }
    // One parameter row and one guidelines law are expected of the client:
    // the first by key answers, and a second is refused rather than ending
    // the statement.
    const QString ldo =
        QStringLiteral("FROM PPA_CADASTRO L WHERE L.TIPO_LANC = 'NV' AND L.MODULO = 'LDO'") + FiltroCliente("L");
    // A template for one column of the first guidelines law. Each use repeats the same filter and
    // the same order by primary key, so date, number and year come from the same law even when
    // several exist.
    const QString primeiraLdo =
        QStringLiteral("(SELECT FIRST 1 %1 ") + ldo + QStringLiteral(" ORDER BY L.PK_PPA_CADASTRO)");
    // The condition 1 = 1 gives the client condition something to attach to with its default
    // connector.
    const QString parametro = QStringLiteral("(SELECT FIRST 1 O.%1 FROM PARAMORC O WHERE 1 = 1") + FiltroCliente("O")
                              + QStringLiteral(" ORDER BY O.PK_PARAMORC)");
    // The rows come from the PPA laws; the parameters, the guidelines law and the totals are
    // scalar sub-selects, so a missing one leaves NULL in its column and does not remove the row.
    // In the law number, IIF falls to CODLEI when LEI is empty and also when it is NULL, because
    // NULL <> '' is not true. Ordering by primary key makes row 0 the first law registered by key.
    const Consulta q(
        *m_ctx.conexao,
        QStringLiteral("SELECT CAST(:ANO AS VARCHAR(4)) AS ANO, ") + parametro.arg(QStringLiteral("DTPUBLICACAO"))
            + QStringLiteral(" AS DTPUBLICA_LOA, ") + parametro.arg(QStringLiteral("PERCE"))
            + QStringLiteral(" AS PERC_LOA, ") + parametro.arg(QStringLiteral("LEI"))
            + QStringLiteral(" AS NUMERO_LOA, ") + primeiraLdo.arg(QStringLiteral("L.DTPUBL"))
            + QStringLiteral(" AS DTPUBLICA_LDO, ") + primeiraLdo.arg(QStringLiteral("IIF(L.LEI<>'',L.LEI,L.CODLEI)"))
            + QStringLiteral(" AS LEI_LDO, ") + primeiraLdo.arg(QStringLiteral("L.ANOINI"))
            + QStringLiteral(" AS ANO_LDO, (SELECT COUNT(*) FROM PARAMORC O WHERE 1 = 1") + FiltroCliente("O")
            + QStringLiteral(") AS PARAMETROS, (SELECT COUNT(*) ") + ldo
            + QStringLiteral(
                ") AS LEIS_LDO,   IIF(P.LEI<>'',P.LEI,P.CODLEI) AS LEI_PPA,   P.DTPUBL AS DTPUBLICA_PPA,   "
                "P.ANOINI AS ANO_PPA,   (SELECT SUM(D.DOTAC) FROM DESDIS D")
            + FiltroCliente("D", QStringLiteral("WHERE"))
            + QStringLiteral(") AS DESPESA_FIXADA,   (SELECT SUM(R.TOTOR) FROM RECDIS R")
            + FiltroCliente("R", QStringLiteral("WHERE"))
            + QStringLiteral(") AS RECEITA_PREVISTA FROM PPA_CADASTRO P WHERE P.TIPO_LANC = 'NV' AND P.MODULO = 'PPA'")
            + FiltroCliente("P") + QStringLiteral(" ORDER BY P.PK_PPA_CADASTRO"),
        {{QStringLiteral("ANO"), Value(m_ctx.exercicio)}});
    if (SemOrcamento(s, q))
        return;
    const auto [receita, despesa] = VerificaOrcamento(s, q);

    s.Inicia(q.linhas());
    orb::xml::Element o = NodeCadastrosAuxiliares.addChild(QStringLiteral("Orcamento"));
    Filho(o, "anoVigeLoa", q.texto(0, QStringLiteral("ANO")));
    Filho(o, "dataPublLoa", FormataDataXML(q.data(0, QStringLiteral("DTPUBLICA_LOA"))));
    o.addChild(QStringLiteral("percentualAutoSuplLoa")).setText(q.valor(0, QStringLiteral("PERC_LOA")).toDouble());
    // The LOA number is one text, the code formatted to 6 followed directly by the exercise. The
    // LDO and PPA numbers go through NumeroAno instead, with the starting year of their own law.
    Filho(o, "numeroLoa", FormataCodigo(q.texto(0, QStringLiteral("NUMERO_LOA")), 6) + m_ctx.exercicio);
    Filho(o, "dataPublLdo", FormataDataXML(q.data(0, QStringLiteral("DTPUBLICA_LDO"))));
    NumeroAno(o, "numeroLdo", FormataCodigo(q.texto(0, QStringLiteral("LEI_LDO")), 6),
              FormataCodigo(q.texto(0, QStringLiteral("ANO_LDO")), 4));
    NumeroAno(o, "numeroLeiPpa", FormataCodigo(q.texto(0, QStringLiteral("LEI_PPA")), 6),
              FormataCodigo(q.texto(0, QStringLiteral("ANO_PPA")), 4));
    Filho(o, "dataPublPpa", FormataDataXML(q.data(0, QStringLiteral("DTPUBLICA_PPA"))));
    Filho(o, "valorRecePrevista", Valor16(receita));
    Filho(o, "valorDespFixada", Valor16(despesa));
    s.Conta();
    s.Fecha();
}

void TdmGeralAnual::Decretos()
{
    TudmGeral &g = Geral();
    SecaoArquivo s(*this, QStringLiteral("Decreto"), arquivoCadastros(), QStringLiteral("6. DECRETOS"), 6,
                   QStringLiteral("DECRETOS"));
    // COALESCE takes the law from the budget parameters only when the decree's own LEI is NULL. An
    // empty text is a value to SQL, so it stays empty and is reported below. The period includes
    // both its first and its last day.
    const Consulta q(*m_ctx.conexao,
                     QStringLiteral("SELECT DECRETONUM AS DECRETO, COALESCE(LEI, (SELECT FIRST 1 PARAMORC.LEI FROM "
                                    "PARAMORC")
                         + g.FiltroCliente(QStringLiteral("PARAMORC"), QStringLiteral("WHERE"))
                         + QStringLiteral(")) AS \"LEI\", DTLAN, DATAPUB FROM CADDECRETO WHERE (DTLAN >= ") + g.sDtIni
                         + QStringLiteral(" AND DTLAN <= ") + g.sDtFim + QStringLiteral(")")
                         + g.FiltroCliente(QStringLiteral("CADDECRETO")));
    const QString solucao =
        QStringLiteral("INFORME NO MODULO DAZARU MENU DESPESA, 5-MONUTENCAO DE DOTACAO, 1-SUPLEMENTACAO");
    if (!s.Linhas(q.linhas()))
        return;
    for (int i = 0; i < q.linhas(); ++i) {
        const QString decreto = q.texto(i, QStringLiteral("DECRETO"));
        // The three checks are independent and use the decree number as key, so one decree can
        // receive three errors, and it is written all the same.
        if (q.texto(i, QStringLiteral("LEI")).isEmpty())
            s.Erro(decreto, QStringLiteral("NUMERO DA LEI INVALIDO"), solucao);
        if (!q.data(i, QStringLiteral("DTLAN")).isValid())
            s.Erro(decreto, QStringLiteral("DATA DO DECRETO INVALIDA"), solucao);
        if (!q.data(i, QStringLiteral("DATAPUB")).isValid())
            s.Erro(decreto, u8("DATA DA PUBLICAÇÃO DO DECRETO INVALIDA"), solucao);
        orb::xml::Element d = NodeCadastrosAuxiliares.addChild(QStringLiteral("Decreto"));
        NumeroAno(d, "numeroDecreto", FormataCodigo(decreto, 6), m_ctx.exercicio);
        // Both numbers take the exported exercise as their year, since the query reads no year for
        // the law.
        NumeroAno(d, "numeroLeiQueAutorizou", FormataCodigo(q.texto(i, QStringLiteral("LEI")), 6), m_ctx.exercicio);
        Filho(d, "dataDecreto", FormataDataXML(q.data(i, QStringLiteral("DTLAN"))));
        Filho(d, "dataPublDecreto", FormataDataXML(q.data(i, QStringLiteral("DATAPUB"))));
        d.addChild(QStringLiteral("tipoPublicacao")).setText(m_regras.tipoPublicacaoDecreto);
        s.Conta();
    }
    s.Fecha();
}

void TdmGeralAnual::Metas()
{
    SecaoArquivo s(*this, QStringLiteral("Metas Fiscais LDO"), arquivoCadastros(),
                   QStringLiteral("13. METAS FISCAIS LDO"), 1, u8("ORÇAMENTO"));
    if (!Janeiro()) {
        s.Nada();
        s.Fecha();
        return;
    }
    // The LEFT JOIN keeps a target without a law, but the test on C.MODULO then removes it,
    // because NULL never equals 'LDO'. In effect, targets whose year has no guidelines law are not
    // returned, and if that leaves no row the section reports a missing register.
    const Consulta q(
        *m_ctx.conexao,
        QStringLiteral("SELECT M.COD, CAST(COALESCE(M.VCRRA,0) AS NUMERIC(14,2)) VALOR, C.LEI, C.ANOINI FROM "
                       "LDO_META M LEFT JOIN PPA_CADASTRO C ON C.ANOINI = M.ANO")
            + Geral().FiltroCliente(QStringLiteral("C"))
            + QStringLiteral(" WHERE TIPO_LANC = 'NV' AND C.MODULO = 'LDO'")
            + Geral().FiltroCliente(QStringLiteral("M")));
    if (q.vazia()) {
        s.Erro(QStringLiteral("0"), u8("CADASTRO NÃO ENCONTRADO"),
               QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, DIGIT. ANEXOS"));
        s.Nada();
        s.Fecha();
        return;
    }
    s.Inicia(q.linhas());
    orb::xml::Element m = NodeCadastrosAuxiliares.addChild(QStringLiteral("MetasFisccaisLDO"));
    // Parallel to Regras().codigosMetas: position k here names the element for code k there.
    // Reordering one without the other would put amounts under the wrong element, and the rules
    // must supply at least as many codes as there are names here.
    static const char *const elementos[] = {"metaResuPrimEmValoCorrente", "metaResuNomiEmValoCorrente",
                                            "metaDiviConsLiquLdo",        "metaDiviPublConsLdo",
                                            "receitaValoCorrLdo",         "despesaValoCorrLdo"};
    int posicao = 0; // a failed search leaves the position where it was
    for (std::size_t k = 0; k < std::size(elementos); ++k) {
        const QLatin1String codigo(Regras().codigosMetas[k]);
        // The search restarts from the first row for each code, so the elements follow the array
        // and not the query, which has no ORDER BY. The first row with the code wins, and a code
        // that is not found writes no element.
        for (int i = 0; i < q.linhas(); ++i) {
            if (q.texto(i, QStringLiteral("COD")).trimmed() == codigo) {
                posicao = i;
                Filho(m, elementos[k], EspacosDireita(16, Valor16(q.valor(i, QStringLiteral("VALOR")).toDecimal())));
                break;
            }
        }
    }
    // The law is read from the row of the last code found. If the first five codes match rows 0 to
    // 4 and the sixth is missing, the position stays at 4. With no match at all it is still 0, a
    // valid row because an empty query has returned earlier.
    NumeroAno(m, "numeroAnoLeiLdo", FormataCodigo(q.texto(posicao, QStringLiteral("LEI")), 6),
              FormataCodigo(q.texto(posicao, QStringLiteral("ANOINI")), 4));
    s.Conta();
    s.Fecha();
}

// --- Budget units, programmes and actions ----------------------------------------

void TdmGeralAnual::UnidadeOrcamentaria()
{
    // The entity condition where the layout keeps the units to the entity.
    const QString empresa = UnidadesDaEntidade();
    TudmGeral &g = Geral();
    SecaoArquivo s(*this, QStringLiteral("UnidadeOrcamentaria"), arquivoCadastros(),
                   QStringLiteral("2. UNIDADE ORCAMENTARIA"), 2, QStringLiteral("UNIDADE ORCAMENTARIA"));
    const bool janeiro = Janeiro();
    // January sends the full register; the other months send only units inserted within the
    // period. The text begins with AND because it is appended to a WHERE that already has
    // conditions.
    FILTRA_DATA = janeiro ? QString()
                          : QStringLiteral(" AND (T.DT_INSERIR >= ") + g.sDtIni + QStringLiteral(" AND T.DT_INSERIR<= ")
                                + g.sDtFim + QStringLiteral(")");
    // Appended to several branches of the union, so each of those must give TABUNIDADE the alias T
    // for the insertion date and TABEMPRESA the alias E for the entity condition.
    const QString fim = FILTRA_DATA + u' ' + empresa + u' ';
    const QString nome = u8("   CAST(SUBSTRING(COALESCE(T.NOME,'UNIDADE ORÇAMENTARIA') FROM 1 FOR 60) AS VARCHAR(60))");
    // First branch: units with a non-extra allocation. The branches are joined by plain UNION, so
    // a unit found by more than one of them with the same name and type comes out once.
    QString sql =
        QStringLiteral("SELECT DISTINCT  T.CODLO AS \"UNIDADE\", ") + nome
        + QStringLiteral(" AS \"NOME\",    T.CODORB AS TIPO   FROM TABUNIDADE T    INNER JOIN DESDIS D ON D.CODLO   = "
                         "T.CODLO")
        + g.FiltroCliente(QStringLiteral("D")) + QStringLiteral("    INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA")
        + g.FiltroCliente(QStringLiteral("E"))
        + QStringLiteral(" WHERE (D.EXTRA = 'N') AND ((NOT T.CODLO IS NULL) AND (T.CODLO <> '')) ") + fim
        + g.FiltroCliente(QStringLiteral("T")) + QStringLiteral(" UNION ");
    // Opening of the branches that take the unit from the commitment. In the one below, the left
    // joins are narrowed by NOT E.EMPRESA IS NULL, so a commitment without a matching allocation
    // and entity is not used.
    const QString cabeca = QStringLiteral("SELECT DISTINCT P.CODLO_ANT AS \"UNIDADE\", ") + nome
                           + QStringLiteral(",    T.CODORB AS TIPO  ");
    sql += cabeca + QStringLiteral(" FROM DESPES P    INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT")
           + g.FiltroCliente(QStringLiteral("T")) + QStringLiteral("    LEFT JOIN DESDIS D ON D.FICHA   = P.FICHA")
           + g.FiltroCliente(QStringLiteral("D"))
           + QStringLiteral("    LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA")
           + g.FiltroCliente(QStringLiteral("E"))
           + QStringLiteral(" WHERE (NOT E.EMPRESA IS NULL) AND ((NOT P.CODLO_ANT IS NULL) AND (P.CODLO_ANT <> '')) ")
           + fim + g.FiltroCliente(QStringLiteral("P")) + QStringLiteral(" UNION ");
    // Units of carried commitments, as a ready table of constants when the list is short enough.
    // An empty text means it was too long, and the branch then joins CALCULA_APAGAR itself under
    // the same account and amount conditions. The ready table was filtered when it was built, so
    // its WHERE 1 = 1 serves only to receive the AND conditions.
    const QString aPagar = CarregadosAPagar(g.sDtIni);
    if (!aPagar.isEmpty())
        sql += QStringLiteral("SELECT DISTINCT R.CODLO_ANT AS \"UNIDADE\", ") + nome
               + QStringLiteral(",    T.CODORB AS TIPO   FROM ") + aPagar
               + QStringLiteral("   LEFT  JOIN TABUNIDADE T  ON T.CODLO = R.CODLO_ANT")
               + g.FiltroCliente(QStringLiteral("T"))
               + QStringLiteral("    LEFT  JOIN TABEMPRESA E ON E.EMPRESA = R.EMPRESA")
               + g.FiltroCliente(QStringLiteral("E")) + QStringLiteral(" WHERE 1 = 1 ") + fim;
    else
        sql += cabeca + QStringLiteral(" FROM CALCULA_APAGAR(") + g.sDtIni
               + QStringLiteral(") C    INNER JOIN DESDIS D ON D.FICHA = C.FICHA AND D.DB IS NOT DISTINCT FROM C.DB")
               + g.FiltroCliente(QStringLiteral("D")) + QStringLiteral("    INNER JOIN DESPES P  ON P.PKEMP = C.PKEMP")
               + g.FiltroCliente(QStringLiteral("P"))
               + QStringLiteral("   LEFT  JOIN TABUNIDADE T  ON T.CODLO = P.CODLO_ANT")
               + g.FiltroCliente(QStringLiteral("T"))
               + QStringLiteral("    LEFT  JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA")
               + g.FiltroCliente(QStringLiteral("E"))
               + QStringLiteral(" WHERE (D.BALCO LIKE '3211%')   AND (C.VADEM > 0) AND ((NOT P.CODLO_ANT IS NULL) "
                                "AND (P.CODLO_ANT <> ''))")
               + fim;
    // January also takes the units that entities name as their own in CODLO_ORB, which may have
    // neither allocation nor commitment. The date filter is empty in January, so only the entity
    // condition is needed here.
    if (janeiro) {
        sql += QStringLiteral(" UNION SELECT DISTINCT    T.CODLO AS \"UNIDADE\", ") + nome
               + QStringLiteral(",    T.CODORB AS TIPO  FROM TABEMPRESA E    INNER  JOIN TABUNIDADE T ON T.CODLO = "
                                "E.CODLO_ORB")
               + g.FiltroCliente(QStringLiteral("T"))
               + QStringLiteral(" WHERE ((NOT E.CODLO_ORB IS NULL) AND (E.CODLO_ORB <> '')) ") + empresa
               + g.FiltroCliente(QStringLiteral("E"));
        // This branch carries no entity condition, so units of type 6 are sent for whichever
        // entity is exported. Without an entity condition on the other branches it is not added.
        if (!empresa.isEmpty() && m_regras.unidadesTipo6)
            sql += QStringLiteral(" UNION SELECT DISTINCT    T.CODLO AS \"UNIDADE\", ") + nome
                   + QStringLiteral(",    T.CODORB AS TIPO  FROM TABUNIDADE T WHERE T.CODORB = '6' ")
                   + g.FiltroCliente(QStringLiteral("T"));
    }
    const Consulta q(*m_ctx.conexao, sql);
    if (!s.Linhas(q.linhas()))
        return;
    // Prepared once and run for each row with another code. The cursor is closed before the next
    // iteration opens it again.
    auto registro = m_ctx.conexao->prepare(QStringLiteral("SELECT COUNT(*) FROM TABUNIDADE WHERE CODLO = :CODLO")
                                           + g.FiltroCliente(QString()));
    for (int i = 0; i < q.linhas(); ++i) {
        const QString unidade = q.texto(i, QStringLiteral("UNIDADE"));
        if (!unidade.isEmpty()) {
            registro->setParam(QStringLiteral("CODLO"), Value(unidade));
            orb::db::Cursor cur = registro->open();
            // A carried commitment may name a unit that this year's table no longer has. Its
            // branch uses a left join, so in January the row survives with the default name and no
            // type, and this count of zero is what reports it. In other months the date filter on
            // T drops such a row, because its insertion date is NULL.
            const bool existe = cur.next() && cur.value(0).toInt() > 0;
            cur.close();
            if (!existe)
                s.Erro(unidade, u8("CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL"),
                       QStringLiteral("ALTERE OS EMPENHOS DE RESTOS A PAGAR INFORMANDO UMA UNIDADE EXISTENTE"));
        } else {
            s.Erro(unidade, QStringLiteral("CODIGO DA UNIDADE ORCAMENTARIA INVALIDO"),
                   QStringLiteral("INFORME NO MODULO DAZARU MENU CADASTRO AUXILIARES, TABELA DA DESPESA"));
        }
        orb::xml::Element u = NodeCadastrosAuxiliares.addChild(QStringLiteral("UnidadeOrcamentaria"));
        Filho(u, "codigoUnidOrcamentaria", FormataCodigo(unidade, 6));
        // The text is cleaned first and cut afterwards, so the limit of 50 applies to what is
        // written and not to the 60 characters read.
        Filho(u, "nomeUnidOrcamentaria", LimpaTexto(q.texto(i, QStringLiteral("NOME"))).left(50));
        Filho(u, "tipoUnidOrcamentaria", q.texto(i, QStringLiteral("TIPO")).left(1));
        s.Conta();
    }
    s.Fecha();
}

void TdmGeralAnual::Programas()
{
    TudmGeral &g = Geral();
    SecaoArquivo s(*this, QStringLiteral("Programas"), arquivoCadastros(), QStringLiteral("3. PROGRAMAS"), 3,
                   QStringLiteral("PROGRAMAS"));
    // Unlike the filter of the budget units, this one has no leading AND: it becomes one entry of
    // the condition list, and the join supplies the connectors.
    FILTRA_DATA = Janeiro() ? QString()
                            : QStringLiteral("(A.DT_INSERIR >= ") + g.sDtIni + QStringLiteral(" AND A.DT_INSERIR<= ")
                                  + g.sDtFim + QStringLiteral(")");
    QStringList condicoes;
    // Only programmes with an allocation (of the exported entity): tested
    // apart, so the PPA amounts are summed once per action.
    if (Regras().cadastrosDaEntidade && !_Consolidado)
        condicoes << QStringLiteral("EXISTS (SELECT 1 FROM DESORC E WHERE E.FK_TABPROGRAMA = A.PK_TABPROGRAMA ")
                         + _EMPRESA + g.FiltroCliente(QStringLiteral("E")) + QStringLiteral(")");
    if (!FILTRA_DATA.isEmpty())
        condicoes << FILTRA_DATA;
    // Asked for with an empty connector for the same reason. The test on Cliente matters because
    // an empty entry in the list would leave an AND with nothing beside it.
    if (g.Cliente >= 0)
        condicoes << g.FiltroCliente(QStringLiteral("A"), QString()).trimmed();
    // The eight grouped columns are those that are not sums. An action adds its four years to one
    // total only: with 100, 200, 300 and 400 in category 3 it adds 1000 to CORRENTE and 0 to
    // CAPITAL. The client filter on alias P is used three times, and within the two ALT
    // sub-selects P means their own PPA_CADASTRO, not the joined one.
    const QString sql =
        QStringLiteral(
            "SELECT DISTINCT A.PROGRAMA, A.NOME, B.OBJETIVOS, iif(A.CLASSIF='1',A.CLASSIF,'2') CLASSIF, P.LEI, EXTRACT "
            "(YEAR FROM P.DTLEI) AS ANO_LEI, (SELECT FIRST 1 COALESCE(P.LEI,0) FROM PPA_CADASTRO P WHERE P.TIPO_LANC = "
            "'AL' AND P.MODULO = 'ALT'%1)  AS ALT_LEI, (SELECT FIRST 1 COALESCE(EXTRACT (YEAR FROM P.DTPUBL),0) FROM "
            "PPA_CADASTRO P WHERE P.TIPO_LANC = 'AL' AND P.MODULO = 'ALT'%1) AS ALT_ANO_LEI, "
            "COALESCE(SUM(IIF(D.CATEGORIA = 3,D.ANO1+D.ANO2+D.ANO3+D.ANO4,0)),0) CORRENTE, "
            "COALESCE(SUM(IIF(D.CATEGORIA = 4,D.ANO1+D.ANO2+D.ANO3+D.ANO4,0)),0) CAPITAL FROM TABPROGRAMA A LEFT JOIN "
            "PPATABPROGRAMAS B ON B.PROGRAMA = A.PROGRAMA%2 LEFT JOIN PPA_PROGRAMA C ON C.PROGRAMA = A.PROGRAMA%3 LEFT "
            "JOIN "
            "PPA_ACOES D ON D.CODPROG = C.CODPROG%4 LEFT JOIN PPA_CADASTRO P ON P.CODLEI = C.CODLEI AND P.MODULO = "
            "'PPA'%1 ")
            .arg(g.FiltroCliente(QStringLiteral("P")), g.FiltroCliente(QStringLiteral("B")),
                 g.FiltroCliente(QStringLiteral("C")), g.FiltroCliente(QStringLiteral("D")))
        + (condicoes.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND ")))
        + QStringLiteral(" GROUP BY 1,2,3,4,5,6,7,8 ");
    const Consulta q(*m_ctx.conexao, sql);
    const QString solucao = QStringLiteral("INFORME NO MODULO PPA/LDO MENU CADASTRO, TABELA DE PROGRAMAS");
    if (!s.Linhas(q.linhas()))
        return;
    for (int i = 0; i < q.linhas(); ++i) {
        const QString nome = q.texto(i, QStringLiteral("NOME"));
        // The error key is normally the name, which is empty in this very case. Layouts with
        // chaveProgramaPorCodigo use the programme code, so the message still tells which
        // programme it is.
        if (nome.isEmpty())
            s.Erro(Regras().chaveProgramaPorCodigo ? q.texto(i, QStringLiteral("PROGRAMA")) : nome,
                   QStringLiteral("DENOMINACAO DO PROGRAMA INVALIDO"), solucao);
        if (q.texto(i, QStringLiteral("CLASSIF")).isEmpty())
            s.Erro(nome, QStringLiteral("CLASSIFICACAO DO PROGRAMA INVALIDA"), solucao);
        QString objetivos = q.texto(i, QStringLiteral("OBJETIVOS"));
        // A missing objective is not an error; the element gets this fixed text so that it is not
        // left empty.
        if (objetivos.isEmpty())
            objetivos = QStringLiteral("NADA INFORMADO");
        const QString invalido = QStringLiteral("VALOR PREVISTO NO PPA INVALIDO");
        const orb::Decimal corrente = valorLido(s, q.valor(i, QStringLiteral("CORRENTE")), nome, invalido, solucao);
        const orb::Decimal capital = valorLido(s, q.valor(i, QStringLiteral("CAPITAL")), nome, invalido, solucao);

        orb::xml::Element p = NodeCadastrosAuxiliares.addChild(QStringLiteral("Programa"));
        Filho(p, "codigoPrograma", FormataCodigo(q.texto(i, QStringLiteral("PROGRAMA")), 4));
        Filho(p, "denominacaoPrograma", TextoCadastro(nome, 69));
        Filho(p, "descricaoObjePrograma", TextoCadastro(objetivos, 149));
        Filho(p, "valorPrevDespCorrPpa", Valor16(corrente));
        Filho(p, "valorPrevDespCapiPpa", Valor16(capital));
        Filho(p, "tipoPrograma", TextoCadastro(q.texto(i, QStringLiteral("CLASSIF"))));
        // An alteration law takes precedence over the law the programme was created under. The
        // sub-selects do not refer to the programme, so once the client has an alteration law, its
        // number goes to every programme written. With no such law the column is NULL and the
        // programme's own PPA law is used, with the year of DTLEI.
        if (!q.texto(i, QStringLiteral("ALT_LEI")).trimmed().isEmpty())
            NumeroAno(p, "numeroLeiCriaAltePpa", FormataCodigo(q.texto(i, QStringLiteral("ALT_LEI")), 6),
                      FormataCodigo(q.texto(i, QStringLiteral("ALT_ANO_LEI")), 4));
        else
            NumeroAno(p, "numeroLeiCriaAltePpa", FormataCodigo(q.texto(i, QStringLiteral("LEI")), 6),
                      FormataCodigo(q.texto(i, QStringLiteral("ANO_LEI")), 4));
        s.Conta();
    }
    s.Fecha();
}

void TdmGeralAnual::Acao()
{
    TudmGeral &g = Geral();
    SecaoArquivo s(*this, QStringLiteral("Acao"), arquivoCadastros(), u8("4. AÇÃO"), 4, QStringLiteral("ACAO"));
    // Here the filter carries its own WHERE, because the statement has no condition before it. The
    // client condition further down depends on that.
    FILTRA_DATA = Janeiro() ? QString()
                            : QStringLiteral(" WHERE (TABPROJATIV.DT_INSERIR >= ") + g.sDtIni
                                  + QStringLiteral(" AND TABPROJATIV.DT_INSERIR<= ") + g.sDtFim + QStringLiteral(")");
    // The entity condition is written for the alias E, while this statement uses DESORC under its
    // own name. Only the first "E." is replaced, so a condition such as AND E.EMPRESA = 1 becomes
    // AND DESORC.EMPRESA = 1; one that named the alias twice would keep the second.
    QString empresa = _EMPRESA;
    const qsizetype primeiro = empresa.indexOf(QStringLiteral("E."));
    if (primeiro >= 0)
        empresa.replace(primeiro, 2, QStringLiteral("DESORC."));
    // The left join keeps actions without any allocation, for a consolidated export or a layout
    // that does not restrict registers to the entity. The inner join keeps only actions allocated
    // to the entity, whose condition is part of the ON clause. An action with several allocations
    // is reduced to one row by DISTINCT.
    const QString juncao =
        (_Consolidado || !Regras().cadastrosDaEntidade
             ? QStringLiteral(" LEFT JOIN DESORC ON DESORC.PROJATIV = TABPROJATIV.PROJATIV ")
             : QStringLiteral("INNER JOIN DESORC ON DESORC.PROJATIV = TABPROJATIV.PROJATIV ") + empresa)
        + g.FiltroCliente(QStringLiteral("DESORC"));
    // In January FILTRA_DATA is empty and the client condition must open the WHERE; in the other
    // months it follows the date filter with the default connector. Both texts are appended after
    // the join, so their order cannot change.
    const QString doCliente = FILTRA_DATA.isEmpty()
                                  ? g.FiltroCliente(QStringLiteral("TABPROJATIV"), QStringLiteral("WHERE"))
                                  : g.FiltroCliente(QStringLiteral("TABPROJATIV"));
    // Types '1' and '2' pass unchanged, '3' and '4' become '0', and another value matches no
    // branch and gives NULL, for which no error is recorded.
    const Consulta q(
        *m_ctx.conexao,
        QStringLiteral("SELECT DISTINCT TABPROJATIV.PROJATIV, TABPROJATIV.NOME,  CASE  WHEN TABPROJATIV.TIPO "
                       "= '1' THEN '1'  WHEN TABPROJATIV.TIPO = '2' THEN '2'  WHEN TABPROJATIV.TIPO IN ('3', "
                       "'4') THEN '0'  END AS TIPO  FROM TABPROJATIV ")
            + juncao + FILTRA_DATA + doCliente);
    if (!s.Linhas(q.linhas()))
        return;
    for (int i = 0; i < q.linhas(); ++i) {
        const QString codigo = q.texto(i, QStringLiteral("PROJATIV"));
        const QString nome = q.texto(i, QStringLiteral("NOME"));
        if (nome.isEmpty())
            s.Erro(codigo, QStringLiteral("DENOMINACAO DA ACAO INVALIDA"),
                   QStringLiteral("INFORME NO MODULO DAZARU MENU CADASTRO AUXILIARES, TABELA DA DESPESA"));
        orb::xml::Element a = NodeCadastrosAuxiliares.addChild(QStringLiteral("Acao"));
        Filho(a, "codigoAcao", FormataCodigo(codigo, 4));
        Filho(a, "denominacaoAcao", TextoCadastro(nome, 69));
        Filho(a, "tipoAcao", q.texto(i, QStringLiteral("TIPO")).trimmed());
        s.Conta();
    }
    s.Fecha();
}

// --- Political agents, authorizers and managers ------------------------------------

void TdmGeralAnual::AgentePolitico()
{
    TudmGeral &g = Geral();
    SecaoArquivo s(*this, QStringLiteral("AgentePolitico"), arquivoCadastros(), QStringLiteral("11. AGENTE POLITICO"),
                   11, QStringLiteral("AGENTE POLITICO"));
    // sDtIni is an SQL literal with its quotes, so the comparison text needs them too: for the
    // exercise 2025 it is '01.01.2025' with the quotes included.
    const bool inicioAno = g.sDtIni == QStringLiteral("'01.01.") + m_ctx.exercicio + u'\'';
    // A period from the first day of the year takes the agents registered up to its end, including
    // those of earlier years. A later period takes only those dated within it. An agent with a
    // NULL date fails both comparisons and is not returned.
    FILTRA_DATA = inicioAno ? QStringLiteral(" AND (DATA <= ") + g.sDtFim + QStringLiteral(")")
                            : QStringLiteral(" AND (DATA >= ") + g.sDtIni + QStringLiteral(" AND DATA <= ") + g.sDtFim
                                  + QStringLiteral(")");
    // Only the agents who manage a unit of the exported entity's allocations.
    const bool daEntidade = Regras().cadastrosDaEntidade && !_Consolidado;
    // The joins through managers and allocations repeat an agent for each unit and allocation, and
    // DISTINCT brings the repetitions back to one row. The entity condition is added only together
    // with these joins, since it needs the alias E they introduce.
    const QString sql =
        QStringLiteral(
            "SELECT DISTINCT A.CODIGO, A.CPF, A.RG, A.ORGAO, A.NOME, A.MUNICIPIO, A.UF, A.EMAIL, A.TIPO, A.DATA "
            "FROM ORBQZ_AGENTEPOLITICO A ")
        + (!daEntidade ? QString()
                       : QStringLiteral("INNER JOIN ORBQZ_GESTOR G ON G.FK_ORBQZ_AGENTEPOLITICO = "
                                        "A.PK_ORBQZ_AGENTEPOLITICO INNER JOIN DESORC E ON E.CODLO = G.UNIDADE ")
                             + g.FiltroCliente(QStringLiteral("E")) + g.FiltroCliente(QStringLiteral("G")))
        + QStringLiteral("WHERE (NOT A.TIPO IS NULL) ") + (daEntidade ? _EMPRESA : QString()) + FILTRA_DATA
        + g.FiltroCliente(QStringLiteral("A"));
    const Consulta q(*m_ctx.conexao, sql);
    const QString solucao = QStringLiteral("INFORME NESSE MODULO CADASTRO AUXILIARES MENU AGENTES POLITICOS");
    // No agent is an error only in January, when the full register is due. In later months it just
    // means that none was registered in the period.
    if (q.vazia()) {
        if (Janeiro())
            s.Erro({}, u8("NENHUM AGENTE POLITICO CADASTRADO OU DATA NÃO INFORMADA!"), solucao);
        s.Nada();
        s.Fecha();
        return;
    }
    s.Inicia(q.linhas());
    for (int i = 0; i < q.linhas(); ++i) {
        const QString cpf = q.texto(i, QStringLiteral("CPF"));
        const QString tipo = q.texto(i, QStringLiteral("TIPO"));
        // Type "6" is refused like a missing one, but the agent is still written with the type as
        // read. The CPF is the key of the errors in this loop, as text from the database and not
        // reduced to digits.
        if (tipo.isEmpty() || tipo == QLatin1String("6"))
            s.Erro(cpf, u8("TIPO INVÁLIDO OU NÃO INFORMADO"), solucao);
        if (Regras().agenteExigeData && !q.data(i, QStringLiteral("DATA")).isValid())
            s.Erro(cpf, QStringLiteral("DATA DE CADASTRO INVALIDA"), solucao);
        if (q.texto(i, QStringLiteral("EMAIL")).isEmpty())
            s.Erro(cpf, QStringLiteral("EMAIL NO CADASTRO INVALIDA"), solucao);
        // A CPF without digits passes the check digits; an agent needs one.
        m_ctx.xml->EvCheckCPF1.setCPF(cpf.trimmed());
        if (!m_ctx.xml->EvCheckCPF1.Valid() || SoNumeros(cpf).size() != 11)
            s.Erro(cpf, QStringLiteral("CPF AGENTE POLITICO INVALIDO"), solucao);
        if (q.texto(i, QStringLiteral("RG")).isEmpty())
            s.Erro(cpf, QStringLiteral("RG NO CADASTRO INVALIDA"), solucao);
        if (q.texto(i, QStringLiteral("ORGAO")).isEmpty())
            s.Erro(cpf, QStringLiteral("ORGAO EXPEDITOR NO CADASTRO INVALIDA"), solucao);

        orb::xml::Element a = NodeCadastrosAuxiliares.addChild(QStringLiteral("AgentePolitico"));
        // The file receives only the digits of the CPF, the same form whose length was tested
        // above.
        Filho(a, "cpfAgenPolitico", SoNumeros(cpf));
        Filho(a, "numeroRgAgenPolitico", FormataCodigo(q.texto(i, QStringLiteral("RG")), 11));
        Filho(a, "orgaoExpedidor", LimpaTexto(q.texto(i, QStringLiteral("ORGAO"))));
        Filho(a, "nome", LimpaTexto(q.texto(i, QStringLiteral("NOME"))));
        Filho(a, "email", LimpaTexto(q.texto(i, QStringLiteral("EMAIL"))));
        Filho(a, "tipoAgenPolitico", tipo);
        s.Conta();
    }
    s.Fecha();
}

// Returns a derived table with the alias R, ready to follow FROM, with the columns CODLO_ANT and
// EMPRESA. An empty result is not an absence of rows: it says the list was too long to write out,
// and the caller must query CALCULA_APAGAR itself. The text is kept by date, so sections asking
// for the same date run the procedure here only once.
QString TdmGeralAnual::CarregadosAPagar(const QString &dataSQL)
{
    // Searching for the key, instead of testing the value for emptiness, also recognizes a stored
    // empty text. A list known to be too long is therefore not read again.
    const auto achado = m_aPagar.constFind(dataSQL);
    if (achado != m_aPagar.cend())
        return *achado;
    TudmGeral &g = Geral();
    // The pair is needed and not just the unit, because callers join TABEMPRESA through EMPRESA to
    // apply the entity condition. IS NOT DISTINCT FROM treats two NULL values of DB as equal,
    // where a plain = would lose those allocations.
    const orb::db::ResultSet r = m_ctx.conexao->query(
        QStringLiteral("SELECT DISTINCT P.CODLO_ANT, D.EMPRESA FROM CALCULA_APAGAR(") + dataSQL
        + QStringLiteral(") C INNER JOIN DESDIS D ON D.FICHA = C.FICHA AND D.DB IS NOT DISTINCT FROM C.DB")
        + g.FiltroCliente(QStringLiteral("D")) + QStringLiteral(" INNER JOIN DESPES P ON P.PKEMP = C.PKEMP")
        + g.FiltroCliente(QStringLiteral("P"))
        + QStringLiteral(" WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0 AND P.CODLO_ANT IS NOT NULL AND "
                         "P.CODLO_ANT <> ''"));
    // Each value cast to its column's own type, so the union around it
    // types, compares and orders its rows as it did the columns.
    const auto linha = [](const QString &unidade, const QString &empresa) {
        // RDB$DATABASE is Firebird's system table with a single row, so each SELECT produces
        // exactly one row of constants.
        return QStringLiteral("SELECT CAST(%1 AS TYPE OF COLUMN DESPES.CODLO_ANT) AS CODLO_ANT, CAST(%2 AS TYPE OF "
                              "COLUMN DESDIS.EMPRESA) AS EMPRESA FROM RDB$DATABASE")
            .arg(unidade, empresa);
    };
    QString tabela;
    // No rows still needs valid SQL with typed columns: one row of NULLs that the condition 1 = 0
    // removes. This keeps "no units" apart from the empty text that means "too many".
    if (r.rows.empty()) {
        tabela = linha(QStringLiteral("NULL"), QStringLiteral("NULL")) + QStringLiteral(" WHERE 1 = 0");
    } else if (r.rows.size() <= 200) {
        // Bounds the length of the statement. Exactly 200 rows are still written out; with 201,
        // neither branch runs, the table stays empty, and callers use the procedure.
        QStringList linhas;
        // The unit cannot be NULL here, as the query excludes it, but the entity can, and then it
        // needs the bare word NULL and not a number.
        for (const auto &l : r.rows)
            linhas << linha(QuotedStr(l[0].toString()),
                            l[1].isNull() ? QStringLiteral("NULL") : QString::number(l[1].toInt64()));
        tabela = linhas.join(QStringLiteral(" UNION ALL "));
    }
    // The alias is part of the contract: callers refer to R.CODLO_ANT and R.EMPRESA.
    const QString derivada = tabela.isEmpty() ? QString() : u'(' + tabela + QStringLiteral(") R");
    m_aPagar.insert(dataSQL, derivada);
    return derivada;
}

void TdmGeralAnual::Ordenador()
{
    // The entity condition where the layout keeps the units to the entity.
    const QString empresa = UnidadesDaEntidade();
    TudmGeral &g = Geral();
    SecaoArquivo s(*this, QStringLiteral("Ordenador"), arquivoCadastros(), QStringLiteral("12. ORDENADOR"), 12,
                   QStringLiteral("ORDENADOR"));
    // The terms are chosen by their own dates, so the insertion filter left by an earlier section
    // is dropped.
    FILTRA_DATA.clear();
    // The carried commitments' units, as the budget units' section reads them.
    const QString derivada = CarregadosAPagar(g.sDtIni);
    // Both forms give a single column named UNIDADE, because the text becomes one branch of the
    // union below. The first reads the ready list; the second is used when that list was too long.
    const QString aPagar =
        !derivada.isEmpty()
            ? QStringLiteral("SELECT DISTINCT    R.CODLO_ANT AS \"UNIDADE\"  FROM ") + derivada
                  + QStringLiteral("    LEFT  JOIN TABUNIDADE T           ON T.CODLO = R.CODLO_ANT")
                  + g.FiltroCliente(QStringLiteral("T"))
                  + QStringLiteral("    LEFT  JOIN TABEMPRESA E           ON E.EMPRESA = R.EMPRESA")
                  + g.FiltroCliente(QStringLiteral("E")) + QStringLiteral(" WHERE 1 = 1 ") + empresa
            : QStringLiteral("SELECT DISTINCT    P.CODLO_ANT AS \"UNIDADE\"  FROM CALCULA_APAGAR(") + g.sDtIni
                  + QStringLiteral(") C    INNER JOIN DESDIS D               ON D.FICHA = C.FICHA AND D.DB IS NOT "
                                   "DISTINCT FROM C.DB    INNER JOIN DESPES P               ON P.PKEMP = C.PKEMP    "
                                   "LEFT  JOIN TABUNIDADE T           ON T.CODLO = P.CODLO_ANT")
                  + g.FiltroCliente(QStringLiteral("T"))
                  + QStringLiteral("    LEFT  JOIN TABEMPRESA E           ON E.EMPRESA = D.EMPRESA")
                  + g.FiltroCliente(QStringLiteral("E"))
                  + QStringLiteral(" WHERE     (D.BALCO LIKE '3211%') AND (C.VADEM > 0) AND ((NOT P.CODLO_ANT IS "
                                   "NULL) AND (P.CODLO_ANT <> '')) ")
                  + empresa + g.FiltroCliente(QStringLiteral("D")) + g.FiltroCliente(QStringLiteral("P"));
    // The units of the exported entities, read once: as a sub-select of the
    // terms' query they were read again for every term. No unit means no row.
    QString unidades =
        QStringLiteral(
            "SELECT DISTINCT    T.CODLO AS \"UNIDADE\"  FROM TABUNIDADE T    INNER JOIN DESDIS D               "
            "ON D.CODLO   = T.CODLO    INNER JOIN TABEMPRESA E           ON E.EMPRESA = D.EMPRESA WHERE "
            "(D.EXTRA = 'N') AND ((NOT T.CODLO IS NULL) AND (T.CODLO <> '')) ")
        + empresa + g.FiltroCliente(QStringLiteral("T")) + g.FiltroCliente(QStringLiteral("D"))
        + g.FiltroCliente(QStringLiteral("E"))
        + QStringLiteral(
            " UNION SELECT DISTINCT    P.CODLO_ANT AS \"UNIDADE\"  FROM DESPES P    INNER JOIN TABUNIDADE T  "
            "        ON T.CODLO = P.CODLO_ANT    LEFT JOIN DESDIS D               ON D.FICHA   = P.FICHA    "
            "LEFT JOIN TABEMPRESA E           ON E.EMPRESA = D.EMPRESA WHERE (NOT E.EMPRESA IS NULL) AND "
            "((NOT P.CODLO_ANT IS NULL) AND (P.CODLO_ANT <> '')) ")
        + empresa + g.FiltroCliente(QStringLiteral("P")) + g.FiltroCliente(QStringLiteral("T"))
        + g.FiltroCliente(QStringLiteral("D")) + g.FiltroCliente(QStringLiteral("E")) + QStringLiteral(" UNION ")
        + aPagar
        + QStringLiteral(
            " UNION SELECT DISTINCT    T.CODLO AS \"UNIDADE\"  FROM TABEMPRESA E    LEFT  JOIN TABUNIDADE T "
            "ON T.CODLO = E.CODLO_ORB")
        + g.FiltroCliente(QStringLiteral("T"))
        + QStringLiteral("  WHERE ((NOT E.CODLO_ORB IS NULL) AND (E.CODLO_ORB <> '')) ") + empresa
        + g.FiltroCliente(QStringLiteral("E"));
    // Under an entity condition, units of type 6 are added without it, in any month, so that terms
    // in those units are not filtered out further down.
    if (!empresa.isEmpty() && m_regras.unidadesTipo6)
        unidades +=
            QStringLiteral(" UNION SELECT DISTINCT    T.CODLO AS \"UNIDADE\"  FROM TABUNIDADE T WHERE T.CODORB = '6' ")
            + g.FiltroCliente(QStringLiteral("T"));
    const QSet<QString> daEntidade = unidadesDe(*m_ctx.conexao, unidades);
    // Template for one end of a term: %1 is the date column, %2 the type written, %3 and %4 the
    // client conditions of the joined tables. The date tested is also the date sent.
    const QString parte =
        QStringLiteral(
            "SELECT DISTINCT       O.UNIDADE AS UNIDADE, A.CPF,       O.%1  AS \"DATA\",       '%2' AS "
            "\"TIPO\" FROM ORBQZ_ORDENADOR O INNER JOIN ORBQZ_AGENTEPOLITICO A ON A.CODIGO = O.CODIGO_AG "
            "INNER JOIN TABUNIDADE T           ON T.CODLO     =  O.UNIDADE%3 LEFT JOIN TABEMPRESA              "
            "ON TABEMPRESA.CODLO_ORB = T.CODLO%4 WHERE     (O.%1 between ")
        + g.sDtIni + QStringLiteral(" and ") + g.sDtFim + QStringLiteral(" )") + g.FiltroCliente(QStringLiteral("O"))
        + g.FiltroCliente(QStringLiteral("A"));
    const QString doClienteT = g.FiltroCliente(QStringLiteral("T")),
                  doClienteE = g.FiltroCliente(QStringLiteral("TABEMPRESA"));
    // A term yields one row for each of its ends that falls in the period. In March, a term from 5
    // to 20 March gives type 1 dated the 5th and type 2 dated the 20th, while one that began in
    // February and ends on 10 March gives only type 2. Rows are sorted by date and then type, so
    // on the same day a start comes before an end.
    const Consulta q(*m_ctx.conexao,
                     parte.arg(QStringLiteral("DTFIM"), QStringLiteral("2"), doClienteT, doClienteE)
                         + QStringLiteral(" UNION ALL ")
                         + parte.arg(QStringLiteral("DTINI"), QStringLiteral("1"), doClienteT, doClienteE)
                         + QStringLiteral(" ORDER by 3, 4"));
    // Runs before the test for rows, so the overlaps are checked even when none of the rows
    // belongs to the entity.
    termosSobrepostos(s, *m_ctx.conexao, QStringLiteral("ORBQZ_ORDENADOR"), &daEntidade, g,
                      QStringLiteral("ORDENADORES"));
    // Row numbers are collected first so that Linhas receives the count after the entity filter,
    // not the count of the query. The database order is kept.
    QList<int> linhas;
    for (int i = 0; i < q.linhas(); ++i)
        if (daEntidade.contains(ChaveTexto(q.texto(i, QStringLiteral("UNIDADE")))))
            linhas << i;
    if (!s.Linhas(int(linhas.size())))
        return;
    for (const int i : linhas) {
        orb::xml::Element o = NodeCadastrosAuxiliares.addChild(QStringLiteral("Ordenador"));
        Filho(o, "cpfAgenPolitico", SoNumeros(q.texto(i, QStringLiteral("CPF"))));
        Filho(o, "codigoUnidOrcamentaria", FormataCodigo(q.texto(i, QStringLiteral("UNIDADE")), 6));
        // The number of the appointing act is the constant 000001 with the exercise; the query
        // reads no act number.
        NumeroAno(o, "numeroAtoQueNomeOrdenador", QStringLiteral("000001"), m_ctx.exercicio);
        Filho(o, "dataInicOuFimVigencia", FormataDataXML(q.data(i, QStringLiteral("DATA"))));
        Filho(o, "tipoDataVigencia", q.texto(i, QStringLiteral("TIPO")).trimmed());
        s.Conta();
    }
    s.Fecha();
}

void TdmGeralAnual::Gestor()
{
    // The entity condition where the layout keeps the units to the entity.
    const QString empresa = UnidadesDaEntidade();
    TudmGeral &g = Geral();
    SecaoArquivo s(*this, QStringLiteral("Gestor"), arquivoCadastros(), QStringLiteral("13. GESTOR"), 13,
                   QStringLiteral("GESTOR"));
    // Terms that start or end within the period (an old term is not sent
    // again in its month of another year).
    const QString parte =
        QStringLiteral("SELECT DISTINCT A.CPF, G.UNIDADE, G.DTINI AS \"DATA_ATO\", G.%1 AS \"DATA\", '%2' AS \"TIPO\" "
                       "FROM ORBQZ_GESTOR G INNER JOIN ORBQZ_AGENTEPOLITICO A ON G.CODIGO_AG = A.CODIGO LEFT JOIN "
                       "TABEMPRESA E ON E.CODLO_ORB = G.UNIDADE")
        + g.FiltroCliente(QStringLiteral("E")) + QStringLiteral("  WHERE (G.%1 BETWEEN ") + g.sDtIni
        + QStringLiteral(" AND ") + g.sDtFim + QStringLiteral(") ") + empresa + g.FiltroCliente(QStringLiteral("G"))
        + g.FiltroCliente(QStringLiteral("A")) + u' ';
    // As for the authorizers, a term gives type 1 for its start and type 2 for its end. The entity
    // condition sits inside the template, so here the database filters the rows and no list of row
    // numbers is needed.
    QString sql = parte.arg(QStringLiteral("DTINI"), QStringLiteral("1")) + QStringLiteral("UNION ALL ")
                  + parte.arg(QStringLiteral("DTFIM"), QStringLiteral("2"));
    // In January this adds the start of the terms in units of type 6, with no test of period or
    // entity. The plain UNION also removes duplicates of the rows before it: a start in January
    // already given by the first part has the same five values and remains once.
    if (Janeiro() && !empresa.isEmpty() && m_regras.unidadesTipo6)
        sql += QStringLiteral(" UNION SELECT DISTINCT A.CPF, G.UNIDADE, G.DTINI AS \"DATA_ATO\", G.DTINI AS \"DATA\",  "
                              "'1' \"TIPO\" FROM ORBQZ_GESTOR G INNER JOIN ORBQZ_AGENTEPOLITICO A ON G.CODIGO_AG = "
                              "A.CODIGO INNER JOIN TABUNIDADE U ON U.CODLO = G.UNIDADE WHERE U.CODORB = '6' ")
               + g.FiltroCliente(QStringLiteral("U")) + g.FiltroCliente(QStringLiteral("G"))
               + g.FiltroCliente(QStringLiteral("A"));
    // Sorted by unit and then by date, so the terms of one unit stand together. The numbers refer
    // to column positions shared by the branches of the union.
    sql += QStringLiteral(" ORDER by  2, 4");
    const Consulta q(*m_ctx.conexao, sql);
    // The same relation the main query uses, entities through CODLO_ORB, so the overlap check
    // covers the units the entity condition admits. Without a condition the set is not read.
    const QSet<QString> daEntidade =
        empresa.isEmpty()
            ? QSet<QString>()
            : unidadesDe(*m_ctx.conexao, QStringLiteral("SELECT E.CODLO_ORB AS UNIDADE FROM TABEMPRESA E WHERE 1 = 1 ")
                                             + empresa + g.FiltroCliente(QStringLiteral("E")));
    // With no entity condition the pointer is null and the terms of every unit are checked.
    // Passing the empty set instead would silence the check.
    termosSobrepostos(s, *m_ctx.conexao, QStringLiteral("ORBQZ_GESTOR"), empresa.isEmpty() ? nullptr : &daEntidade, g,
                      QStringLiteral("GESTORES"));
    if (!s.Linhas(q.linhas()))
        return;
    for (int i = 0; i < q.linhas(); ++i) {
        orb::xml::Element e = NodeCadastrosAuxiliares.addChild(QStringLiteral("Gestor"));
        Filho(e, "cpfAgenPolitico", SoNumeros(q.texto(i, QStringLiteral("CPF"))));
        Filho(e, "codigoUnidOrcamentaria", FormataCodigo(q.texto(i, QStringLiteral("UNIDADE")), 6));
        // The act number is the same constant that Ordenador writes, under the manager's own
        // element name.
        NumeroAno(e, "numeroAtoQueNomeGestor", QStringLiteral("000001"), m_ctx.exercicio);
        Filho(e, "tipoDataVigencia", q.texto(i, QStringLiteral("TIPO")).trimmed());
        Filho(e, "dataInicOuFimVigencia", FormataDataXML(q.data(i, QStringLiteral("DATA"))));
        s.Conta();
    }
    s.Fecha();
}

} // namespace orb::exporta
