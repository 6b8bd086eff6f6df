/*
 * Checks the cash book and the bank movement against a small database that SetUp fills with three
 * accounts, opening entries in January and six entries in February. Each test builds a filter,
 * loads a report object through the connection and walks its rows into strings, to compare them
 * with balances worked out by hand. Walking a report moves its cursor, so the report is passed as
 * non-const. The expected figures rest on the entries made in SetUp, so a changed amount there has
 * to be carried into the tests that add it up.
 */
#include "reports/LivroCaixa.h"

#include "AnexosFixture.h"

#include <map>
#include <set>

using namespace orb::anexos;
using namespace orb::anexos::test;
using orb::Value;

namespace {

// A cash account and two bank accounts of entity 1; the balance grows with
// CREDI and falls with DEBIT, as both annexes read them.
class LivroCaixaTest : public BaseAnexos {
protected:
    void SetUp() override
    {
        for (const auto &[b, n] : {std::pair{"000", "CAIXA"}, {"001", "BANCO UM"}, {"104", "BANCO DOIS"}})
            insere("BANCOS", {{"BANCO", Value(b)}, {"NOME", Value(n)}});
        conta("000001", "000", "", "311101", "110", "000", "1");
        conta("123456", "001", "1234", "311201", "110", "001", "1");
        conta("654321", "104", "5678", "311201", "120", "001", "6");
        // ORDCRE 7 has no ORDPG and ORDCRE 8 has one; that difference is what makes semDescontos
        // keep the receipt of 300 and drop the one of 20.
        insere("ORDCRE", {{"ORDCRE", Value(7)}});
        insere("ORDCRE", {{"ORDCRE", Value(8)}, {"ORDPG", Value(99)}});
        insere("TRANSFERENCIA",
               {{"NTRANSF", Value(1)}, {"CONTAORIGEM", Value("123456")}, {"CONTADESTINO", Value("654321")}});
        // The two January entries form the opening balance, 1000 + 500 = 1500. The February ones
        // move it by -200 + 300 + 20 - 50 + 100 - 100 = 70, to 1570.
        lanc("000001", QDate(2025, 1, 10), "0", "1000", "SALDO", {});
        lanc("123456", QDate(2025, 1, 10), "0", "500", "SALDO", {});
        lanc("000001", QDate(2025, 2, 3), "200", "0", "PAGAMENTO A", {{"CHEQN", Value("000010")}});
        lanc("123456", QDate(2025, 2, 5), "0", "300", "RECEITA", {{"ORDCRE", Value(7)}});
        lanc("123456", QDate(2025, 2, 6), "0", "20", "RETENCAO", {{"ORDCRE", Value(8)}});
        lanc("123456", QDate(2025, 2, 7), "50", "0", "DESCONTO", {{"CHEQN", Value("DESCON")}});
        // The receiving side is entered first and the cash book lists it first too, so the balance
        // climbs to 1670 and then returns to 1570.
        lanc("654321", QDate(2025, 2, 8), "0", "100", "APLICACAO", {{"NTRANSF", Value(1)}});
        lanc("123456", QDate(2025, 2, 8), "100", "0", "APLICACAO", {{"NTRANSF", Value(1)}});
    }
    void conta(const char *c, const char *banco, const char *agencia, const char *balco, const char *grupo,
               const char *codigo, const char *classe)
    {
        insere("DESCON", {{"CONTA", Value(c)},
                          {"EMPRESA", Value(1)},
                          {"BANCO", Value(banco)},
                          {"AGENCIA", Value(agencia)},
                          {"BALCO", Value(balco)},
                          {"VINGRUPO", Value(grupo)},
                          {"VINCODIGO", Value(codigo)},
                          {"CLASSQZ", Value(classe)},
                          {"FUNDO", Value("")}});
    }
    // Takes outros by value, so the common columns go in front of the extra ones in a private copy
    // and one insere call carries both.
    void lanc(const char *c, const QDate &d, const char *debit, const char *credi, const char *nome,
              std::vector<Campo> outros)
    {
        outros.insert(outros.begin(), {{"CONTA", Value(c)},
                                       {"EMPRESA", Value(1)},
                                       {"DTLAN", Value(d)},
                                       {"DEBIT", D(debit)},
                                       {"CREDI", D(credi)},
                                       {"NOME", Value(nome)}});
        insere("ORDCAI", outros);
    }
    static FiltroCaixa mes(int m)
    {
        FiltroCaixa f;
        f.dtIni = QDate(2025, m, 1);
        f.dtFim = QDate(2025, m, 1).addMonths(1).addDays(-1);
        return f;
    }
    // REG, CONTA, DEBITO, CREDITO, SALDO of every line.
    static std::vector<std::string> linhasLivro(LivroCaixa &l)
    {
        std::vector<std::string> out;
        // The first arg fills %1 alone; the four strings then go in with a single call, so a
        // percent sign inside one of them cannot be taken for a marker.
        for (l.movimento.first(); !l.movimento.eof(); l.movimento.next())
            out.push_back(QStringLiteral("%1 %2 %3 %4 %5")
                              .arg(l.movimento.value(QStringLiteral("REG")).toInt())
                              .arg(l.movimento.value(QStringLiteral("CONTA")).toString(),
                                   QString::fromStdString(valor(l.movimento, "DEBITO")),
                                   QString::fromStdString(valor(l.movimento, "CREDITO")),
                                   QString::fromStdString(valor(l.movimento, "SALDO")))
                              .toStdString());
        return out;
    }
};

} // namespace

