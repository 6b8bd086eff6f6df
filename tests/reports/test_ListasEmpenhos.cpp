/*
 * Fills the report tables with small sets of commitments, payments and budget records, prints the
 * list reports through their Imprime calls and compares what comes out. Results are read in two
 * places: the pipeline a report leaves behind, flattened to "a/b/c" texts by linhas, and pagina,
 * the texts of the last print. Reports ask questions while they print, so an answer is queued in
 * scripted before Imprime and the messages are read after it. Loops over cases clear scripted and
 * reset previas where they check them, because both carry over from one print to the next.
 */
#include "AnexoFixture.h"

#include "reports/AnexosContabeis.h"
#include "reports/ListasEmpenhos.h"
#include "reports/RelAnexosExecucao.h"
#include "reports/forms/FAnexoIX.h"
#include "reports/forms/FrmCaixa.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using orb::Value;

namespace {

// Shared rows and helpers for the list tests. SetUp leaves budget records 1 and 2 and creditor 10
// in place, and empenho relies on them through its FICHA and CODIF values. Tests that need other
// budget records add them under numbers from 3 up, so they don't collide with these two.
class Listas : public AnexoFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base one, so the base has to be called explicitly, and before
        // the first insert.
        AnexoFixture::SetUp();
        // Record 1 belongs to entity 1 and is a budget record (EXTRA "N"). Its PODER, ORGAO and
        // UNIDADE are what the issued list joins into UND, here "01.002.03".
        insere(QStringLiteral("DESDIS"), {{"FICHA", Value(1)},
                                          {"EMPRESA", Value(1)},
                                          {"EXTRA", Value("N")},
                                          {"PODER", Value("01")},
                                          {"ORGAO", Value("002")},
                                          {"UNIDADE", Value("03")},
                                          {"FUNCAO", Value("04")},
                                          {"PROJATIV", Value("2001")},
                                          {"FUNDO", Value("F1")}});
        // Record 2 belongs to entity 2 and is extra-budget (EXTRA "S"). It has no classification,
        // so its commitments show an empty UND, as in "0000006//10.00/0.00/10.00".
        insere(QStringLiteral("DESDIS"), {{"FICHA", Value(2)}, {"EMPRESA", Value(2)}, {"EXTRA", Value("S")}});
        // The creditor that the commitments in these tests refer to with CODIF 10.
        insere(QStringLiteral("DESFOR"),
               {{"CODIF", Value(10)}, {"NOME", Value("FORNECEDOR A")}, {"INSMF", Value("12345678000199")}});
    }
    // Inserts one commitment. The defaults give an ordinary one: budget record 1, no parent
    // commitment, link code 001, not a reinforcement, nothing paid. A cancellation or adjustment
    // passes the PKEMP of its parent in pkempa, and a cancellation's vadem is negative.
    void empenho(int pk, const char *nempg, const char *tpem, const QDate &data, int vadem, int ficha = 1,
                 std::optional<int> pkempa = {}, const char *vincodigo = "001", const char *reforco = nullptr,
                 int vapag = 0)
    {
        // An absent pkempa or reforco is stored as a null Value, not as 0 or an empty text, so the
        // row has no parent and no reinforcement mark at all.
        insere(QStringLiteral("DESPES"), {{"PKEMP", Value(pk)},
                                          {"NEMPG", Value(nempg)},
                                          {"TPEM", Value(tpem)},
                                          {"DATAE", Value(data)},
                                          {"VADEM", Value(vadem)},
                                          {"VAPAG", Value(vapag)},
                                          {"FICHA", Value(ficha)},
                                          {"CODIF", Value(10)},
                                          {"PKEMPA", pkempa ? Value(*pkempa) : Value()},
                                          {"VINGRUPO", Value("110")},
                                          {"VINCODIGO", Value(vincodigo)},
                                          {"REFORCO", reforco ? Value(reforco) : Value()},
                                          {"CATEC", Value("33903000")}});
    }
    // The rows of a pipeline, one "a/b/c" text per row over the fields.
    static QStringList linhas(orb::report::MemoryPipeline &p, const QStringList &campos)
    {
        QStringList r;
        // Starts from first() because printing has already moved through the pipeline. The cursor
        // is left at the end, so a later reader has to rewind too.
        for (p.first(); !p.eof(); p.next()) {
            QStringList l;
            for (const QString &c : campos) {
                const Value v = p.value(c);
                // Numbers are brought to two decimals whatever their type, so an integer 40 and a
                // decimal 40.00 both read "40.00". Texts stay as they are, which keeps the leading
                // zeros of "0000001".
                const bool numero =
                    v.type() == Value::Type::Decimal || v.type() == Value::Type::Int || v.type() == Value::Type::Double;
                l << (numero ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            }
            r << l.join(u'/');
        }
        return r;
    }
};

} // namespace

