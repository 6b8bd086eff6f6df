/*
 * Turns stores requests into a month's stock flow per item and cost centre. Two sums of everything
 * before the month give an item's opening balance, a third query gives the month's lines, and a
 * loop carries the balance from line to line. The three statements share one join and one filter,
 * so the opening balance and the movement cover the same entity or destination. The month text,
 * fiscal year, entity and option are read on every call, so they must be set before the lines are
 * loaded.
 */
#include "reports/FluxoAlmoxarifado.h"

#include <QMap>

using orb::Decimal;
using orb::Value;

namespace {

// The items, their requests, cost centres and destinations of the client
// (on the ON clauses: the left joins stay left joins).
QString Juncao()
{
    // ICADREQ's own client condition is not here: both statements add it in their WHERE, before
    // the filter's text.
    return QStringLiteral(" FROM ICADREQ INNER JOIN REQUI ON REQUI.REQUI = ICADREQ.REQUI") + DoCliente("REQUI")
           + QStringLiteral(" LEFT JOIN CENTROCUSTO ON CENTROCUSTO.CODCCUSTO = REQUI.CODCCUSTO")
           + DoCliente("CENTROCUSTO") + QStringLiteral(" LEFT JOIN DESTINO ON DESTINO.COD = CENTROCUSTO.DESTINO")
           + DoCliente("DESTINO") + QStringLiteral(" ");
}

} // namespace

// The code is trimmed before it is bound, so " 12 " finds "12". An unregistered code gives
// nullopt, which a caller can tell apart from a destination whose name is blank.
std::optional<QString> NomeDestino(orb::db::Connection &conexao, const QString &codigo)
{
    CondicoesSQL s =
        CondicoesSQL::Com(QStringLiteral("select cod, desti from destino where cod = :COD ") + DoCliente(""));
    s.liga(QStringLiteral("COD"), Value(codigo.trimmed()));
    const auto r = s.abre(conexao);
    if (r.rows.empty())
        return std::nullopt;
    return r.rows[0][1].toString();
}

// The month text must open with two digits: "03 - Março" in 2024 gives 01.03.2024. Text without a
// number there gives month 0 and so an invalid date.
QDate FluxoAlmoxarifado::Inicio() const { return QDate(exercicio, cbMesValor.left(2).toInt(), 1); }

QDate FluxoAlmoxarifado::Fim() const
{
    // The length comes from the calendar, so February ends on the 29th in 2024 and on the 28th in
    // 2023.
    const QDate i = Inicio();
    return QDate(i.year(), i.month(), i.daysInMonth());
}

CondicoesSQL FluxoAlmoxarifado::Filtro() const
{
    CondicoesSQL s;
    // Option 1 filters by entity, any other value by destination. A parameter is bound only
    // together with the text that names it, and a blank or consolidated entity, or a blank
    // destination, adds nothing and so takes in all of them.
    if (RadioGroupValor == 1) {
        if (!codemp.trimmed().isEmpty() && !EmpresaConsolidada(codemp)) {
            s << QStringLiteral(" AND (DESTINO.EMPRESA = :EMPRESA) ");
            s.liga(QStringLiteral("EMPRESA"), Value(NumeroEmpresa(codemp)));
        }
    } else if (!EditCodDestinoValor.trimmed().isEmpty()) {
        s << QStringLiteral(" AND (CENTROCUSTO.DESTINO = :DESTINO) ");
        s.liga(QStringLiteral("DESTINO"), Value(EditCodDestinoValor.trimmed()));
    }
    return s;
}

CondicoesSQL FluxoAlmoxarifado::SqlAnterior(bool entradas) const
{
    CondicoesSQL s = CondicoesSQL::Com(
        QStringLiteral("SELECT ICADREQ.CADPRO, COALESCE(SUM(ICADREQ.%1), 0) AS %2")
            .arg(entradas ? QStringLiteral("QUAN1") : QStringLiteral("QUAN2"),
                 entradas ? QStringLiteral("QTDE") : QStringLiteral("QTDS"))
        + Juncao() + QStringLiteral("WHERE (REQUI.DATAE < :INICIO OR REQUI.DTPAG < :INICIO) ") + DoCliente("ICADREQ"));
    s.liga(QStringLiteral("INICIO"), Value(Inicio()));
    // The filter is a run of AND conditions, so it has to come after the WHERE and before the
    // GROUP BY.
    s << Filtro() << QStringLiteral(" GROUP BY ICADREQ.CADPRO ORDER BY ICADREQ.CADPRO");
    return s;
}

