/*
 * Reads the lines of the bank reconciliation and interprets them for the printed annex. Abre runs
 * the statement that Sql builds from the parameters in p, chComSaldo and the account, and refills
 * linhas. The static helpers then turn a line's GRUPO into its heading and its amount.
 */
#include "reports/AnexoI.h"

using orb::Decimal;
using orb::Value;

CondicoesSQL ConciliacaoBancaria::Sql(const QString &conta) const
{
    // The procedure is read twice: at the end date for the lines, and at the day before the period
    // for the opening balance of the same line. A start on 1 May makes DTANTERIOR 30 April. Nulls
    // are matched as equal, and a line with no earlier match opens at 0.
    CondicoesSQL s = CondicoesSQL::Com(QStringLiteral(
        "SELECT BC.BANCO, BC.NOME, CC.CONTA, CC.GRUPO, CC.DATA, CC.CHEQUE, CC.CREDIT, CC.DEBIT, CC.SALDO, "
        "COALESCE((SELECT FIRST 1 A.SALDO FROM CONCILIACAO(:DTANTERIOR) A "
        "WHERE COALESCE(A.CONTA,'') = COALESCE(CC.CONTA,'') AND COALESCE(A.CHEQUE,'') = COALESCE(CC.CHEQUE,'') "
        "AND A.DATA IS NOT DISTINCT FROM CC.DATA AND COALESCE(A.NOME,'') = COALESCE(CC.NOME,'') "
        "AND A.GRUPO = CC.GRUPO), 0) AS SALDOINICIAL, CC.NOME AS NOME_1 "
        "FROM CONCILIACAO(:DTFIM) CC "
        "INNER JOIN DESCON DC ON DC.CONTA = CC.CONTA "
        "INNER JOIN BANCOS BC ON DC.BANCO = BC.BANCO "));
    s.liga(QStringLiteral("DTFIM"), Value(p.dtFim)).liga(QStringLiteral("DTANTERIOR"), Value(p.dtIni.addDays(-1)));
    s.comecaCom(QStringLiteral("where"), QStringLiteral("DC.VINGRUPO"), QStringLiteral("VINGRUPO"), p.vGrupo, true);
    s.comecaCom(QStringLiteral("and"), QStringLiteral("DC.VINCODIGO"), QStringLiteral("VINCODIGO"), p.vCodigo);
    // A blank account adds no condition, so the accounts are not narrowed.
    if (!conta.trimmed().isEmpty()) {
        s << QStringLiteral(" AND DC.CONTA = :CONTA ");
        s.liga(QStringLiteral("CONTA"), Value(conta.trimmed()));
    }
    if (!Consolidado(p)) {
        s << QStringLiteral(" AND DC.EMPRESA = :EMPRESA ");
        s.liga(QStringLiteral("EMPRESA"), Value(Empresa(p)));
    }
    s.comecaCom(QStringLiteral("and"), QStringLiteral("DC.fundo"), QStringLiteral("FUNDO"), p.vFundo);
    // Each amount on its own: amounts that cancel out are still movement.
    if (chComSaldo)
        s << QStringLiteral("AND (COALESCE(DC.SALDOINICIAL,0) <> 0 OR COALESCE(CC.CREDIT,0) <> 0 "
                            "OR COALESCE(CC.DEBIT,0) <> 0 OR COALESCE(CC.SALDO,0) <> 0) ");
    // The report breaks on CONTA and then GRUPO, so the rows must arrive in this order.
    s << QStringLiteral(" ORDER BY CC.CONTA, CC.GRUPO");
    return s;
}

void ConciliacaoBancaria::Abre(orb::db::Connection &conexao, const QString &conta)
{
    linhas.clear();
    // Columns are read by position: r[0] to r[10] follow the SELECT list, so change both together.
    for (const auto &r : Sql(conta).abre(conexao).rows) {
        LinhaConciliacao l;
        l.BANCO = r[0].toString();
        l.NOME = r[1].toString();
        l.CONTA = r[2].toString();
        l.GRUPO = r[3].toInt();
        l.DATA = r[4].toDate();
        l.CHEQUE = r[5].toString();
        l.CREDIT = DecimalDe(r[6]);
        l.DEBIT = DecimalDe(r[7]);
        l.SALDO = DecimalDe(r[8]);
        l.SALDOINICIAL = DecimalDe(r[9]);
        l.NOME_1 = r[10].toString();
        linhas.push_back(l);
    }
}

QString ConciliacaoBancaria::NomeGrupo(int grupo)
{
    switch (grupo) {
    case 1: return QStringLiteral("Banco");
    case 2: return QStringLiteral("Depósitos Contabilizados e não Creditados em Banco");
    case 3: return QStringLiteral("Cheques Emitidos e ainda não debitados pelo Banco");
    case 4: return QStringLiteral("Importancias Debitadas pelo Banco e não correspondidas");
    case 5: return QStringLiteral("Rentabilidade Positiva");
    case 6: return QStringLiteral("Contabilidade");
    default: return {};
    }
}

// Deposits and yields take the credit, cheques and bank debits the debit, the rest the balance. A
// line of GRUPO 3 with DEBIT 150 and SALDO 900 gives 150.
Decimal ConciliacaoBancaria::ValorGrupo(const LinhaConciliacao &l)
{
    switch (l.GRUPO) {
    case 2:
    case 5: return l.CREDIT;
    case 3:
    case 4: return l.DEBIT;
    default: return l.SALDO;
    }
}

QString ConciliacaoBancaria::Legenda() const
{
    return p.tag == 1 ? QStringLiteral("MODELO XVII") : QStringLiteral("ANEXO I");
}

QString ConciliacaoBancaria::Titulo() const
{
    return p.tag == 1 ? QStringLiteral("DEMONSTRATIVO DA CONCILIAÇÃO BANCÁRIA") : QStringLiteral("CONCILIAÇÃO BANCÁRIA");
}