TEST_F(LivroCaixaTest, RunningBalanceBetweenOpeningAndClosing)
{
    struct Caso {
        const char *nome;
        FiltroCaixa filtro;
        const char *anterior, *atual;
        std::vector<std::string> linhas;
    };
    FiltroCaixa semDescontos = mes(2), soCaixas = mes(2), entidade2 = mes(2);
    semDescontos.semDescontos = true;
    soCaixas.soCaixas = true;
    // SetUp gives entity 2 no accounts or entries, so both balances are zero, yet the book still
    // shows a single line on account 000001.
    entidade2.codemp = QStringLiteral("02");
    // Without the 20 and the 50, semDescontos gives 1500 - 200 + 300 + 100 - 100 = 1600, and REG
    // runs from 1 to 4 with no gaps. Cash accounts alone give 1000 - 200 = 800. March opens with
    // 1570, the closing balance of February.
    const Caso casos[] = {
        {"caixa e bancos",
         mes(2),
         "1500.00",
         "1570.00",
         {"1 000001 0.00 200.00 1300.00", "2 123456 300.00 0.00 1600.00", "3 123456 20.00 0.00 1620.00",
          "4 123456 0.00 50.00 1570.00", "5 654321 100.00 0.00 1670.00", "6 123456 0.00 100.00 1570.00"}},
        // no payment-order receipts and no 'DESCON' documents
        {"sem descontos",
         semDescontos,
         "1500.00",
         "1600.00",
         {"1 000001 0.00 200.00 1300.00", "2 123456 300.00 0.00 1600.00", "3 654321 100.00 0.00 1700.00",
          "4 123456 0.00 100.00 1600.00"}},
        {"so caixas", soCaixas, "1000.00", "800.00", {"1 000001 0.00 200.00 800.00"}},
        // no entries: one line with the opening balance on the first cash account
        {"sem movimento", mes(3), "1570.00", "1570.00", {"0 000001 0.00 0.00 1570.00"}},
        {"outra entidade", entidade2, "0.00", "0.00", {"0 000001 0.00 0.00 0.00"}},
    };
    for (const Caso &c : casos) {
        LivroCaixa l = CarregaLivroCaixa(conn(), c.filtro);
        EXPECT_EQ(l.saldoAnterior.rescaled(2).toString().toStdString(), c.anterior) << c.nome;
        EXPECT_EQ(l.saldoAtual.rescaled(2).toString().toStdString(), c.atual) << c.nome;
        EXPECT_EQ(linhasLivro(l), c.linhas) << c.nome;
    }
}

TEST_F(LivroCaixaTest, EmptyMonthLineAndSecondPrintNumberedFromOne)
{
    LivroCaixa vazio = CarregaLivroCaixa(conn(), mes(3));
    ASSERT_EQ(vazio.movimento.recordCount(), 1);
    EXPECT_EQ(vazio.movimento.value(QStringLiteral("DTLAN")).toDate(), QDate(2025, 3, 31));
    for (const char *campo : {"BCO", "CHEQN", "HISTORICO"})
        EXPECT_NE(vazio.movimento.value(QString::fromLatin1(campo)).toString(), QString()) << campo;
    EXPECT_EQ(vazio.movimento.value(QStringLiteral("BCO")).toString(), "000");
    EXPECT_EQ(vazio.movimento.value(QStringLiteral("CHEQN")).toString(), "-");
    EXPECT_EQ(vazio.movimento.value(QStringLiteral("HISTORICO")).toString(), "-");

    // Both books are loaded before either is read. February has six lines, so a counter carried
    // over from the first load would number the second from 7.
    LivroCaixa primeira = CarregaLivroCaixa(conn(), mes(2));
    LivroCaixa segunda = CarregaLivroCaixa(conn(), mes(2));
    EXPECT_EQ(linhasLivro(segunda), linhasLivro(primeira));
}

