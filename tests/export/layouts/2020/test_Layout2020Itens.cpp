// The 2020 current-account writers: each of their differences from 2022's,
// with the year as a column, and the faults the 2020 rules would carry.

#include "export/ItensFixture.h"

using namespace orb::exporta;
using namespace orb::exporta::test;
using orb::Value;

namespace {

class Itens2020 : public ItensPorAno {
protected:
    bool em2020() const { return exercicio == 2020; }
    template <class T> T doAno(T a2020, T a2022) const { return em2020() ? a2020 : a2022; }
};

QStringList lista(std::initializer_list<const char *> nomes)
{
    QStringList r;
    for (const char *n : nomes)
        r << s(n);
    return r;
}

} // namespace

// Liquidations (11) and payments (12): 2020 writes one item per journal
// line, two equal lines of one entry giving two items with their amounts.
TEST_P(Itens2020, LiquidationsAndPaymentsLineByLine)
{
    conta(QStringLiteral("622130300"), QStringLiteral("(11)"));
    conta(QStringLiteral("622130400"), QStringLiteral("(12)"));
    const std::vector<Coluna> comum = {
        {"NDOC", Value("5")},       {"NUMLIQ", Value("7")},     {"DATA_XML", Value(dia(2, 10))},
        {"BANCO", Value("001")},    {"AGENCIA", Value("1234")}, {"CONTA_XML", Value("12345")},
        {"CONTA_TIPO", Value("1")}, {"FONGRUPO", Value("1")}};
    linha(1, "622130300", "", "100", comum);
    linha(1, "622130300", "", "50", comum);
    linha(2, "622130400", "", "100", comum);
    linha(2, "622130400", "", "50", comum);
    geral().DefineMes(2, exercicio);
    lancamentos();

    EXPECT_EQ(textos(QStringLiteral("lan:valorLancado")),
              doAno(QStringList{"0000000000100.00", "0000000000050.00", "0000000000100.00", "0000000000050.00"},
                    QStringList{"0000000000150.00", "0000000000150.00"}));
    EXPECT_EQ(textos(QStringLiteral("cc:LiquidacaoEmpenho")).size(), doAno(2, 1));
    EXPECT_EQ(textos(QStringLiteral("cc:PagamentoEmpenho")).size(), doAno(2, 1));
}

// Domicile (2) and payments (12), (16): 2020 sends the agency and the
// account whole with any check digit, and the account's kind as recorded,
// else the register's by account; a payment whose line has neither leaves
// the kind out, a domicile sends it empty. 2022 cuts both and takes the
// kind from the chart account.
TEST_P(Itens2020, BankAccountOfDomicileAndPayments)
{
    contaBancaria("1111", "2");
    conta(QStringLiteral("111111901"), QStringLiteral("(2)"));
    conta(QStringLiteral("622130400"), QStringLiteral("(12)"));
    conta(QStringLiteral("632210100"), QStringLiteral("(16)"));
    verificaBancos(
        {
            {"(2) check digit a letter, kind 5",
             "111111901",
             {"001", "1234", "12345", "X", "5", ""}, //
             "001234",
             "00000012345X",
             "5",
             "1234",
             "0000012345",
             "1"},
            {"(2) no kind, account in the register",
             "111111901",
             {"001", "1234", "12345", "7", "", "1111"}, //
             "001234",
             "000000123457",
             "2",
             "1234",
             "0000123457",
             "1"},
            {"(2) no kind, account not in the register",
             "111111901",
             {"001", "1234", "12345", "7", "", "9999"}, //
             "001234",
             "000000123457",
             "",
             "1234",
             "0000123457",
             "1"},
            {"(2) neither kind nor account",
             "111111901",
             {"001", "1234", "12345", "7", "", ""}, //
             "001234",
             "000000123457",
             "",
             "1234",
             "0000123457",
             "1"},
            {"(12) check digit a letter, kind 2",
             "622130400",
             {"001", "1234", "12345", "X", "2", "1111"}, //
             "001234",
             "00000012345X",
             "2",
             "1234",
             "0000012345",
             "1"},
            {"(12) no kind, account in the register",
             "622130400",
             {"001", "1234", "12345", "", "", "1111"}, //
             "001234",
             "000000012345",
             "2",
             "1234",
             "0000012345",
             "1"},
            {"(12) neither kind nor account",
             "622130400",
             {"001", "1234", "12345", "", "", ""}, //
             "001234",
             "000000012345",
             kAusente,
             "1234",
             "0000012345",
             "1"},
            {"(12) no bank: cash, whatever kind",
             "622130400",
             {"", "1234", "12345", "", "5", "1111"}, //
             "001234",
             "000000012345",
             "0",
             "1234",
             "0000012345",
             "0"},
            {"(16) agency 12345, check digit 6, kind 6",
             "632210100",
             {"001", "12345", "12345", "6", "6", ""}, //
             "012345",
             "000000123456",
             "6",
             "2345",
             "0000123456",
             "1"},
            {"(16) no kind, account not in the register",
             "632210100",
             {"001", "1234", "12345", "", "", "9999"}, //
             "001234",
             "000000012345",
             "",
             "1234",
             "0000012345",
             "1"},
            {"(16) neither kind nor account",
             "632210100",
             {"001", "1234", "12345", "", "", ""}, //
             "001234",
             "000000012345",
             kAusente,
             "1234",
             "0000012345",
             "1"},
        },
        em2020());
}