// Abre reads this SELECT by position, and GROUP BY and ORDER BY use positions too, counted from 1
// where Abre counts from 0: QUAN1 is column 7 here and r[6] there. Adding or moving a column means
// changing all three.
CondicoesSQL FluxoAlmoxarifado::SqlMovto() const
{
    CondicoesSQL s = CondicoesSQL::Com(
        QStringLiteral("SELECT 1 AS GRUPO, ICADREQ.CADPRO, CAST(SUBSTRING(CADEST.DISC1 FROM 1 FOR 1024) AS "
                       "VARCHAR(1024)) AS DISC1, CAST(SUBSTRING(CADEST.UNID1 FROM 1 FOR 5) AS VARCHAR(5)) AS "
                       "UNID1, CENTROCUSTO.CODCCUSTO AS DESTINO, CENTROCUSTO.DESCR AS DESTI, "
                       "COALESCE(SUM(ICADREQ.QUAN1), 0) AS QUAN1, COALESCE(SUM(ICADREQ.QUAN2), 0) AS QUAN2, "
                       "COALESCE(SUM(ICADREQ.VATO1), 0) AS VATO1")
        + Juncao() + QStringLiteral("INNER JOIN CADEST ON CADEST.CADPRO = ICADREQ.CADPRO") + DoCliente("CADEST")
        + QStringLiteral(" WHERE (REQUI.ENTR = 'S' OR REQUI.SAID = 'S') "
                         "AND ((REQUI.DATAE BETWEEN :INICIO AND :FIM) OR (REQUI.DTPAG BETWEEN :INICIO AND :FIM)) ")
        + DoCliente("ICADREQ"));
    s.liga(QStringLiteral("INICIO"), Value(Inicio())).liga(QStringLiteral("FIM"), Value(Fim()));
    s << Filtro() << QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6 ORDER BY 3, 8, 7, 6");
    return s;
}

void FluxoAlmoxarifado::Abre(orb::db::Connection &conexao)
{
    // Both maps are keyed by the item code. An item with no movement before the month is in
    // neither, and value() then returns a default Decimal, so it opens at zero.
    QMap<QString, Decimal> entradas, saidas;
    for (const auto &r : SqlAnterior(true).abre(conexao).rows)
        entradas.insert(r[0].toString(), DecimalDe(r[1]));
    for (const auto &r : SqlAnterior(false).abre(conexao).rows)
        saidas.insert(r[0].toString(), DecimalDe(r[1]));
    qrFluxo.clear();
    Decimal saldo;
    QString anterior;
    bool primeiro = true;
    for (const auto &r : SqlMovto().abre(conexao).rows) {
        LinhaFluxo l;
        l.GRUPO = r[0].toInt();
        l.CADPRO = r[1].toString();
        // A new item starts from what came in and went out before the month;
        // the next destination of the same item from the line before.
        if (primeiro || l.CADPRO != anterior)
            saldo = entradas.value(l.CADPRO) - saidas.value(l.CADPRO);
        primeiro = false;
        anterior = l.CADPRO;
        l.DISC1 = r[2].toString();
        l.UNID1 = r[3].toString();
        l.SALDOANT = saldo;
        l.ENTRADAS = DecimalDe(r[6]);
        l.SAIDAS = DecimalDe(r[7]);
        l.SALDO = l.SALDOANT + l.ENTRADAS - l.SAIDAS;
        // The average is taken only with a positive entry, which also keeps the division away from
        // zero: 100.00 over 3 units gives 33.333333. Otherwise both costs stay empty instead of
        // showing 0.
        if (l.ENTRADAS > Decimal()) {
            const Decimal vato = DecimalDe(r[8]);
            l.CUSTOMEDIO = vato.divided(l.ENTRADAS, 6);
            l.CUSTOTOTAL = vato;
        }
        // Column 5 is the cost centre's description; its code, in column 4, is not kept.
        l.DESTINO = r[5].toString();
        // Opening 6, entries 5 and exits 2 close at 9, and the item's next line opens at 9.
        saldo = l.SALDO;
        qrFluxo.push_back(l);
    }
}

QString FluxoAlmoxarifado::LinhaUnidade() const
{
    if (RadioGroupValor == 0 && !EditDestinoValor.trimmed().isEmpty())
        return QStringLiteral("UNIDADE/SETOR: ") + EditDestinoValor;
    return {};
}
