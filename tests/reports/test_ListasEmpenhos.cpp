#include "AnexoFixture.h"

#include "reports/AnexosContabeis.h"
#include "reports/ListasEmpenhos.h"

using orb::Value;

namespace {

class Listas : public AnexoFixture {
protected:
    void SetUp() override
    {
        AnexoFixture::SetUp();
        insere(QStringLiteral("DESDIS"), {{"FICHA", Value(1)}, {"EMPRESA", Value(1)}, {"EXTRA", Value("N")},
                                          {"PODER", Value("01")}, {"ORGAO", Value("002")}, {"UNIDADE", Value("03")},
                                          {"FUNCAO", Value("04")}, {"PROJATIV", Value("2001")}, {"FUNDO", Value("F1")}});
        insere(QStringLiteral("DESDIS"), {{"FICHA", Value(2)}, {"EMPRESA", Value(2)}, {"EXTRA", Value("S")}});
        insere(QStringLiteral("DESFOR"), {{"CODIF", Value(10)}, {"NOME", Value("FORNECEDOR A")}, {"INSMF", Value("12345678000199")}});
    }
    void empenho(int pk, const char *nempg, const char *tpem, const QDate &data, int vadem, int ficha = 1,
                 std::optional<int> pkempa = {}, const char *vincodigo = "001", const char *reforco = nullptr, int vapag = 0)
    {
        insere(QStringLiteral("DESPES"),
               {{"PKEMP", Value(pk)}, {"NEMPG", Value(nempg)}, {"TPEM", Value(tpem)}, {"DATAE", Value(data)},
                {"VADEM", Value(vadem)}, {"VAPAG", Value(vapag)}, {"FICHA", Value(ficha)}, {"CODIF", Value(10)},
                {"PKEMPA", pkempa ? Value(*pkempa) : Value()}, {"VINGRUPO", Value("110")},
                {"VINCODIGO", Value(vincodigo)}, {"REFORCO", reforco ? Value(reforco) : Value()},
                {"CATEC", Value("33903000")}});
    }
    // The rows of a pipeline, one "a/b/c" text per row over the fields.
    static QStringList linhas(orb::report::MemoryPipeline &p, const QStringList &campos)
    {
        QStringList r;
        for (p.first(); !p.eof(); p.next()) {
            QStringList l;
            for (const QString &c : campos) {
                const Value v = p.value(c);
                const bool numero = v.type() == Value::Type::Decimal || v.type() == Value::Type::Int
                                    || v.type() == Value::Type::Double;
                l << (numero ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            }
            r << l.join(u'/');
        }
        return r;
    }
};

} // namespace

TEST_F(Listas, CommitmentsIssuedCancellationsHiddenOnRequestPaidInTheMonth)
{
    empenho(1, "0000001", "OR", QDate(2025, 5, 10), 100);
    empenho(2, "0000002", "AN", QDate(2025, 5, 20), -30, 1, 1); // cancels part of 1
    empenho(3, "0000003", "RF", QDate(2025, 5, 21), 20, 1, 1);  // a positive adjustment of 1
    empenho(4, "0000004", "AD", QDate(2025, 5, 11), 50);        // neither OR, ES, GL nor an adjustment of one
    empenho(5, "0000005", "ES", QDate(2025, 6, 1), 70);         // another month
    empenho(6, "0000006", "GL", QDate(2025, 5, 2), 10, 2);      // entity 2
    insere(QStringLiteral("DESSUB"), {{"PKEMP", Value(1)}, {"NUMSUB", Value(1)}, {"DTPAG", Value(QDate(2025, 5, 15))}, {"VAPAG", Value(40)}});
    insere(QStringLiteral("DESSUB"), {{"PKEMP", Value(1)}, {"NUMSUB", Value(2)}, {"DTPAG", Value(QDate(2025, 4, 15))}, {"VAPAG", Value(5)}});
    const QStringList campos{QStringLiteral("NEMPG"), QStringLiteral("UND"), QStringLiteral("VADEM"),
                             QStringLiteral("VAPAG"), QStringLiteral("APAGAR")};
    struct Caso {
        MsgButton oculta;
        const char *codemp;
        QStringList esperado;
    } casos[] = {
        {mbYes, "00", {"0000001/01.002.03/100.00/40.00/60.00", "0000003/01.002.03/20.00/0.00/20.00", "0000006//10.00/0.00/10.00"}},
        {mbNo, "00", {"0000001/01.002.03/100.00/40.00/60.00", "0000002/01.002.03/-30.00/0.00/-30.00",
                      "0000003/01.002.03/20.00/0.00/20.00", "0000006//10.00/0.00/10.00"}},
        {mbYes, "01", {"0000001/01.002.03/100.00/40.00/60.00", "0000003/01.002.03/20.00/0.00/20.00"}},
    };
    for (const Caso &c : casos) {
        scripted.clear();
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
    EXPECT_TRUE(pagina.contains(QStringLiteral("120,00"))); // committed
    EXPECT_TRUE(pagina.contains(QStringLiteral("80,00")));  // to pay
    EXPECT_TRUE(pagina.contains(QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS")));
}

TEST_F(Listas, PaymentsByKindDiscountDocumentsAndTheUnsplitWarning)
{
    empenho(1, "0000001", "OR", QDate(2025, 5, 10), 100);
    empenho(6, "0000006", "GL", QDate(2025, 5, 2), 10, 2);
    auto rateio = [this](int pk, const QDate &d, const char *conta, const char *cheque, int valor, int desco) {
        insere(QStringLiteral("RATEIO_PAGAMENTO"), {{"PKEMP", Value(pk)}, {"NUMSUB", Value(1)}, {"DTLAN", Value(d)},
                                                    {"CONTA", Value(conta)}, {"CHEQN", Value(cheque)},
                                                    {"VALOR", Value(valor)}, {"DESCO", Value(desco)}});
    };
    rateio(1, QDate(2025, 5, 15), "12345", "000123", 40, 2);
    rateio(1, QDate(2025, 5, 15), "12345", "000123", 10, 1);
    rateio(6, QDate(2025, 5, 16), "999", "descon", 7, 5); // a discount document: no discounts of its own
    rateio(1, QDate(2025, 6, 1), "12345", "000124", 99, 0);
    const QString orc = QStringLiteral("0000001/12345/000123/50.00/3.00");
    const QString extra = QStringLiteral("0000006/999/descon/7.00/0.00");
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
        TAnexoIX a;
        a.cbmes = QStringLiteral("05 - Maio");
        a.codemp = QStringLiteral("00");
        a.Imprime(c.orcamentaria, c.extraOrcamentaria);
        EXPECT_EQ(linhas(a.cdsPagamentos, campos), c.esperado) << c.tipo;
        EXPECT_EQ(a.LinhaTipo(), QString::fromUtf8(c.tipo));
    }
    EXPECT_EQ(LegendaPagamentos(QStringLiteral("00")), QStringLiteral("Pagamentos Realizados - (Consolidado)"));
    EXPECT_EQ(LegendaPagamentos(QStringLiteral("02")), QStringLiteral("Pagamentos Realizados - (Empresa: 02)"));

    // A liquidation of May paid without a split row: told, and the list goes on.
    insere(QStringLiteral("DESSUB"), {{"PKEMP", Value(1)}, {"NUMSUB", Value(1)}, {"DTPAG", Value(QDate(2025, 5, 15))}});
    insere(QStringLiteral("DESSUB"), {{"PKEMP", Value(6)}, {"NUMSUB", Value(2)}, {"DTPAG", Value(QDate(2025, 5, 31))}});
    EXPECT_TRUE(ExistemPagamentosSemRateio(d->Conexao, 5, 2025));
    EXPECT_FALSE(ExistemPagamentosSemRateio(d->Conexao, 4, 2025));
    ParametrosAnexo p;
    p.cbmes = QStringLiteral("05 - Maio");
    p.codemp = QStringLiteral("00");
    scripted.clear();
    scripted.answer(mbNo);
    previas = 0;
    ImprimePagamentos(p, true, false);
    ASSERT_FALSE(scripted.messages().empty());
    EXPECT_TRUE(scripted.messages().front().text.startsWith(
        QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r")));
    EXPECT_EQ(previas, 1);
}

TEST_F(Listas, PaymentsByEntityAndNumberTheEntityShownWhenConsolidated)
{
    // Each entity numbers its own commitments: entity 2 has a 10 too, paid
    // the same day from the same account and document to the same creditor.
    const struct {
        int pk;
        const char *nempg;
        int ficha, valor;
    } pagos[] = {{1, "100", 1, 1}, {2, "13", 1, 2}, {3, "10", 2, 3}, {4, "9", 1, 4}, {5, "10", 1, 5}, {6, "135", 1, 6}};
    for (const auto &p : pagos) {
        empenho(p.pk, p.nempg, "OR", QDate(2025, 5, 2), 100, p.ficha);
        insere(QStringLiteral("RATEIO_PAGAMENTO"),
               {{"PKEMP", Value(p.pk)}, {"NUMSUB", Value(1)}, {"DTLAN", Value(QDate(2025, 5, 15))},
                {"CONTA", Value("12345")}, {"CHEQN", Value("000123")}, {"VALOR", Value(p.valor)}, {"DESCO", Value(0)}});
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
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codemp);
        TAnexoIX a;
        a.cbmes = QStringLiteral("05 - Maio");
        a.codemp = QString::fromLatin1(c.codemp);
        a.cboent = a.codemp + QStringLiteral(" - X");
        a.Imprime(true, true);
        EXPECT_EQ(linhas(a.cdsPagamentos, {QStringLiteral("EMPRESA"), QStringLiteral("NEMPG"), QStringLiteral("VAPAG")}),
                  c.esperado);
        // The printed rows in that order, the entity's code first when consolidated.
        const QString texto = pagina.join(u'|');
        EXPECT_EQ(pagina.contains(QStringLiteral("Entidade")), c.colunaEntidade) << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("|02|10|")), c.colunaEntidade && QString::fromLatin1(c.codemp) == u"00")
            << texto.toStdString();
        if (c.esperado.size() > 1) { // 10 printed before 13
            EXPECT_LT(texto.indexOf(QStringLiteral("|10|")), texto.indexOf(QStringLiteral("|13|"))) << texto.toStdString();
        }
    }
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
    insere(QStringLiteral("DESDIS"), {{"FICHA", Value(3)}, {"EMPRESA", Value(1)}, {"EXTRA", Value("N")},
                                      {"VINGRUPO", Value("110")}});
    insere(QStringLiteral("VINCODIGO"), {{"VINGRUPO", Value("110")}, {"VINCODIGO", Value("001")}, {"FILTROPADRAO", Value("COVID19")}});
    int pk = 0;
    for (const char *n : {"101/2025", "11/2025", "2/2025", "100/2025", "10/2025"})
        insere(QStringLiteral("DESPES"),
               {{"PKEMP", Value(++pk)}, {"NEMPG", Value(n)}, {"TPEM", Value("OR")}, {"DATAE", Value(QDate(2025, 5, 10))},
                {"VADEM", Value(100 + pk)}, {"VAPAG", Value(0)}, {"FICHA", Value(3)}, {"CODIF", Value(10)},
                {"VINGRUPO", Value("110")}, {"VINCODIGO", Value("001")}, {"DB", Value(1)}});
    const QStringList esperado{QStringLiteral("2/2025"), QStringLiteral("10/2025"), QStringLiteral("11/2025"),
                               QStringLiteral("100/2025"), QStringLiteral("101/2025")};
    TAnexoVIII empenhos;
    TAnexoXII restos;
    TanexoXXII covid;
    for (TModuloAnexo *a : {static_cast<TModuloAnexo *>(&empenhos), static_cast<TModuloAnexo *>(&restos),
                            static_cast<TModuloAnexo *>(&covid)}) {
        SCOPED_TRACE(a->Modulo().toStdString());
        a->cbmes = QStringLiteral("05 - Maio");
        a->dtIni = QDate(2025, 5, 1);
        a->dtFim = QDate(2025, 5, 31);
        a->tag = a == &empenhos ? 1 : 0;
        scripted.clear();
        scripted.answer(mbNo);
        a->Imprime();
        QStringList impressos = pagina;
        impressos.removeIf([&](const QString &t) { return !esperado.contains(t); });
        EXPECT_EQ(impressos, esperado);
    }
}

TEST_F(Listas, CovidCommitmentsByStandardFilterPeriodAndEntityNumber)
{
    insere(QStringLiteral("VINCODIGO"), {{"VINGRUPO", Value("110")}, {"VINCODIGO", Value("001")}, {"FILTROPADRAO", Value("COVID19")}});
    insere(QStringLiteral("VINCODIGO"), {{"VINGRUPO", Value("110")}, {"VINCODIGO", Value("002")}});
    empenho(11, "C1", "OR", QDate(2025, 1, 1), 10);                     // before the period
    empenho(12, "C2", "OR", QDate(2025, 1, 2), 20, 1, {}, "001", nullptr, 5);
    empenho(13, "C3", "OR", QDate(2025, 1, 10), 30, 1, {}, "002");      // not a covid code
    empenho(14, "C4", "AN", QDate(2025, 1, 10), 30);
    empenho(15, "C5", "OR", QDate(2025, 1, 10), 30, 1, {}, "001", "S");  // a reinforcement
    empenho(16, "C6", "OR", QDate(2025, 1, 10), 30, 2);                 // extra-budget
    empenho(17, "C7", "OR", QDate(2025, 1, 31), 40);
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