// The domicile's source complement: 2020 knows the older groups, in
// gen:anoIngrFontRecurso.
TEST_P(Itens2020, DomicileSourceComplement)
{
    verificaComplementoDomicilio(
        em2020(), doAno(QStringLiteral("gen:anoIngrFontRecurso"), QStringLiteral("gen:tipoCompFontRecurso")));
}

// The creditor (3): 2020 judges the document by its check digits, 2022 by
// its length. Credits payable (17): 2020 always sends the document's
// digits (an empty one empty), 2022 zeros for ten characters or fewer.
TEST_P(Itens2020, CreditorDocuments)
{
    conta(QStringLiteral("218110000"), QStringLiteral("(3)"));
    conta(QStringLiteral("631300000"), QStringLiteral("(17)"));
    const QString zeros(14, u'0');
    const struct Caso {
        const char *nome, *balco, *documento;
        QString em2020, em2022;
    } casos[] = {
        {"(3) valid CNPJ", "218110000", "11.222.333/0001-81", "11222333000181", "11222333000181"},
        {"(3) valid CPF", "218110000", "529.982.247-25", "52998224725", "52998224725"},
        {"(3) wrong check digits", "218110000", "11222333000182", zeros, "11222333000182"},
        {"(3) too short", "218110000", "12345", zeros, zeros},
        {"(17) with points and hyphen", "631300000", "11.222.333/0001-81", "11222333000181", "11222333000181"},
        {"(17) ten characters", "631300000", "1234567890", "1234567890", zeros},
        {"(17) wrong check digits", "631300000", "11222333000182", "11222333000182", "11222333000182"},
        {"(17) empty", "631300000", "", "", zeros},
    };
    int seq = 1;
    for (const Caso &c : casos)
        linha(seq++, s(c.balco), "", "10",
              {{"FORN_IDENT", Value(s(c.documento))}, {"NDOC", Value("5")}, {"DATAE", Value(dia(2, 10))}});
    geral().DefineMes(2, exercicio);
    lancamentos();

    const QStringList credores = textos(QStringLiteral("cc:cpfCnpjCredor"));
    ASSERT_EQ(credores.size(), int(std::size(casos)));
    for (int i = 0; i < credores.size(); ++i)
        EXPECT_EQ(credores[i], doAno(casos[i].em2020, casos[i].em2022)) << casos[i].nome;
    // 2020 never sends a credits-payable creditor as zeros, so never refuses one.
    EXPECT_EQ(errosCom(17, "ENVIADO COMO ZEROS").size(), doAno(0, 1));
}

