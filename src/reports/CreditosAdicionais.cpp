/*
 * Gathers the figures of the additional credits annex from the budget tables. Abre does the
 * reading: the forecast revenue and the law first, then the appropriations that the three summary
 * lines divide by, then the sums by decree that are matched to the decree lines. The text and
 * total methods only format or add up what it stored, so they come after it. The statements take
 * their period from exercicio and p.dtFim, and their entity from p.
 */
#include "reports/CreditosAdicionais.h"

#include "core/Dialogs.h"
#include "platform/report/FormatFloat.h"

#include <QMap>

using orb::Decimal;
using orb::Value;

namespace {

// Keeps null apart from zero: an SQL SUM over no rows is null, and the lines built from it must
// still tell "none" from an amount of 0.
std::optional<Decimal> opcional(const Value &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDecimal();
}

Decimal ou0(const std::optional<Decimal> &d) { return d.value_or(Decimal()); }

// The appropriation changes and their records, of the client.
QString DesaldDesdis()
{
    return QStringLiteral(" FROM DESALD INNER JOIN DESDIS ON DESDIS.FICHA=DESALD.FICHA") + DoCliente("DESDIS")
           + QStringLiteral(" ");
}

} // namespace

Decimal LinhaDecreto::VALOR() const { return ou0(SUPERAVIT) + ou0(EXCESSOARR) + ou0(ANULACAO) + ou0(OPERACAO); }

// The sum has fixed decimals, while the percentage shows as many as normalized() leaves it, after
// a comma. Either one prints "0,00" when missing.
QString LinhaResumo::texto(const QString &rotulo) const
{
    const QString s = soma ? orb::formatFloat(u"##,##0.00", *soma) : QStringLiteral("0,00");
    const QString pc = percentual
                           ? percentual->normalized().toString(QLatin1Char(','), percentual->normalized().scale())
                           : QStringLiteral("0,00");
    return rotulo + s + QStringLiteral("  ( ") + pc + QStringLiteral("% )");
}

QString CreditosAdicionais::Inicio() const { return QStringLiteral("01.01.") + QString::number(exercicio); }

// Binds both ends of the period, so the text has to use :INICIO as well as :FIM. The start comes
// from exercicio, which must already be set.
CondicoesSQL CreditosAdicionais::periodo(const QString &texto) const
{
    CondicoesSQL s = CondicoesSQL::Com(texto);
    s.liga(QStringLiteral("INICIO"), Value(QDate(exercicio, 1, 1))).liga(QStringLiteral("FIM"), Value(p.dtFim));
    return s;
}

// The fragment opens with AND, so it can only follow a WHERE, and must come before any GROUP BY.
// For the consolidated entity it is empty and every entity counts.
CondicoesSQL CreditosAdicionais::filtroEntidade(const QString &coluna) const
{
    CondicoesSQL s;
    if (!Consolidado(p)) {
        s << QStringLiteral(" AND ") + coluna + QStringLiteral(" = :EMPRESA");
        s.liga(QStringLiteral("EMPRESA"), Value(Empresa(p)));
    }
    return s;
}

bool CreditosAdicionais::VerificaLei(orb::db::Connection &conexao) const
{
    const QString lei = conexao
                            .scalar(QStringLiteral("SELECT COALESCE(PARAMORC.LEI,'') LEI FROM PARAMORC")
                                    + DoCliente("PARAMORC", "WHERE"))
                            .toString()
                            .trimmed();
    bool ok = false;
    // The whole trimmed text has to be a number: "4321" passes, while "", "12/2023" and "-5" bring
    // up the message.
    const qlonglong n = lei.toLongLong(&ok);
    if (ok && n >= 0)
        return true;
    MessageBox(QStringLiteral("Lei não cadastrada ou inválido.\n\rPara corrigir acesse:\n\rMenu:  Dazaru / "
                              "Parametros / 1-Orçamentário"),
               QStringLiteral("Atenção"), MB_OK | MB_ICONWARNING);
    return false;
}

// The EMPRESA >= 0 condition also supplies the WHERE that the client and entity conditions
// continue with AND.
CondicoesSQL CreditosAdicionais::SqlDotacao() const
{
    // The same entity in every denominator: the credits of one entity set
    // against that entity's appropriations, in all three lines.
    CondicoesSQL s = CondicoesSQL::Com(QStringLiteral("SELECT SUM(DESDIS.DOTAC) FROM DESDIS WHERE DESDIS.EMPRESA >= 0")
                                       + DoCliente("DESDIS"));
    s << filtroEntidade(QStringLiteral("DESDIS.EMPRESA"));
    return s;
}