// Prints the May list three times. Commitment 4 is missing from each result although it is dated
// in May, since its type AD is not one the list takes, and commitment 5 is missing because it is
// dated 1 June.
TEST_F(Listas, CommitmentsIssuedCancellationsHiddenOnRequestPaidInTheMonth)
{
    empenho(1, "0000001", "OR", QDate(2025, 5, 10), 100);
    empenho(2, "0000002", "AN", QDate(2025, 5, 20), -30, 1, 1); // cancels part of 1
    empenho(3, "0000003", "RF", QDate(2025, 5, 21), 20, 1, 1);  // a positive adjustment of 1
    empenho(4, "0000004", "AD", QDate(2025, 5, 11), 50);        // neither OR, ES, GL nor an adjustment of one
    empenho(5, "0000005", "ES", QDate(2025, 6, 1), 70);         // another month
    empenho(6, "0000006", "GL", QDate(2025, 5, 2), 10, 2);      // entity 2
    // The paid column counts the liquidations paid in the listed month: 40 on 15 May counts, the 5
    // paid on 15 April below does not. Commitment 1 therefore shows 100.00 committed, 40.00 paid
    // and 60.00 to pay.
    insere(QStringLiteral("DESSUB"),
           {{"PKEMP", Value(1)}, {"NUMSUB", Value(1)}, {"DTPAG", Value(QDate(2025, 5, 15))}, {"VAPAG", Value(40)}});
    insere(QStringLiteral("DESSUB"),
           {{"PKEMP", Value(1)}, {"NUMSUB", Value(2)}, {"DTPAG", Value(QDate(2025, 4, 15))}, {"VAPAG", Value(5)}});
    const QStringList campos{QStringLiteral("NEMPG"), QStringLiteral("UND"), QStringLiteral("VADEM"),
                             QStringLiteral("VAPAG"), QStringLiteral("APAGAR")};
    // One print: the answer to the question about hiding cancellations, the entity code ("00" is
    // consolidated) and the rows expected. Hiding drops only row 0000002. The positive adjustment
    // 0000003 stays, and commitment 1 keeps its full 100.00 either way, so the consolidated total
    // is 130.00 hidden and 100.00 shown.
    struct Caso {
        MsgButton oculta;
        const char *codemp;
        QStringList esperado;
    } casos[] = {
        {mbYes,
         "00",
         {"0000001/01.002.03/100.00/40.00/60.00", "0000003/01.002.03/20.00/0.00/20.00", "0000006//10.00/0.00/10.00"}},
        {mbNo,
         "00",
         {"0000001/01.002.03/100.00/40.00/60.00", "0000002/01.002.03/-30.00/0.00/-30.00",
          "0000003/01.002.03/20.00/0.00/20.00", "0000006//10.00/0.00/10.00"}},
        {mbYes, "01", {"0000001/01.002.03/100.00/40.00/60.00", "0000003/01.002.03/20.00/0.00/20.00"}},
    };
    for (const Caso &c : casos) {
        // Without this, front() below would still be the question of the previous case.
        scripted.clear();
        // Has to be queued before Imprime, which asks the question while it runs.
        scripted.answer(c.oculta);
        TAnexoVIII a;
        a.cbmes = QStringLiteral("05 - Maio");
        a.codemp = QString::fromLatin1(c.codemp);
        a.cboent = a.codemp + QStringLiteral(" - X");
        a.Imprime();
        EXPECT_EQ(scripted.messages().front().text, QStringLiteral("Deseja ocultar os Empenhos de Cancelamento (-) ?"));
        EXPECT_EQ(scripted.messages().front().caption, QStringLiteral(" Aviso"));
        EXPECT_EQ(linhas(a.cdsEmpEmi, campos), c.esperado) << c.codemp;
    }
    // The last print: entity 1 without cancellations.
    EXPECT_TRUE(pagina.contains(QStringLiteral("Total Geral")));
    // The two rows of entity 1 are 100 + 20 committed and, in the next check, 60 + 20 to pay.
    // contains on a string list compares whole entries, so each total must be printed as a text of
    // its own.
    EXPECT_TRUE(pagina.contains(QStringLiteral("120,00"))); // committed
    EXPECT_TRUE(pagina.contains(QStringLiteral("80,00")));  // to pay
    EXPECT_TRUE(pagina.contains(QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS")));
}

// The payments list is built from the split rows in RATEIO_PAGAMENTO, filtered by month and by
// budget or extra-budget kind. The second half covers a paid liquidation that has no split row.
TEST_F(Listas, PaymentsByKindDiscountDocumentsAndTheUnsplitWarning)
{
    empenho(1, "0000001", "OR", QDate(2025, 5, 10), 100);
    empenho(6, "0000006", "GL", QDate(2025, 5, 2), 10, 2);
    // Inserts one split of a payment for liquidation 1 of a commitment. The liquidation number is
    // fixed, which matters further down: a liquidation numbered 2 has no split.
    auto rateio = [this](int pk, const QDate &d, const char *conta, const char *cheque, int valor, int desco) {
        insere(QStringLiteral("RATEIO_PAGAMENTO"), {{"PKEMP", Value(pk)},
                                                    {"NUMSUB", Value(1)},
                                                    {"DTLAN", Value(d)},
                                                    {"CONTA", Value(conta)},
                                                    {"CHEQN", Value(cheque)},
                                                    {"VALOR", Value(valor)},
                                                    {"DESCO", Value(desco)}});
    };
    // This split and the next share commitment, date, account and document, so they come out as
    // one row: 40 + 10 = 50.00 paid and 2 + 1 = 3.00 discounted.
    rateio(1, QDate(2025, 5, 15), "12345", "000123", 40, 2);
    rateio(1, QDate(2025, 5, 15), "12345", "000123", 10, 1);
    // The 5 inserted as DESCO is dropped for this document, so the row reads 7.00/0.00.
    rateio(6, QDate(2025, 5, 16), "999", "descon", 7, 5); // a discount document: no discounts of its own
    // Paid on 1 June, so the 99 must not show up in May.
    rateio(1, QDate(2025, 6, 1), "12345", "000124", 99, 0);
    const QString orc = QStringLiteral("0000001/12345/000123/50.00/3.00");
    const QString extra = QStringLiteral("0000006/999/descon/7.00/0.00");
    // The two flags choose the kinds. Only one set gives that kind and its name in LinhaTipo; both
    // set or both unset mean no restriction, and then LinhaTipo is empty.
    struct Caso {
        bool orcamentaria, extraOrcamentaria;
        const char *tipo;
        QStringList esperado;
    } casos[] = {
        {true, false, "ORÇAMENTÁRIA", {orc}},
        {false, true, "EXTRA ORÇAMENTÁRIA", {extra}},
        {true, true, "", {orc, extra}},
        {false, false, "", {orc, extra}},
    };
    const QStringList campos{QStringLiteral("NEMPG"), QStringLiteral("CONTA"), QStringLiteral("NROCHEQUE"),
                             QStringLiteral("VAPAG"), QStringLiteral("DESCO")};
    for (const Caso &c : casos) {
        // A new report for each case, so rows from the previous filter can't be mistaken for this
        // one's.
        TAnexoIX a;
        a.cbmes = QStringLiteral("05 - Maio");
        a.codemp = QStringLiteral("00");
        a.Imprime(c.orcamentaria, c.extraOrcamentaria);
        EXPECT_EQ(linhas(a.cdsPagamentos, campos), c.esperado) << c.tipo;
        EXPECT_EQ(a.LinhaTipo(), QString::fromUtf8(c.tipo));
    }
    // Entity "00" reads as consolidated in the caption; another code is shown as it is.
    EXPECT_EQ(LegendaPagamentos(QStringLiteral("00")), QStringLiteral("Pagamentos Realizados - (Consolidado)"));
    EXPECT_EQ(LegendaPagamentos(QStringLiteral("02")), QStringLiteral("Pagamentos Realizados - (Empresa: 02)"));

    // A liquidation of May paid without a split row: told, and the list goes on.
    insere(QStringLiteral("DESSUB"), {{"PKEMP", Value(1)}, {"NUMSUB", Value(1)}, {"DTPAG", Value(QDate(2025, 5, 15))}});
    // Liquidation 2 of commitment 6 has no split row, while liquidation 1 of commitment 1,
    // inserted just above, has two. The date is the last day of May, so the check also covers the
    // end of the month.
    insere(QStringLiteral("DESSUB"), {{"PKEMP", Value(6)}, {"NUMSUB", Value(2)}, {"DTPAG", Value(QDate(2025, 5, 31))}});
    EXPECT_TRUE(ExistemPagamentosSemRateio(d->Conexao, 5, 2025));
    // Neither liquidation was paid in April, so that month gives no warning.
    EXPECT_FALSE(ExistemPagamentosSemRateio(d->Conexao, 4, 2025));
    ParametrosAnexo p;
    p.cbmes = QStringLiteral("05 - Maio");
    p.codemp = QStringLiteral("00");
    scripted.clear();
    scripted.answer(mbNo);
    // The prints above may have raised the counter already; from zero, a value of 1 means exactly
    // one preview came from the call below.
    previas = 0;
    ImprimePagamentos(p, true, false);
    ASSERT_FALSE(scripted.messages().empty());
    EXPECT_TRUE(scripted.messages().front().text.startsWith(
        QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r")));
    // With mbNo queued, the warning does not stop the list: one preview still follows it.
    EXPECT_EQ(previas, 1);
}

TEST_F(Listas, PaymentsByEntityAndNumberTheEntityShownWhenConsolidated)
{
    // Each entity numbers its own commitments: entity 2 has a 10 too, paid
    // the same day from the same account and document to the same creditor.
    const struct {
        // Inserted out of order on purpose, with amounts 1 to 6, so that each amount points to one
        // payment. Commitments 3 and 5 both carry number 10 and differ only in entity and amount;
        // merging them would give a single row of 8.00.
        int pk;
        const char *nempg;
        int ficha, valor;
    } pagos[] = {{1, "100", 1, 1}, {2, "13", 1, 2}, {3, "10", 2, 3}, {4, "9", 1, 4}, {5, "10", 1, 5}, {6, "135", 1, 6}};
    for (const auto &p : pagos) {
        empenho(p.pk, p.nempg, "OR", QDate(2025, 5, 2), 100, p.ficha);
        insere(QStringLiteral("RATEIO_PAGAMENTO"), {{"PKEMP", Value(p.pk)},
                                                    {"NUMSUB", Value(1)},
                                                    {"DTLAN", Value(QDate(2025, 5, 15))},
                                                    {"CONTA", Value("12345")},
                                                    {"CHEQN", Value("000123")},
                                                    {"VALOR", Value(p.valor)},
                                                    {"DESCO", Value(0)}});
    }
    struct Caso {
        const char *codemp;
        QStringList esperado; // EMPRESA/NEMPG/VAPAG
        bool colunaEntidade;
    } const casos[] = {
        {"00", {"01/9/4.00", "01/10/5.00", "01/13/2.00", "01/100/1.00", "01/135/6.00", "02/10/3.00"}, true},
        {"01", {"01/9/4.00", "01/10/5.00", "01/13/2.00", "01/100/1.00", "01/135/6.00"}, false},
        {"02", {"02/10/3.00"}, false},
    };
    // Rows sort by entity first and by number within it. Consolidated, the 10 of entity 2
    // therefore comes after the 135 of entity 1.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codemp);
        TAnexoIX a;
        a.cbmes = QStringLiteral("05 - Maio");
        a.codemp = QString::fromLatin1(c.codemp);
        a.cboent = a.codemp + QStringLiteral(" - X");
        a.Imprime(true, true);
        EXPECT_EQ(
            linhas(a.cdsPagamentos, {QStringLiteral("EMPRESA"), QStringLiteral("NEMPG"), QStringLiteral("VAPAG")}),
            c.esperado);
        // The printed rows in that order, the entity's code first when consolidated.
        const QString texto = pagina.join(u'|');
        // The entity heading is printed only for the consolidated list, where the same number can
        // occur twice.
        EXPECT_EQ(pagina.contains(QStringLiteral("Entidade")), c.colunaEntidade) << texto.toStdString();
        // Joining the printed texts with bars lets one search check neighbouring cells: "|02|10|"
        // is the entity code directly followed by the number. The bars also keep "10" from
        // matching inside "100".
        EXPECT_EQ(texto.contains(QStringLiteral("|02|10|")), c.colunaEntidade && QString::fromLatin1(c.codemp) == u"00")
            << texto.toStdString();
        // Entity 2 has one row and no 13. indexOf would return -1 for it and the comparison would
        // fail, so the order is checked only where there are several rows.
        if (c.esperado.size() > 1) { // 10 printed before 13
            EXPECT_LT(texto.indexOf(QStringLiteral("|10|")), texto.indexOf(QStringLiteral("|13|")))
                << texto.toStdString();
        }
    }
    // The number is read from the leading digits: the space before is skipped and reading ends at
    // the slash. Leading zeros don't count, and a text that starts with a letter gives 0.
    EXPECT_EQ(NumeroDoEmpenho(QStringLiteral(" 135/2024")), 135);
    EXPECT_EQ(NumeroDoEmpenho(QStringLiteral("0000009")), 9);
    EXPECT_EQ(NumeroDoEmpenho(QStringLiteral("A1")), 0);
}

// Commitment numbers print by number (2, 10, 11, 100, 101), not as texts
// (10, 100, 101, 11, 2): the commitments of MODELO XXII, the remainders of
// ANEXO XI and the covid-19 commitments of ANEXO XXII.
TEST_F(Listas, CommitmentNumbersPrintInNumericOrder)
{
    // The remainders list only the budget records of a link group.
    insere(QStringLiteral("DESDIS"),
           {{"FICHA", Value(3)}, {"EMPRESA", Value(1)}, {"EXTRA", Value("N")}, {"VINGRUPO", Value("110")}});
    // The link code carries the covid-19 filter, so the same five commitments qualify for the
    // covid list as well as for the other two.
    insere(QStringLiteral("VINCODIGO"),
           {{"VINGRUPO", Value("110")}, {"VINCODIGO", Value("001")}, {"FILTROPADRAO", Value("COVID19")}});
    int pk = 0;
    // Keys and amounts follow the insertion order 101, 11, 2, 100, 10. That is neither numeric nor
    // text order, so a report that doesn't sort, or sorts as text, fails.
    for (const char *n : {"101/2025", "11/2025", "2/2025", "100/2025", "10/2025"})
        insere(QStringLiteral("DESPES"), {{"PKEMP", Value(++pk)},
                                          {"NEMPG", Value(n)},
                                          {"TPEM", Value("OR")},
                                          {"DATAE", Value(QDate(2025, 5, 10))},
                                          {"VADEM", Value(100 + pk)},
                                          {"VAPAG", Value(0)},
                                          {"FICHA", Value(3)},
                                          {"CODIF", Value(10)},
                                          {"VINGRUPO", Value("110")},
                                          {"VINCODIGO", Value("001")},
                                          {"DB", Value(1)}});
    const QStringList esperado{QStringLiteral("2/2025"), QStringLiteral("10/2025"), QStringLiteral("11/2025"),
                               QStringLiteral("100/2025"), QStringLiteral("101/2025")};
    TAnexoVIII empenhos;
    TAnexoXII restos;
    TanexoXXII covid;
    // The casts give the braced list one element type; with three different pointer types the loop
    // would not compile.
    for (TModuloAnexo *a : {static_cast<TModuloAnexo *>(&empenhos), static_cast<TModuloAnexo *>(&restos),
                            static_cast<TModuloAnexo *>(&covid)}) {
        SCOPED_TRACE(a->Modulo().toStdString());
        a->cbmes = QStringLiteral("05 - Maio");
        a->dtIni = QDate(2025, 5, 1);
        a->dtFim = QDate(2025, 5, 31);
        // Only the issued commitments list runs with tag 1; the other two run with 0.
        a->tag = a == &empenhos ? 1 : 0;
        scripted.clear();
        scripted.answer(mbNo);
        a->Imprime();
        QStringList impressos = pagina;
        // Keeps just the printed texts that are one of the five numbers, in print order. A
        // missing, repeated or misplaced number then shows as a difference.
        impressos.removeIf([&](const QString &t) { return !esperado.contains(t); });
        EXPECT_EQ(impressos, esperado);
    }
}

// Each commitment other than C2 and C7 breaks one condition of the covid list: date, link code,
// type, reinforcement or budget kind.
TEST_F(Listas, CovidCommitmentsByStandardFilterPeriodAndEntityNumber)
{
    insere(QStringLiteral("VINCODIGO"),
           {{"VINGRUPO", Value("110")}, {"VINCODIGO", Value("001")}, {"FILTROPADRAO", Value("COVID19")}});
    // Code 002 has no FILTROPADRAO, which keeps C3 out although its date and type would fit.
    insere(QStringLiteral("VINCODIGO"), {{"VINGRUPO", Value("110")}, {"VINCODIGO", Value("002")}});
    empenho(11, "C1", "OR", QDate(2025, 1, 1), 10); // before the period
    // Dated on the first day of the period, which counts. With 5 already paid, the row shows
    // 20.00, 5.00 and 15.00 left to pay.
    empenho(12, "C2", "OR", QDate(2025, 1, 2), 20, 1, {}, "001", nullptr, 5);
    empenho(13, "C3", "OR", QDate(2025, 1, 10), 30, 1, {}, "002"); // not a covid code
    empenho(14, "C4", "AN", QDate(2025, 1, 10), 30);
    empenho(15, "C5", "OR", QDate(2025, 1, 10), 30, 1, {}, "001", "S"); // a reinforcement
    empenho(16, "C6", "OR", QDate(2025, 1, 10), 30, 2);                 // extra-budget
    // Dated on the last day of the period, which counts too.
    empenho(17, "C7", "OR", QDate(2025, 1, 31), 40);
    // Entity 2 gets an empty list, because its only commitment here, C6, is extra-budget. For the
    // same reason the consolidated list equals that of entity 1.
    struct Caso {
        const char *codemp;
        QStringList esperado;
    } casos[] = {
        {"00", {"C2/20.00/5.00/15.00", "C7/40.00/0.00/40.00"}},
        {"01", {"C2/20.00/5.00/15.00", "C7/40.00/0.00/40.00"}},
        {"02", {}},
    };
    for (const Caso &c : casos) {
        TanexoXXII a;
        a.cbmes = QStringLiteral("01 - Janeiro");
        a.codemp = QString::fromLatin1(c.codemp);
        a.cboent = a.codemp + QStringLiteral(" - X");
        // The period comes from these two dates. It starts on 2 January, so C1 of 1 January is
        // left out even though the month chosen is January.
        a.dtIni = QDate(2025, 1, 2); // the list's January
        a.dtFim = QDate(2025, 1, 31);
        a.Imprime();
        EXPECT_EQ(linhas(a.cdsCovid, {QStringLiteral("NEMPG"), QStringLiteral("VADEM"), QStringLiteral("VALOR_PAGO"),
                                      QStringLiteral("VALOR_A_PAGAR")}),
                  c.esperado)
            << c.codemp;
    }
    EXPECT_TRUE(pagina.contains(QStringLiteral("ANEXO XXII")));
}

// The month's list holds the fiscal year's commitments and the annulments
// of those only: its net is what the expense annex commits in the month,
// for every entity and consolidated; a carried-over commitment's annulment
// belongs to the remainders.
TEST_F(Listas, IssuedNetEqualsTheExpenseAnnexCommittedOfTheMonth)
{
    // The names of the budget hierarchy that the records below refer to through PODER, ORGAO and
    // CODLO.
    insere(QStringLiteral("TABPODER"), {{"PODER", Value("01")}, {"NOME", Value("EXECUTIVO")}});
    insere(QStringLiteral("TABORGAO"), {{"PODER", Value("01")}, {"ORGAO", Value("02")}, {"NOME", Value("ORGAO")}});
    for (const char *u : {"02.01", "02.02"})
        insere(QStringLiteral("TABUNIDADE"), {{"CODLO", Value(u)}, {"NOME", Value("UNIDADE")}});
    // Budget records of entities 1 and 2, and a carried-over commitment's.
    const auto ficha = [&](int n, int empresa, const char *codlo) {
        // A fully classified budget record. Entity and CODLO vary; the rest is the same, so a
        // difference between the two reports can't come from the classification.
        insere(QStringLiteral("DESDIS"), {{"FICHA", Value(n)},
                                          {"EMPRESA", Value(empresa)},
                                          {"EXTRA", Value("N")},
                                          {"PODER", Value("01")},
                                          {"ORGAO", Value("02")},
                                          {"UNIDADE", Value("01")},
                                          {"CODLO", Value(codlo)},
                                          {"FUNCAO", Value("04")},
                                          {"SUBFUNCAO", Value("122")},
                                          {"PROGRAMA", Value("0001")},
                                          {"PROJATIV", Value("2001")},
                                          {"CFPRO", Value("04.122.0001.2001")},
                                          {"CATEC", Value("3.3.90.30")},
                                          {"FONINDUSO", Value("1")},
                                          {"FONGRUPO", Value("500")},
                                          {"VINGRUPO", Value("110")},
                                          {"VINCODIGO", Value("001")},
                                          {"BALCO", Value("522110")}});
    };
    ficha(11, 1, "02.01");
    ficha(12, 2, "02.02");
    // As carried over: no classification of this year.
    insere(QStringLiteral("DESDIS"), {{"FICHA", Value(13)},
                                      {"EMPRESA", Value(1)},
                                      {"EXTRA", Value("S")},
                                      {"PODER", Value("01")},
                                      {"ORGAO", Value("02")},
                                      {"UNIDADE", Value("01")},
                                      {"CODLO", Value("02.01")},
                                      {"FONINDUSO", Value("1")},
                                      {"FONGRUPO", Value("500")},
                                      {"VINGRUPO", Value("110")},
                                      {"VINCODIGO", Value("001")},
                                      {"BALCO", Value("321101")}});
    // One commitment or annulment, with pkempa naming the commitment annulled. For March, entity 1
    // nets 1000 - 200 - 50 = 750: the 50 counts because the annulment is dated in March, though
    // its commitment is from February. Entity 2 nets 300 - 300 = 0. The 800 of 2024 and its
    // annulment of 120 stay out; counting the latter would give 630.
    struct Linha {
        int pk;
        const char *nempg, *tpem;
        QDate data;
        int vadem, ficha;
        std::optional<int> pkempa;
        const char *anoResto;
    } linhasMes[] = {
        {1, "1", "OR", QDate(2025, 3, 5), 1000, 11, {}, nullptr},
        {2, "2", "AN", QDate(2025, 3, 20), -200, 11, 1, nullptr},
        {3, "3", "ES", QDate(2025, 2, 10), 500, 11, {}, nullptr}, // February
        {4, "4", "AN", QDate(2025, 3, 8), -50, 11, 3, nullptr},   // of February's, in March
        {5, "5", "GL", QDate(2025, 3, 12), 300, 12, {}, nullptr}, // entity 2
        {6, "6", "AN", QDate(2025, 3, 25), -300, 12, 5, nullptr},
        {7, "7", "OR", QDate(2024, 3, 10), 800, 13, {}, "2024"},  // carried over from 2024
        {8, "8", "AN", QDate(2025, 3, 15), -120, 13, 7, nullptr}, // its annulment
    };
    for (const Linha &l : linhasMes)
        insere(QStringLiteral("DESPES"), {{"PKEMP", Value(l.pk)},
                                          {"NEMPG", Value(l.nempg)},
                                          {"TPEM", Value(l.tpem)},
                                          {"DATAE", Value(l.data)},
                                          {"VADEM", Value(l.vadem)},
                                          {"VAPAG", Value(0)},
                                          {"FICHA", Value(l.ficha)},
                                          {"CODIF", Value(10)},
                                          {"PKEMPA", l.pkempa ? Value(*l.pkempa) : Value()},
                                          {"ANO_RESTO", l.anoResto ? Value(l.anoResto) : Value()},
                                          {"VINGRUPO", Value("110")},
                                          {"VINCODIGO", Value("001")},
                                          {"CATEC", Value("3.3.90.30")}});
    // Adds the named fields over all rows in Decimal, so the totals are exact and can be compared
    // as text. Annulments carry their own minus sign and need no special handling.
    const auto soma = [](orb::report::MemoryPipeline &p, std::initializer_list<const char *> campos) {
        orb::Decimal s(0, 2);
        for (p.first(); !p.eof(); p.next())
            for (const char *c : campos)
                s = s + p.value(QString::fromLatin1(c)).toDecimal();
        return s;
    };
    // Entity 2 nets to zero but still lists rows 5 and 6, so the row numbers are checked as well:
    // an empty list would give the same total.
    struct Caso {
        const char *codemp;
        const char *liquido;
        QStringList numeros;
    } casos[] = {
        {"00", "750.00", {"1", "2", "4", "5", "6"}},
        {"01", "750.00", {"1", "2", "4"}},
        {"02", "0.00", {"5", "6"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codemp);
        ParametrosAnexo p;
        p.cbmes = QStringLiteral("03 - Março");
        p.codemp = QString::fromLatin1(c.codemp);
        p.cboent = p.codemp + QStringLiteral(" - X");
        p.tag = 1;
        scripted.clear();
        scripted.answer(mbNo); // annulments shown
        TAnexoVIII modelo;
        // Both reports get the same parameters before they print, so any difference between their
        // totals comes from how they select rows.
        modelo.DefineParametros(p);
        modelo.Imprime();
        orb::anexos::TFAnexoVI despesa;
        despesa.DefineParametros(p);
        despesa.Imprime();
        const orb::Decimal liquido = soma(modelo.cdsEmpEmi, {"VADEM"});
        // The expected text goes through Decimal too, so both sides are formatted by the same
        // toString.
        EXPECT_EQ(liquido.toString(), orb::Decimal::fromString(QString::fromLatin1(c.liquido)).toString());
        // The expense annex keeps the month's amounts in two fields, and their sum has to match
        // the single net of the list.
        EXPECT_EQ(liquido.toString(), soma(despesa.cdsDados, {"EMPMES", "EMPANUMES"}).toString());
        EXPECT_EQ(linhas(modelo.cdsEmpEmi, {QStringLiteral("NEMPG")}), c.numeros);
    }
}

// "Pagamentos Realizados" and "Livro Caixa" go once they print, as the
// annexes' other windows do: the user's keys reach the window, and what is
// typed after the preview finds no window of theirs left open.
TEST_F(Listas, ParameterWindowsCloseAfterThePrint)
{
    empenho(1, "0000001", "OR", QDate(2025, 5, 10), 100);
    ParametrosAnexo p;
    p.cbmes = QStringLiteral("05 - Maio");
    p.codemp = QStringLiteral("00");
    p.cboent = QStringLiteral("00 - CONSOLIDADO");
    p.dtIni = QDate(2025, 5, 1);
    p.dtFim = QDate(2025, 5, 31);
    TFAnexoIX pagamentos;
    orb::anexos::TFAnexoVII caixa;
    // A window and the letter that, with Alt, presses its print button.
    struct Caso {
        QDialog *janela;
        Qt::Key atalho; // of its print button: "&OK", "&Imprimir"
    } casos[] = {{&pagamentos, Qt::Key_O}, {&caixa, Qt::Key_I}};
    // The windows are given the month, entity and period before exec, since nothing is typed into
    // them here except the shortcut.
    pagamentos.DefineParametros(p);
    caixa.DefineParametros(p);
    for (const Caso &c : casos) {
        QDialog *janela = c.janela;
        SCOPED_TRACE(janela->objectName().toStdString());
        previas = 0;
        scripted.clear();
        // Starts as null for each window, so the check after exec can't pass on the widget found
        // for the previous one.
        QWidget *naTela = nullptr;
        // Alt and the button's letter where the focus is, once the window shows.
        QTimer::singleShot(100, janela, [&] {
            // Read before the key is sent, because the key closes the window and it would no
            // longer be the active modal widget. This runs from a timer since exec blocks until
            // the window closes.
            naTela = QApplication::activeModalWidget();
            // Without a focused widget the key goes to the window itself.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : janela, c.atalho,
                            Qt::AltModifier);
        });
        // Should the window stay open, the test must not hang.
        QTimer::singleShot(3000, janela, [&] { janela->done(-1); });
        // Only the print button leads to Accepted. A window closed by the time limit returns -1
        // and fails here.
        EXPECT_EQ(janela->exec(), int(QDialog::Accepted));
        EXPECT_EQ(naTela, janela);
        // One keystroke, one preview: the window neither closes without printing nor prints twice.
        EXPECT_EQ(previas, 1);
        EXPECT_FALSE(janela->isVisible());
    }
}