// The children of the annulment (10), the unpaid liquidation (15) and the
// accrual (20), in order: 2020 names the annulment's unit
// cc:codigoUnidOrcamentaria and has no annulled commitment, the unpaid
// liquidation no supporting document, the accrual no withholding.
TEST_P(Itens2020, ItemChildren)
{
    conta(QStringLiteral("622130200"), QStringLiteral("(10)"));
    conta(QStringLiteral("632110000"), QStringLiteral("(15)"));
    conta(QStringLiteral("218810101"), QStringLiteral("(20)"));
    const std::vector<Coluna> comum = {{"NDOC", Value("5")},
                                       {"NDOCA", Value("4")},
                                       {"NDOC_TIPO", Value("1")},
                                       {"TIPO_MOV", Value("1")},
                                       {"ANO_DOC", Value(QString::number(exercicio - 1))},
                                       {"NUMLIQ", Value("7")},
                                       {"DATA_XML", Value(dia(2, 10))},
                                       {"FORN_IDENT", Value("11222333000181")},
                                       {"TIPO_RECURSO", Value("1")}};
    linha(1, "622130200", "10", "", comum);
    linha(2, "632110000", "10", "", comum);
    linha(3, "218810101", "", "10", comum);
    geral().DefineMes(2, exercicio);
    lancamentos();

    const struct Caso {
        const char *elemento;
        QStringList em2020, em2022;
    } casos[] = {
        {"cc:AnulacaoEmpenho",
         lista({"cc:codigoUnidOrcamentaria", "cc:numeroEmpAnulacao", "cc:dataEmisAnulacao", "cc:tipoAnulEmpenho",
                "cc:codigoContContabil"}),
         lista({"cc:codigoUnidOrcaEmpeAnulacao", "cc:numeroEmpAnulacao", "cc:dataEmisAnulacao", "cc:tipoAnulEmpenho",
                "cc:codigoUnidOrcaEmpeAnulado", "cc:numeroEmpeAnulado", "cc:codigoContContabil"})},
        {"cc:LiquidacaoRP",
         lista({"cc:codigoUnidOrcamentaria", "cc:anoEmisEmpenho", "cc:numeroEmpenho", "cc:tipoRestPagar",
                "cc:numeroDocuLiquidacao", "cc:dataLiquidacao", "cc:tipoDocumento", "cc:codigoContContabil"}),
         lista({"cc:codigoUnidOrcamentaria", "cc:anoEmisEmpenho", "cc:numeroEmpenho", "cc:tipoRestPagar",
                "cc:numeroDocuLiquidacao", "cc:dataLiquidacao", "cc:tipoDocumento", "cc:numeroDocuHabil",
                "cc:codigoContContabil"})},
        {"cc:Competencia",
         lista({"cc:codigoUnidOrcamentaria", "cc:anoEmisEmpenho", "cc:numeroEmpenho", "cc:atributoSupeFinanceiro",
                "cc:tipoIDCL", "cc:competencia", "cc:tipoRegiConsignacao", "cc:numeroDocuLiquidacao",
                "cc:codigoContContabil"}),
         lista({"cc:codigoUnidOrcamentaria", "cc:anoEmisEmpenho", "cc:numeroEmpenho", "cc:atributoSupeFinanceiro",
                "cc:tipoIDCL", "cc:competencia", "cc:tipoRegiConsignacao", "cc:numeroDocuLiquidacao", "cc:tipoRetencao",
                "cc:cpfCnpjCredor", "cc:codigoContContabil"})},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(filhos(c.elemento), doAno(c.em2020, c.em2022)) << c.elemento;
}

// The liquidation numbers, the year's table giving eight digits: 2020 has
// no table, seven digits in every writer whatever the commitment's year;
// an inscription of another kind than "1" is seven zeros.
TEST_P(Itens2020, LiquidationNumberWidths)
{
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(exercicio - 1)}, {"QNT", Value(8)}});
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(exercicio)}, {"QNT", Value(8)}});
    const struct Caso {
        const char *nome, *balco, *tipo, *tipoRP, *em2020, *em2022;
    } casos[] = {
        {"(11) liquidation", "622130300", "(11)", "", "0000123", "0000123"},
        {"(12) payment", "622130400", "(12)", "", "0000123", "0000123"},
        {"(13) inscription of kind 1", "532100000", "(13)", "1", "0000123", "00000123"},
        {"(13) inscription of kind 2", "532100001", "(13)", "2", "0000000", "00000000"},
        {"(15) unpaid liquidation", "632110000", "(15)", "1", "0000123", "0000123"},
        {"(20) accrual", "218810101", "(20)", "", "0000123", "00000123"},
    };
    int seq = 1;
    for (const Caso &c : casos) {
        conta(s(c.balco), s(c.tipo));
        linha(seq++, s(c.balco), "10", "",
              {{"NDOC", Value("5")},
               {"NDOC_TIPO", Value(s(c.tipoRP))},
               {"ANO_DOC", Value(QString::number(exercicio - 1))},
               {"NUMLIQ", Value("123")},
               {"DATA_XML", Value(dia(2, 10))},
               {"DTREF", Value(dia(1, 2))}});
    }
    geral().DefineMes(2, exercicio);
    lancamentos();

    const QStringList numeros = textos(QStringLiteral("cc:numeroDocuLiquidacao"));
    ASSERT_EQ(numeros.size(), int(std::size(casos)));
    for (int i = 0; i < numeros.size(); ++i)
        EXPECT_EQ(numeros[i], s(doAno(casos[i].em2020, casos[i].em2022))) << casos[i].nome;
}