TEST_F(LivroCaixaTest, BankMovementCounterpartsAndClosingBalance)
{
    struct Caso {
        // Where conta is empty, the beginnings of VINGRUPO and VINCODIGO choose the account: "12"
        // and "00" reach only 120/001, "1" and "000" only 110/000.
        const char *conta, *grupo, *codigo;
        // Opening balance plus the lines shown: 500 + 300 + 20 - 50 - 100 = 670 for 123456, 0 +
        // 100 for 654321 and 1000 - 200 = 800 for 000001.
        const char *saldoFinal;
        // CONTA MOVTIPO MOVBANCO MOVAGENCIA MOVCONTA MOVVALOR
        std::vector<std::string> linhas;
    } casos[] = {
        {"123456",
         "",
         "",
         "670.00",
         {"123456 CRÉDITO 001 1234 123456 300.00", "123456 CRÉDITO 001 1234 123456 20.00",
          "123456 DÉBITO 001 1234 123456 -50.00", "123456 DÉBITO 104 5678 654321 -100.00"}},
        {"654321", "", "", "100.00", {"654321 CRÉDITO 001 1234 123456 100.00"}},
        // group and code both begin with the given values
        {"", "12", "00", "100.00", {"654321 CRÉDITO 001 1234 123456 100.00"}},
        {"", "1", "000", "800.00", {"000001 DÉBITO 000  000001 -200.00"}},
    };
    for (const Caso &c : casos) {
        FiltroMovimentoBancario f;
        f.dtIni = QDate(2025, 2, 1);
        f.dtFim = QDate(2025, 2, 28);
        f.conta = QString::fromLatin1(c.conta);
        f.vGrupo = QString::fromLatin1(c.grupo);
        f.vCodigo = QString::fromLatin1(c.codigo);
        MovimentoBancario m = CarregaMovimentoBancario(conn(), f);
        std::vector<std::string> lido;
        for (m.dados.first(); !m.dados.eof(); m.dados.next()) {
            QStringList l;
            // The MOV columns repeat the line's own account unless the entry belongs to a
            // transfer, where they name the other side. The cash account has an empty agency,
            // hence the two spaces in a row in its expected line.
            for (const char *campo : {"CONTA", "MOVTIPO", "MOVBANCO", "MOVAGENCIA", "MOVCONTA"})
                l << m.dados.value(QString::fromLatin1(campo)).toString().trimmed();
            l << QString::fromStdString(valor(m.dados, "MOVVALOR"));
            lido.push_back(l.join(u' ').toStdString());
        }
        EXPECT_EQ(lido, c.linhas) << c.conta << "/" << c.grupo;
        EXPECT_EQ(m.SALDOFINAL.rescaled(2).toString().toStdString(), c.saldoFinal) << c.conta << "/" << c.grupo;
    }
}

TEST_F(LivroCaixaTest, TypedAccountIsBound)
{
    EXPECT_TRUE(ContaExiste(conn(), QStringLiteral("123456")));
    EXPECT_FALSE(ContaExiste(conn(), QStringLiteral("999999")));
    // As a bound value this whole text is one account number that no row has; joined into the
    // statement it would make the condition true for other rows.
    EXPECT_FALSE(ContaExiste(conn(), QStringLiteral("1' OR '1'='1")));
}

// With no account chosen every account's lines come, each with the balance
// of its own account before the month; the closing balance takes the first
// line's.
TEST_F(LivroCaixaTest, BankMovementOfEveryAccountCarriesEachAccountsOpeningBalance)
{
    FiltroMovimentoBancario f;
    f.dtIni = QDate(2025, 2, 1);
    f.dtFim = QDate(2025, 2, 28);
    MovimentoBancario m = CarregaMovimentoBancario(conn(), f);
    // Account 654321 has no January entry and so opens at zero. An account not listed here makes
    // at() throw, which fails the test.
    const std::map<std::string, std::string> abertura = {
        {"000001", "1000.00"}, {"123456", "500.00"}, {"654321", "0.00"}};
    std::set<std::string> contas;
    for (m.dados.first(); !m.dados.eof(); m.dados.next()) {
        const std::string conta = m.dados.value(QStringLiteral("CONTA")).toString().trimmed().toStdString();
        contas.insert(conta);
        EXPECT_EQ(valor(m.dados, "SALDOANTERIOR"), abertura.at(conta)) << conta;
    }
    EXPECT_EQ(contas.size(), 3u);
    // The first line belongs to 000001, so its 1000 is the base, and the lines of the three
    // accounts add -200 + 300 + 20 - 50 - 100 + 100 = 70.
    EXPECT_EQ(m.SALDOFINAL.rescaled(2).toString().toStdString(), "1070.00");
}
