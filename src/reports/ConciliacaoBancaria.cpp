#include "reports/ConciliacaoBancaria.h"

using orb::Decimal;
using orb::Value;

CondicoesSQL ConciliacaoBancaria::Sql(const QString &conta) const
{
    CondicoesSQL s = CondicoesSQL::Com(
        QStringLiteral(
            "SELECT BC.BANCO, BC.NOME, CC.CONTA, CC.GRUPO, CC.DATA, CC.CHEQUE, CC.CREDIT, CC.DEBIT, CC.SALDO, "
            "CC.NOME AS NOME_1 "
            "FROM CONCILIACAO(:DTFIM) CC "
            "INNER JOIN DESCON DC ON DC.CONTA = CC.CONTA")
        + DoCliente("DC") + QStringLiteral(" INNER JOIN BANCOS BC ON DC.BANCO = BC.BANCO") + DoCliente("BC")
        + QStringLiteral(" "));
    s.liga(QStringLiteral("DTFIM"), Value(p.dtFim));
    s.comecaCom(QStringLiteral("where"), QStringLiteral("DC.VINGRUPO"), QStringLiteral("VINGRUPO"), p.vGrupo, true);
    s.comecaCom(QStringLiteral("and"), QStringLiteral("DC.VINCODIGO"), QStringLiteral("VINCODIGO"), p.vCodigo);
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
    s << QStringLiteral(" ORDER BY CC.CONTA, CC.GRUPO");
    return s;
}

namespace {

// A reconciliation line's identity across two dates: account, cheque, date
// (a missing one its own value), text and kind, the texts compared as the
// engine compares them (trailing blanks ignored).
QString ChaveLinha(const Value &conta, const Value &cheque, const Value &data, const Value &nome, const Value &grupo)
{
    const auto texto = [](const Value &v) {
        QString t = v.isNull() ? QString() : v.toString();
        while (t.endsWith(u' '))
            t.chop(1);
        return t;
    };
    return texto(conta) + u'\x1f' + texto(cheque) + u'\x1f'
           + (data.isNull() ? QStringLiteral("-") : data.toDate().toString(Qt::ISODate)) + u'\x1f' + texto(nome)
           + u'\x1f' + QString::number(grupo.toInt());
}

} // namespace

// The opening value of a line is the first line of the same identity in the
// reconciliation of the day before the month: that reconciliation is read
// once, not once per line (the procedure goes through every account).
QHash<QString, Decimal> ConciliacaoBancaria::SaldosIniciais(orb::db::Connection &conexao) const
{
    CondicoesSQL s = CondicoesSQL::Com(
        QStringLiteral("SELECT A.CONTA, A.CHEQUE, A.DATA, A.NOME, A.GRUPO, A.SALDO FROM CONCILIACAO(:DTANTERIOR) A"));
    s.liga(QStringLiteral("DTANTERIOR"), Value(p.dtIni.addDays(-1)));
    QHash<QString, Decimal> saldos;
    for (const auto &r : s.abre(conexao).rows) {
        if (r[4].isNull())
            continue;
        const QString chave = ChaveLinha(r[0], r[1], r[2], r[3], r[4]);
        if (!saldos.contains(chave))
            saldos.insert(chave, DecimalDe(r[5]));
    }
    return saldos;
}

void ConciliacaoBancaria::Abre(orb::db::Connection &conexao, const QString &conta)
{
    linhas.clear();
    const QHash<QString, Decimal> saldos = SaldosIniciais(conexao);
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
        l.SALDOINICIAL = saldos.value(ChaveLinha(r[2], r[5], r[4], r[9], r[3]));
        l.NOME_1 = r[9].toString();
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

Decimal ConciliacaoBancaria::ValorGrupo(const LinhaConciliacao &l)
{
    switch (l.GRUPO) {
    case 2:
    case 5: return l.CREDIT;
    // The bank line's SALDO is the book balance, as on every line; its
    // own amount, the bank's balance, is its DEBIT.
    case 1:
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
    return p.tag == 1 ? QStringLiteral("DEMONSTRATIVO DA CONCILIAÇÃO BANCÁRIA")
                      : QStringLiteral("CONCILIAÇÃO BANCÁRIA");
}