// Accruals (20) without a date: 2020 puts them in December of the
// commitment's year (of the year before without one) whatever the export
// month, and makes no withholding check on a withholding account.
TEST_P(Itens2020, AccrualsWithoutDate)
{
    conta(QStringLiteral("218810101"), QStringLiteral("(20)"));
    const QString anterior = QString::number(exercicio - 1);
    // A withholding kind but no creditor: 2022 refuses the creditor.
    linha(1, "218810101", "", "10",
          {{"NDOC", Value("5")}, {"ANO_DOC", Value(anterior)}, {"NUMLIQ", Value("7")}, {"TIPO_RECURSO", Value("1")}});
    linha(2, "218810101", "", "10", {{"NDOC", Value("5")}, {"NUMLIQ", Value("7")}, {"TIPO_RECURSO", Value("1")}});
    geral().DefineMes(2, exercicio);
    lancamentos();

    EXPECT_EQ(textos(QStringLiteral("cc:anoEmisEmpenho")), (QStringList{anterior, anterior}));
    EXPECT_EQ(textos(QStringLiteral("gen:ano")), (QStringList{anterior, anterior}));
    EXPECT_EQ(textos(QStringLiteral("gen:mes")),
              (QStringList{doAno(QStringLiteral("12"), QStringLiteral("02")), "12"}));
    EXPECT_EQ(errosDaSecao(20), doAno(QStringList{}, QStringList{s("20|1|LANÇAMENTO COM CPF/CNPJ INVALIDO!"),
                                                                 s("20|2|LANÇAMENTO COM CPF/CNPJ INVALIDO!")}));
}

// Revenue (4) to (6) with the court's code whole, the subfunction of (7)
// and (8) as a number, and the refusal of a line without the
// financial-surplus attribute in 2020's wording.
TEST_P(Itens2020, RevenueSubfunctionAndSurplusText)
{
    ano().execute(QStringLiteral("INSERT INTO RECDIS (PK_RECDIS, FICHA, EMPRESA, EXTRA, CODRE, COD_ORB) "
                                 "VALUES (1, 1, 1, 'N', '1.1.1.2.50.01.00', '1112500112')"));
    int seq = 1;
    for (const auto &[balco, tipo] : {std::pair{"621200000", "(4)"}, {"521100000", "(5)"}, {"621100000", "(6)"}}) {
        conta(s(balco), s(tipo));
        linha(seq++, s(balco), "10", "", {{"CODRE", Value("1112500100")}, {"FONGRUPO", Value("1")}});
    }
    conta(QStringLiteral("522110000"), QStringLiteral("(7)"));
    conta(QStringLiteral("522190100"), QStringLiteral("(8)"));
    const std::vector<Coluna> classificacao = {{"CDCATEC", Value("3.3.90.30")},
                                               {"CDFUNCAO", Value("04")},
                                               {"CDSUBFUNCAO", Value("061")},
                                               {"FONGRUPO", Value("1")},
                                               {"NUMEROATO", Value("15/2020")}};
    linha(seq++, "522110000", "10", "", classificacao);
    linha(seq++, "522190100", "10", "", classificacao);
    conta(QStringLiteral("111100000"), QStringLiteral("(0)"), QStringLiteral("X"));
    const int semAtributo = seq;
    linha(seq++, "111100000", "10", "", {});
    geral().DefineMes(2, exercicio);
    lancamentos();

    const QString codigo = doAno(QStringLiteral("1112500112"), QStringLiteral("11125001"));
    EXPECT_EQ(textos(QStringLiteral("cc:codigoReceOrcamentaria")), (QStringList{codigo, codigo, codigo}));
    const QString sub = doAno(QStringLiteral("61"), QStringLiteral("061"));
    EXPECT_EQ(textos(QStringLiteral("cc:codigoSubFuncao")), (QStringList{sub, sub}));
    const QString texto = em2020() ? s("INFICADOR DE SUPERAVITE FINANCEIRO INESISTENTE, Nº VIDUDE = ")
                                   : s("IDENTIFICADOR DE SUPERAVIT FINANCEIRO INEXISTENTE, Nº VIDUDE = ");
    EXPECT_TRUE(errosDaSecao(21).contains(QStringLiteral("21|111100000|") + texto + QString::number(semAtributo)))
        << errosDaSecao(21).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Anos, Itens2020, ::testing::Values(2020, 2022));

