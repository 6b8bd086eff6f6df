/*
 * Runs three annexes directly on a database, without printing them: the bank reconciliation, the
 * stores flow and the FUNDEF court orders. Each fixture's SetUp inserts a small ledger, and the
 * tests set parameters, call Abre and turn the resulting rows into short strings compared with
 * lists worked out by hand. Those lists depend on the amounts in SetUp, so a changed row there
 * changes the expected text of several cases. One test stands apart from the fixtures: it
 * generates a whole demo year in databases of its own and checks that one month's closing balances
 * open the next.
 */
#include "AnexosDadosFixture.h"

#include "reports/ConciliacaoBancaria.h"
#include "reports/FluxoAlmoxarifado.h"
#include "reports/LivroCaixa.h"
#include "reports/PrecatoriosFundef.h"

#include "DemoData.h"

#include <QMap>

using namespace orb::anexos::dados::test;
using orb::Value;

namespace {

// Four accounts, each there for one reason: "1111" has movement before and in the month plus a
// pending cheque, "2222" belongs to another entity, "3333" has no amounts, and "6666" has amounts
// that cancel out.
class AnexoConciliacao : public BaseAnexos {
protected:
    void SetUp() override
    {
        // The month under test is March 2025, so the row of 10 February goes into the opening
        // balance of "1111" (1000 + 250 = 1250), while the rows of 15 and 30 March are movement of
        // the month.
        insere("BANCOS", {{"BANCO", "001"}, {"NOME", "BANCO UM"}});
        conta("1111", 1, "1000", "001", "100", "01");
        conta("2222", 2, "10", "002", "200", "02");
        conta("3333", 1, "0", "001", "200", "02");
        conta("6666", 1, "300", "001", "200", "02");
        caixa("1111", QDate(2025, 2, 10), "250", nullptr, nullptr, "RECEITA");
        caixa("1111", QDate(2025, 3, 15), "100", nullptr, nullptr, "RECEITA");
        caixa("1111", QDate(2025, 3, 30), nullptr, "50", "000123", "PAGTO"); // not yet debited
        // 300 registered, 600 paid: every line's amounts add up to 0.
        caixa("6666", QDate(2025, 3, 10), nullptr, "600", nullptr, "PAGTO");
    }
    // Registers one account under bank "001". The entity, source group, source code and fund vary
    // because the test filters by each of them in turn.
    void conta(const char *c, int empresa, const char *saldoInicial, const char *grupo, const char *codigo,
               const char *fundo)
    {
        insere("DESCON", {{"CONTA", c},
                          {"EMPRESA", empresa},
                          {"BANCO", "001"},
                          {"SALDOINICIAL", dinheiro(saldoInicial)},
                          {"VINGRUPO", grupo},
                          {"VINCODIGO", codigo},
                          {"FUNDO", fundo}});
        // The opening balance is held twice, in the register's SALDOINICIAL and as an entry made
        // by Abertura. A zero balance gets no entry, which leaves "3333" with no amount anywhere.
        if (!dec(saldoInicial).isZero())
            Abertura(banco(), c, saldoInicial);
    }
    // Money enters an account as CREDI and leaves it as DEBIT.
    void caixa(const char *c, const QDate &data, const char *entrada, const char *saida, const char *cheque,
               const char *nome)
    {
        // A nullptr becomes an empty Value, so a row carries either an entry or an exit. The
        // cheque number decides where a payment shows: the 50 with "000123" is listed as pending
        // in group 3, while the 600 without a number already lowers the bank balance of "6666" to
        // -300.
        insere("ORDCAI", {{"CONTA", c},
                          {"DTLAN", data},
                          {"CREDI", entrada ? dinheiro(entrada) : Value()},
                          {"DEBIT", saida ? dinheiro(saida) : Value()},
                          {"CHEQN", cheque ? Value(QString::fromLatin1(cheque)) : Value()},
                          {"NOME", nome}});
    }
};

// Opens the reconciliation for March 2025 once per filter and compares every row, in order, with
// the expected list.
TEST_F(AnexoConciliacao, LinhasFiltrosESaldoInicial)
{
    struct Caso {
        const char *nome;
        const char *codemp, *grupo, *codigo, *fundo, *conta;
        bool semZeradas;
        QStringList esperado; // CONTA GRUPO SALDOINICIAL value-shown
    };
    // For "1111", group 1 is the bank's balance (1250 + 100 = 1350), group 3 the cheque still
    // pending (50) and group 6 the book balance (1350 - 50 = 1300). Accounts with nothing pending
    // have just groups 1 and 6, with equal values.
    const QStringList c1111 = {"1111 1 1250 1350", "1111 3 0 50", "1111 6 1250 1300"};
    const QStringList c2222 = {"2222 1 10 10", "2222 6 10 10"};
    const QStringList c3333 = {"3333 1 0 0", "3333 6 0 0"};
    const QStringList c6666 = {"6666 1 300 -300", "6666 6 300 -300"};
    // Entity "00" takes in every entity and an empty filter leaves nothing out. The code filter
    // "1" finds code "100", so it need not be the whole code. The account with quotes in it has to
    // be compared as plain text: any row returned would mean it had become part of the SQL.
    const Caso casos[] = {
        {"tudo", "00", "", "", "", "", false, c1111 + c2222 + c3333 + c6666},
        // Only the account without any amount is left out.
        {"sem zeradas", "00", "", "", "", "", true, c1111 + c2222 + c6666},
        {"conta", "00", "", "", "", "1111", false, c1111},
        {"entidade", "02", "", "", "", "", false, c2222},
        {"grupo", "00", "002", "", "", "", false, c2222},
        {"codigo", "00", "", "1", "", "", false, c1111},
        {"fundo", "00", "", "", "01", "", false, c1111},
        {"conta digitada", "00", "", "", "", "1111' OR '1'='1", false, {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        ConciliacaoBancaria a;
        a.p.codemp = QString::fromLatin1(c.codemp);
        a.p.vGrupo = QString::fromLatin1(c.grupo);
        a.p.vCodigo = QString::fromLatin1(c.codigo);
        a.p.vFundo = QString::fromLatin1(c.fundo);
        a.p.dtIni = QDate(2025, 3, 1);
        a.p.dtFim = QDate(2025, 3, 31);
        // True leaves out accounts without amounts. It must look at the amounts one by one: "6666"
        // has 300 and -300, which add up to 0, and still has to be listed.
        a.chComSaldo = c.semZeradas;
        a.Abre(banco(), QString::fromLatin1(c.conta));
        QStringList r;
        // normalized() drops trailing zeros, so 1250.00 is compared as "1250" whatever scale the
        // database returns.
        for (const auto &l : a.linhas)
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(l.CONTA)
                     .arg(l.GRUPO)
                     .arg(l.SALDOINICIAL.normalized().toString(),
                          ConciliacaoBancaria::ValorGrupo(l).normalized().toString());
        EXPECT_EQ(r, c.esperado);
    }
}

// Covers the account lookup, which must answer false both for an unknown number and for text with
// quotes, and the headings: tag 0 gives the annex caption and tag 1 the ordinance's "MODELO"
// caption.
TEST_F(AnexoConciliacao, ContaExisteEGrupos)
{
    EXPECT_TRUE(orb::anexos::ContaExiste(banco(), QStringLiteral("1111")));
    EXPECT_FALSE(orb::anexos::ContaExiste(banco(), QStringLiteral("9999")));
    EXPECT_FALSE(orb::anexos::ContaExiste(banco(), QStringLiteral("1111' OR '1'='1")));
    EXPECT_EQ(ConciliacaoBancaria::NomeGrupo(3), QStringLiteral("Cheques Emitidos e ainda não debitados pelo Banco"));
    ConciliacaoBancaria a;
    EXPECT_EQ(a.Legenda() + u'/' + a.Titulo(), QStringLiteral("ANEXO I/CONCILIAÇÃO BANCÁRIA"));
    a.p.tag = 1;
    EXPECT_EQ(a.Legenda() + u'/' + a.Titulo(), QStringLiteral("MODELO XVII/DEMONSTRATIVO DA CONCILIAÇÃO BANCÁRIA"));
}

// The demo's year, month after month: an account's reconciliation opens
// (the first line's SALDOINICIAL, the account's heading) at the balance the
// month before closed on (its last line's SALDO, the account's footer), also
// when that month had cheques and receipts the bank had not yet cleared.
TEST(ConciliacaoDemo, EachMonthOpensWhereTheMonthBeforeClosed)
{
    // The databases are the test's own, not the fixture's. The second is only handed to the demo
    // generator and is not read by the test itself.
    orb::test::TestDatabase ano(QStringLiteral("nuve"), QStringLiteral("NUVE2024.FDB"));
    orb::test::TestDatabase plano(QStringLiteral("pcasp"), QStringLiteral("ORB_PCASP.FDB"));
    orb::demo::DemoOptions o;
    o.year = 2024;
    o.linesPerMonth = 150;
    orb::demo::generateDemo(ano.conn(), nullptr, plano.conn(), o);
    struct Conta {
        orb::Decimal abertura, fechamento, banco;
    };
    // Reduces one month's reconciliation to three figures per account. It relies on the rows of an
    // account coming in group order, since the opening is taken from the first row and the closing
    // from the last.
    const auto mes = [&](int m) {
        ConciliacaoBancaria a;
        a.p.dtIni = QDate(2024, m, 1);
        a.p.dtFim = QDate(2024, m, a.p.dtIni.daysInMonth());
        a.Abre(ano.conn(), QString());
        QMap<QString, Conta> contas;
        for (const auto &l : a.linhas) {
            // Must be worked out before the next line, because operator[] inserts the account and
            // contains() would then be true even for its first row.
            const bool primeira = !contas.contains(l.CONTA);
            Conta &c = contas[l.CONTA];
            if (primeira)
                c.abertura = l.SALDOINICIAL;
            // Overwritten on every row, so what remains at the end is the SALDO of the account's
            // last row.
            c.fechamento = l.SALDO;
            if (l.GRUPO == 1)
                c.banco = ConciliacaoBancaria::ValorGrupo(l);
        }
        return contas;
    };
    const auto fevereiro = mes(2), marco = mes(3);
    ASSERT_FALSE(fevereiro.isEmpty());
    // Both months must list the same accounts. QMap keeps its keys sorted, so the two lists
    // compare directly; for an account absent in February, value() below would give an empty
    // Conta.
    EXPECT_EQ(fevereiro.keys(), marco.keys());
    int pendentes = 0;
    for (auto c = marco.cbegin(); c != marco.cend(); ++c) {
        SCOPED_TRACE(c.key().toStdString());
        EXPECT_EQ(c->abertura, fevereiro.value(c.key()).fechamento);
        // The bank's balance and the book balance differ when cheques or receipts are pending. At
        // least one such account is needed, otherwise the check would pass even if the month
        // opened at the bank's balance.
        if (fevereiro.value(c.key()).banco != fevereiro.value(c.key()).fechamento)
            ++pendentes;
    }
    // The case that told the two apart: February ended with items pending.
    EXPECT_GT(pendentes, 0);
}

// Two items, two cost centres of different entities and five requisitions around March 2025. "P1"
// moves before and during the month and in both centres; "P2" has a single exit and no entry.
class AnexoAlmoxarifado : public BaseAnexos {
protected:
    void SetUp() override
    {
        insere("CADEST", {{"CADPRO", "P1"}, {"DISC1", "PAPEL A4"}, {"UNID1", "RESMA"}});
        insere("CADEST", {{"CADPRO", "P2"}, {"DISC1", "CANETA"}, {"UNID1", "UN"}});
        insere("DESTINO", {{"COD", "000000001"}, {"DESTI", "SECRETARIA DE SAUDE"}, {"EMPRESA", 1}});
        insere("DESTINO", {{"COD", "000000002"}, {"DESTI", "SECRETARIA DE EDUCACAO"}, {"EMPRESA", 2}});
        insere("CENTROCUSTO", {{"CODCCUSTO", "CC1"}, {"DESCR", "SAUDE - ALMOX"}, {"DESTINO", "000000001"}});
        insere("CENTROCUSTO", {{"CODCCUSTO", "CC2"}, {"DESCR", "EDUCACAO - ALMOX"}, {"DESTINO", "000000002"}});
        requisicao(1, QDate(2025, 2, 10), "ENTR", "CC1");
        requisicao(2, QDate(2025, 2, 20), "SAID", "CC1");
        requisicao(3, QDate(2025, 3, 5), "SAID", "CC1");
        requisicao(4, QDate(2025, 3, 6), "SAID", "CC2");
        requisicao(5, QDate(2025, 3, 7), "ENTR", "CC1");
        item(1, "P1", "100", "0", "200.00");
        item(2, "P1", "0", "10", "0");
        item(3, "P1", "0", "30", "0");
        item(4, "P1", "0", "20", "0");
        item(5, "P1", "50", "0", "125.00");
        item(5, "P2", "0", "5", "0"); // exits only
    }
    void requisicao(int r, const QDate &data, const char *tipo, const char *centro)
    {
        // The type is the name of the column that receives "S": "ENTR" marks a requisition as an
        // entry and "SAID" as an exit.
        insere("REQUI", {{"REQUI", r}, {"DATAE", data}, {tipo, "S"}, {"CODCCUSTO", centro}});
    }
    void item(int r, const char *produto, const char *entrada, const char *saida, const char *valor)
    {
        // QUAN1 is the quantity in, QUAN2 the quantity out and VATO1 the value of the entry, from
        // which the average cost comes.
        insere("ICADREQ", {{"REQUI", r},
                           {"CADPRO", produto},
                           {"QUAN1", dinheiro(entrada)},
                           {"QUAN2", dinheiro(saida)},
                           {"VATO1", dinheiro(valor)}});
    }
};

TEST_F(AnexoAlmoxarifado, FluxoPorItemEDestino)
{
    struct Caso {
        const char *nome;
        int opcao;
        const char *codemp, *destino;
        QStringList esperado; // item destination opening in out closing average total
    };
    // Paper opens at 100 - 10 = 90. Education takes 20 and closes at 70, and health goes on from
    // there: 70 + 50 - 30 = 90, at an average of 125 / 50 = 2.5. Filtered to one destination,
    // health starts from 90 itself and closes at 110. With option 1 the entity decides and the
    // destination code is ignored: entity 2 has just its exit of 20, hence 0 and -20.
    const Caso casos[] = {
        // Paper: 100 in and 10 out before March. Its second destination
        // starts from the first one's closing stock.
        {"todos",
         0,
         "00",
         "",
         {"CANETA SAUDE - ALMOX 0 0 5 -5 - -", "PAPEL A4 EDUCACAO - ALMOX 90 0 20 70 - -",
          "PAPEL A4 SAUDE - ALMOX 70 50 30 90 2.5 125"}},
        {"um destino",
         0,
         "00",
         "000000001",
         {"CANETA SAUDE - ALMOX 0 0 5 -5 - -", "PAPEL A4 SAUDE - ALMOX 90 50 30 110 2.5 125"}},
        {"entidade", 1, "02", "000000001", {"PAPEL A4 EDUCACAO - ALMOX 0 0 20 -20 - -"}},
    };
    // An item without entries in the month has no average or total cost. The "-" keeps that apart
    // from a cost of zero.
    const auto texto = [](const std::optional<orb::Decimal> &v) {
        return v ? v->normalized().toString() : QStringLiteral("-");
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        FluxoAlmoxarifado a;
        // The period comes from the year and the month's text together, here March 2025.
        a.exercicio = 2025;
        a.cbMesValor = QStringLiteral("03 - Março");
        a.RadioGroupValor = c.opcao;
        a.codemp = QString::fromLatin1(c.codemp);
        a.EditCodDestinoValor = QString::fromLatin1(c.destino);
        a.Abre(banco());
        QStringList r;
        for (const auto &l : a.qrFluxo)
            r << QStringList{l.DISC1,
                             l.DESTINO,
                             l.SALDOANT.normalized().toString(),
                             l.ENTRADAS.normalized().toString(),
                             l.SAIDAS.normalized().toString(),
                             l.SALDO.normalized().toString(),
                             texto(l.CUSTOMEDIO),
                             texto(l.CUSTOTOTAL)}
                     .join(u' ');
        EXPECT_EQ(r, c.esperado);
    }
    // An unregistered code gives no value rather than an empty name, and text with quotes counts
    // as an unregistered code.
    EXPECT_EQ(NomeDestino(banco(), QStringLiteral("000000002")), QStringLiteral("SECRETARIA DE EDUCACAO"));
    EXPECT_FALSE(NomeDestino(banco(), QStringLiteral("000000009")).has_value());
    EXPECT_FALSE(NomeDestino(banco(), QStringLiteral("1' OR '1'='1")).has_value());
}

// One account with receipts on two dates and two paid commitments. A commitment is reached from
// the account through CHEQORD, then SUBORD by ORDPG, then DESPES by PKEMP; its funding source is
// found in DESDIS by FICHA.
class AnexoFundef : public BaseAnexos {
protected:
    void SetUp() override
    {
        insere("DESCON",
               {{"CONTA", "7777"}, {"AGENCIA", "0001"}, {"SALDOINICIAL", dinheiro("0")}, {"SALDO", dinheiro("1000")}});
        const QDateTime dia(QDate(2025, 3, 10), QTime(10, 0));
        // Two receipts with the same date and time, which the annex must show as one row of 600 +
        // 400 = 1000. The one of 1 April makes the second row.
        insere("RECEIT", {{"CONTA", "7777"}, {"DTREC", dia}, {"VAREC", dinheiro("600")}});
        insere("RECEIT", {{"CONTA", "7777"}, {"DTREC", dia}, {"VAREC", dinheiro("400")}});
        insere("RECEIT",
               {{"CONTA", "7777"}, {"DTREC", QDateTime(QDate(2025, 4, 1), QTime(9, 0))}, {"VAREC", dinheiro("50")}});
        insere("DESFOR", {{"CODIF", 1}, {"NOME", "CONSTRUTORA X"}});
        insere("DESDIS", {{"FICHA", 1}, {"FONGRUPO", "540"}, {"FONCODIGO", "0001"}, {"CODLO", "02.01"}});
        insere("DESDIS", {{"FICHA", 2}, {"FONGRUPO", "500"}, {"FONCODIGO", "0001"}, {"CODLO", "02.02"}});
        insere("DESPES", {{"PKEMP", 1},
                          {"FICHA", 1},
                          {"NEMPG", "10"},
                          {"DATAE", QDate(2025, 3, 15)},
                          {"VADEM", dinheiro("300")},
                          {"CODIF", 1},
                          {"NUMLIC", "L1"},
                          {"CONTRATO", 5}});
        // This commitment has neither a bid nor a contract, so its last three columns are empty
        // and its expected text ends in three spaces. It must still be listed.
        insere("DESPES", {{"PKEMP", 2},
                          {"FICHA", 2},
                          {"NEMPG", "11"},
                          {"DATAE", QDate(2025, 3, 16)},
                          {"VADEM", dinheiro("200")},
                          {"CODIF", 1}});
        insere("CADLICITACAO", {{"NLICITACAO", "L1"}, {"PROCLIC", "12/2025"}});
        insere("CONTRATOS", {{"CODIGO", 5}, {"SACOP", "C-5"}});
        // Two instalments of one order: the commitment is listed once.
        insere("SUBORD", {{"ORDPG", 100}, {"PKEMP", 1}, {"NUMSUB", 1}});
        insere("SUBORD", {{"ORDPG", 100}, {"PKEMP", 1}, {"NUMSUB", 2}});
        insere("SUBORD", {{"ORDPG", 101}, {"PKEMP", 2}, {"NUMSUB", 1}});
        insere("CHEQORD", {{"CHEQORD", 1}, {"ORDPG", 100}, {"CONTA", "7777"}});
        insere("CHEQORD", {{"CHEQORD", 2}, {"ORDPG", 101}, {"CONTA", "7777"}});
    }
};

TEST_F(AnexoFundef, ContaRecebimentosEEmpenhosPagos)
{
    struct Caso {
        const char *grupo, *codigo;
        QStringList empenhos;
    };
    // The source filter narrows the commitments but not the receipts: the two receipt rows are
    // checked in every case, even where "540"/"9999" leaves no commitment.
    const Caso casos[] = {
        {"", "", {"10 02.01 2025 CONSTRUTORA X 300 12/2025 C-5 5", "11 02.02 2025 CONSTRUTORA X 200   "}},
        {"540", "", {"10 02.01 2025 CONSTRUTORA X 300 12/2025 C-5 5"}},
        {"540", "9999", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.grupo) + "/" + c.codigo);
        PrecatoriosFundef a;
        a.Abre(banco(), QStringLiteral("7777"), QString::fromLatin1(c.grupo), QString::fromLatin1(c.codigo));
        // An ASSERT, because the next lines index both rows.
        ASSERT_EQ(a.CdsDados.size(), 2u);
        EXPECT_EQ(a.CdsDados[0].VALOR_RECEBIDO, dec("1000"));
        EXPECT_EQ(a.CdsDados[0].SALDO, dec("1000"));
        EXPECT_EQ(a.CdsDados[1].VALOR_RECEBIDO, dec("50"));
        QStringList r;
        for (const auto &l : a.cdsDetalhe)
            r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(l.NEMPG, l.CODLO)
                     .arg(l.ANO)
                     .arg(l.CREDOR, l.VALOR.normalized().toString(), l.LICITACAO, l.NUM_PROCESSO_CONT, l.CONTRATO);
        EXPECT_EQ(r, c.empenhos);
    }
    // With an account that does not exist, both lists stay empty.
    PrecatoriosFundef a;
    a.Abre(banco(), QStringLiteral("7777' OR '1'='1"), {}, {});
    EXPECT_TRUE(a.CdsDados.empty());
    EXPECT_TRUE(a.cdsDetalhe.empty());
}

} // namespace