// Counts positive changes whose decree falls in the period and cites the law in PARAMORC. The
// decree is tested with IN and not joined, so a DECRETO repeated in CADDECRETO does not multiply
// the amounts.
CondicoesSQL CreditosAdicionais::SqlTotalSuplementado() const
{
    CondicoesSQL s =
        periodo(QStringLiteral("SELECT SUM(DESALD.VALOR)") + DesaldDesdis()
                + QStringLiteral("WHERE DESALD.VALOR > 0 AND DESALD.DTLAN >= :INICIO AND DESALD.DTLAN <= :FIM "
                                 "AND DESALD.IE BETWEEN 1 AND 5 "
                                 "AND (DESDIS.DOTAC > 0 OR DESDIS.CREDITO = 'OR') "
                                 "AND DESALD.DECRETO IN (SELECT CADDECRETO.DECRETO FROM CADDECRETO "
                                 "WHERE CADDECRETO.DTLAN >= :INICIO AND CADDECRETO.DTLAN <= :FIM ")
                + DoCliente("CADDECRETO") + QStringLiteral("AND CADDECRETO.LEI IN (SELECT PARAMORC.LEI FROM PARAMORC")
                + DoCliente("PARAMORC", "WHERE") + QStringLiteral("))") + DoCliente("DESALD"));
    s << filtroEntidade(QStringLiteral("DESDIS.EMPRESA"));
    return s;
}

// The flag splits the same set in two: 'S' on one side, 'N' or null on the other. Negative amounts
// count only from IE 2 to 5: -50 under IE 2 lowers the sum, under IE 1 it is left out. The law
// must match by number and by the year of its date.
CondicoesSQL CreditosAdicionais::SqlExcecoes(bool excecao) const
{
    CondicoesSQL s = periodo(
        QStringLiteral("SELECT SUM(DESALD.VALOR)") + DesaldDesdis()
        + QStringLiteral("INNER JOIN CADDECRETO ON CADDECRETO.DECRETO = DESALD.DECRETO") + DoCliente("CADDECRETO")
        + QStringLiteral(" WHERE DESALD.DTLAN >= :INICIO AND DESALD.DTLAN <= :FIM "
                         "AND (DESALD.VALOR > 0 OR (DESALD.VALOR <> 0 AND DESALD.IE >= 2)) AND DESALD.IE <= 5 "
                         "AND (DESDIS.DOTAC > 0 OR DESDIS.CREDITO IN ('OR','ES')) "
                         "AND EXISTS (SELECT 1 FROM PARAMORC WHERE PARAMORC.LEI = CADDECRETO.LEI "
                         "AND EXTRACT(YEAR FROM PARAMORC.DTLEI) = EXTRACT(YEAR FROM CADDECRETO.DTLEI)")
        + DoCliente("PARAMORC") + QStringLiteral(") ") + DoCliente("DESALD")
        + (excecao ? QStringLiteral("AND DESALD.EXCECAO = 'S'")
                   : QStringLiteral("AND COALESCE(DESALD.EXCECAO,'N') = 'N'")));
    s << filtroEntidade(QStringLiteral("DESDIS.EMPRESA"));
    return s;
}

// Gives the decree number in column 0 and its sum in column 1, the order Abre reads them in. Both
// arguments go into the text as they are, not as parameters, so pass constants only; condicao must
// open with AND.
CondicoesSQL CreditosAdicionais::SqlPorDecreto(const QString &nome, const QString &condicao) const
{
    CondicoesSQL s = periodo(
        QStringLiteral("SELECT CADDECRETO.DECRETONUM AS DECRETO, SUM(DESALD.VALOR) AS ") + nome + DesaldDesdis()
        + QStringLiteral("INNER JOIN CADDECRETO ON CADDECRETO.DECRETO = DESALD.DECRETO") + DoCliente("CADDECRETO")
        + QStringLiteral(" WHERE DESALD.DTLAN>=:INICIO AND DESALD.DTLAN<=:FIM ") + DoCliente("DESALD") + condicao);
    s << filtroEntidade(QStringLiteral("DESDIS.EMPRESA"));
    s << QStringLiteral(" GROUP BY CADDECRETO.DECRETONUM");
    return s;
}

// No credits are joined and no entity is filtered here, so a decree without credits for the chosen
// entity still gets its line, with empty sums.
CondicoesSQL CreditosAdicionais::SqlDecretos() const
{
    return periodo(QStringLiteral(" SELECT CADDECRETO.LEI, CADDECRETO.DTLEI, CADDECRETO.DECRETONUM AS "
                                  "DECRETO,CADDECRETO.DTLAN FROM CADDECRETO WHERE  CADDECRETO.DTLAN>=:INICIO AND "
                                  "CADDECRETO.DTLAN<=:FIM")
                   + DoCliente("CADDECRETO") + QStringLiteral(" ORDER BY CADDECRETO.DTLAN, CADDECRETO.DECRETONUM "));
}

LinhaResumo CreditosAdicionais::resumo(orb::db::Connection &c, const CondicoesSQL &soma,
                                       const std::optional<Decimal> &dotacao, bool zeroSemValor) const
{
    LinhaResumo r;
    r.soma = opcional(soma.escalar(c));
    // A sum of 1500 against appropriations of 12000 gives 150000 / 12000 = 12.5%, held to three
    // decimals. The zero test keeps the division from running on empty appropriations.
    if (r.soma && dotacao && !dotacao->isZero())
        r.percentual = (*r.soma * Decimal::fromInt(100)).divided(*dotacao, 3);
    else if (zeroSemValor)
        r.percentual = Decimal(0, 3);
    return r;
}