namespace {

class Falhas2020 : public AnoExportacao {
protected:
    Falhas2020() : AnoExportacao(2020) {}
    // A payment line of February with a bank account, and what else it holds.
    void pagamento(int seq, const char *balco, const char *valor, std::vector<Coluna> outras)
    {
        std::vector<Coluna> c = {{"BANCO", Value("001")},
                                 {"CONTA_XML", Value("1234")},
                                 {"NDOC", Value("5")},
                                 {"NDOC_TIPO", Value("1")},
                                 {"NUMLIQ", Value("7")},
                                 {"FONGRUPO", Value("1")},
                                 {"DATA_XML", Value(QDate(2020, 2, 10))}};
        c.insert(c.end(), outras.begin(), outras.end());
        linha(seq, s(balco), "", valor, c);
    }
};

} // namespace

// The register's kind is looked up by the account as a value, in the
// payment (12) and the unpaid payment (16): an account code with a quote
// neither breaks the query nor misses its row.
TEST_F(Falhas2020, BankKindLookupTakesTheAccountAsAValue)
{
    insere("DESCON",
           {{"CONTA", Value("12'34")}, {"BANCO", Value("1")}, {"CLASSQZ", Value("2")}, {"EMPRESA", Value(1)}});
    conta(QStringLiteral("622130400"), QStringLiteral("(12)"));
    conta(QStringLiteral("632210100"), QStringLiteral("(16)"));
    pagamento(1, "622130400", "10", {{"CONTA", Value("12'34")}});
    pagamento(2, "632210100", "10", {{"CONTA", Value("12'34")}});
    lancamentos();
    EXPECT_EQ(textos(QStringLiteral("cc:tipoContBancaria")), (QStringList{"2", "2"}));
}

// Line by line, a payment line of no amount still gives no item.
TEST_F(Falhas2020, PaymentLineOfNoAmountGivesNoItem)
{
    conta(QStringLiteral("622130400"), QStringLiteral("(12)"));
    for (const char *valor : {"10", "0", "10"})
        pagamento(1, "622130400", valor, {{"CONTA_TIPO", Value("1")}});
    lancamentos();
    EXPECT_EQ(textos(QStringLiteral("lan:valorLancado")), (QStringList{"0000000000010.00", "0000000000010.00"}));
}

// A subfunction that is not a number is refused under its item's section
// and sent as 0; the export goes on.
TEST_F(Falhas2020, SubfunctionNotANumber)
{
    conta(QStringLiteral("522110000"), QStringLiteral("(7)"));
    conta(QStringLiteral("522190100"), QStringLiteral("(8)"));
    const std::vector<Coluna> c = {{"CDCATEC", Value("3.3.90.30")},
                                   {"CDFUNCAO", Value("04")},
                                   {"CDSUBFUNCAO", Value("A1")},
                                   {"FONGRUPO", Value("1")},
                                   {"NUMEROATO", Value("1")}};
    linha(1, "522110000", "10", "", c);
    linha(2, "522190100", "10", "", c);
    lancamentos();
    EXPECT_EQ(textos(QStringLiteral("cc:codigoSubFuncao")), (QStringList{"0", "0"}));
    EXPECT_EQ(errosDaSecao(7), QStringList{s("7|A1|CÓDIGO DA SUBFUNÇÃO INVÁLIDO (\"A1\"), Nº VIDUDE = 1")});
    EXPECT_EQ(errosDaSecao(8).filter(QStringLiteral("SUBFUN")),
              QStringList{s("8|A1|CÓDIGO DA SUBFUNÇÃO INVÁLIDO (\"A1\"), Nº VIDUDE = 2")});
}