void CreditosAdicionais::Abre(orb::db::Connection &conexao)
{
    // Must come before the first statement with a period, since periodo builds 1 January from this
    // year. A year already set by the caller is kept.
    if (exercicio == 0)
        exercicio = p.dtFim.year();
    CondicoesSQL prevista = CondicoesSQL::Com(QStringLiteral("SELECT SUM(RECDIS.TOTOR) TOTOR FROM RECDIS WHERE 1 = 1")
                                              + DoCliente("RECDIS"));
    if (!Consolidado(p)) {
        prevista << QStringLiteral(" AND RECDIS.EMPRESA = :EMPRESA");
        prevista.liga(QStringLiteral("EMPRESA"), Value(Empresa(p)));
    }
    receitaPrevista = ou0(opcional(prevista.escalar(conexao)));
    const orb::db::ResultSet lei_ =
        conexao.query(QStringLiteral("SELECT PARAMORC.LEI, PARAMORC.DTLEI, PARAMORC.PERCE FROM PARAMORC")
                      + DoCliente("PARAMORC", "WHERE"));
    if (!lei_.rows.empty()) {
        lei = lei_.rows[0][0].toString();
        dtLei = lei_.rows[0][1].toDate();
        perce = ou0(opcional(lei_.rows[0][2]));
    }

    const CondicoesSQL dot = SqlDotacao();
    // Read once and handed to all three summary lines, so their percentages share one denominator.
    const std::optional<Decimal> dotacao = opcional(dot.escalar(conexao));
    // The first line's percentage is 0 when there is none; the other two
    // show "0,00" then, as a missing sum does.
    total = resumo(conexao, SqlTotalSuplementado(), dotacao, true);
    excecoes = resumo(conexao, SqlExcecoes(true), dotacao, false);
    considerado = resumo(conexao, SqlExcecoes(false), dotacao, false);

    QMap<int, Decimal> super, excesso, anulacao, credito;
    // IE decides the funding: 3 and 5 are added together as surplus, 2 is excess, 1 cancellation
    // and 4 credit operation. For cancellations only the positive entries are summed; any other IE
    // reaches none of the maps.
    const struct {
        QMap<int, Decimal> *mapa;
        const char *nome, *condicao;
    } somas[] = {{&super, "SUPER", " AND desald.ie IN (3,5) "},
                 {&excesso, "EXCESSO", " AND desald.ie=2 "},
                 {&anulacao, "ANULACAO", " AND desald.ie=1 and desald.valor > 0 "},
                 {&credito, "CREDITO", " AND desald.ie = 4 "}};
    // Null sums are not stored, so the lookup below finds nothing for them and the decree's field
    // stays empty instead of showing 0.
    for (const auto &s : somas)
        for (const auto &r :
             SqlPorDecreto(QString::fromLatin1(s.nome), QString::fromLatin1(s.condicao)).abre(conexao).rows)
            if (!r[1].isNull())
                s.mapa->insert(r[0].toInt(), r[1].toDecimal());
    const auto busca = [](const QMap<int, Decimal> &m, int k) -> std::optional<Decimal> {
        const auto it = m.constFind(k);
        if (it == m.constEnd())
            return std::nullopt;
        return *it;
    };
    // Emptied first, so that a second call replaces the lines instead of adding to them.
    decretos.clear();
    for (const auto &r : SqlDecretos().abre(conexao).rows) {
        LinhaDecreto d;
        d.LEI = r[0].toString();
        d.DTLEI = r[1].toDate();
        d.DECRETO = r[2].toInt();
        d.DTLAN = r[3].toDate();
        // The key is DECRETONUM on both sides: SqlPorDecreto groups by it and SqlDecretos returns
        // it as DECRETO.
        d.SUPERAVIT = busca(super, d.DECRETO);
        d.EXCESSOARR = busca(excesso, d.DECRETO);
        d.ANULACAO = busca(anulacao, d.DECRETO);
        d.OPERACAO = busca(credito, d.DECRETO);
        decretos.push_back(d);
    }
}

// Adds up the four fundings of each decree line, an empty one counting as zero; it reflects the
// last Abre.
Decimal CreditosAdicionais::TotalValor() const
{
    Decimal t;
    for (const auto &d : decretos)
        t += d.VALOR();
    return t;
}

QString CreditosAdicionais::TextoReceitaPrevista() const
{
    return QStringLiteral("RECEITA PREVISTA:  R$") + orb::formatFloat(u"##,##0.00", receitaPrevista);
}

QString CreditosAdicionais::TextoSuplementacao() const
{
    // The authorised amount is the law's percentage of the forecast revenue: 25% of 1000000 gives
    // 250000.00. Multiplying first leaves a single rounding, to two decimals.
    const Decimal autorizado = (perce * receitaPrevista).divided(Decimal::fromInt(100), 2);
    return perce.normalized().toString(QLatin1Char(','), perce.normalized().scale()) + QStringLiteral("%   ( ")
           + orb::formatFloat(u"##,##0.00", autorizado) + QStringLiteral(" )");
}
