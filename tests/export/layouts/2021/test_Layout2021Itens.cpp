// The 2021 current-account writers: each of their differences from 2024's,
// with the year as a column, and the faults the 2021 rules would carry.

#include "export/ItensFixture.h"

#include <optional>

using namespace orb::exporta;
using namespace orb::exporta::test;
using orb::Value;

namespace {

class Itens2021 : public ItensPorAno {
protected:
    bool em2021() const { return exercicio == 2021; }
    template <class T> T doAno(T a2021, T a2024) const { return em2021() ? a2021 : a2024; }

    void fornecedor(int codif, const char *numero, const char *insmf)
    {
        insere("DESFOR", {{"CODIF", Value(codif)},
                          {"NOME", Value("FORNECEDOR")},
                          {"AUDESP_NUMERO", Value(s(numero))},
                          {"INSMF", Value(s(insmf))},
                          {"CODTIP", Value("02")}});
    }
};

} // namespace

// Domicile (2) and payments (12), (16): 2021 sends the agency and the
// account whole with any check digit, and the account's kind as recorded
// (no translation of 5 and 6), else the register's by account; a payment
// whose line has neither leaves the kind out, a domicile sends it empty.
TEST_P(Itens2021, BankAccountOfDomicileAndPayments)
{
    contaBancaria("1111", "2");
    contaBancaria("1111", "7"); // a second row of the account: the first is taken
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
             {"001", "1234", "12345", "6", "", "1111"}, //
             "001234",
             "000000123456",
             "2",
             "1234",
             "0000123456",
             ""},
            {"(2) no kind, account not in the register",
             "111111901",
             {"001", "1234", "12345", "6", "", "9999"}, //
             "001234",
             "000000123456",
             "",
             "1234",
             "0000123456",
             ""},
            {"(2) neither kind nor account",
             "111111901",
             {"001", "1234", "12345", "6", "", ""}, //
             "001234",
             "000000123456",
             "",
             "1234",
             "0000123456",
             ""},
            {"(12) agency 01234, no check digit, kind 5",
             "622130400",
             {"001", "01234", "12345", "", "5", ""}, //
             "001234",
             "000000012345",
             "5",
             "1234",
             "0000012345",
             "1"},
            {"(12) no kind, account in the register",
             "622130400",
             {"001", "1234", "12345", "X", "", "1111"}, //
             "001234",
             "00000012345X",
             "2",
             "1234",
             "0000012345",
             ""},
            {"(12) neither kind nor account",
             "622130400",
             {"001", "1234", "12345", "", "", ""}, //
             "001234",
             "000000012345",
             kAusente,
             "1234",
             "0000012345",
             ""},
            {"(12) no bank: cash, whatever kind and account",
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
             "2"},
            {"(16) no kind, account not in the register",
             "632210100",
             {"001", "1234", "12345", "", "", "9999"}, //
             "001234",
             "000000012345",
             "",
             "1234",
             "0000012345",
             ""},
            {"(16) neither kind nor account",
             "632210100",
             {"001", "1234", "12345", "", "", ""}, //
             "001234",
             "000000012345",
             kAusente,
             "1234",
             "0000012345",
             ""},
        },
        em2021());
    EXPECT_EQ(porItem("cc:codigoBanco").mid(7, 1), QStringList{"000"});
}

// The domicile's source complement: 2021 knows the older groups 410 and 420
// for a line without complement, and sends a complement "0" as any other.
TEST_P(Itens2021, DomicileSourceComplement)
{
    verificaComplementoDomicilio(em2021(), QStringLiteral("gen:tipoCompFontRecurso"));
}

// The creditor (3): 2021 judges the document by its check digits, 2024 by
// its length; (17) credits payable: 2021 sends the journal's digits when the
// supplier register holds a taxpayer number for the creditor, whatever their
// number, else zeros.
TEST_P(Itens2021, CreditorDocuments)
{
    conta(QStringLiteral("218110000"), QStringLiteral("(3)"));
    conta(QStringLiteral("631300000"), QStringLiteral("(17)"));
    fornecedor(1, "11222333000181", "11.222.333/0001-81");
    fornecedor(2, "123456", "X1");
    fornecedor(3, "33444555000101", "");
    fornecedor(4, "44555666000102", "");
    fornecedor(5, "44555666000102", "44.555.666/0001-02"); // registered twice: one item
    const QString zeros(14, u'0');
    const struct Caso {
        const char *nome, *balco, *documento;
        QString em2021, em2024;
    } casos[] = {
        {"(3) valid CNPJ", "218110000", "11.222.333/0001-81", "11222333000181", "11222333000181"},
        {"(3) valid CPF", "218110000", "529.982.247-25", "52998224725", "52998224725"},
        {"(3) wrong check digits", "218110000", "11222333000182", zeros, "11222333000182"},
        {"(3) too short", "218110000", "12345", zeros, zeros},
        {"(17) registered with a number", "631300000", "11222333000181", "11222333000181", "11222333000181"},
        {"(17) short, registered with a number", "631300000", "123456", "123456", zeros},
        {"(17) full, not registered", "631300000", "22333444000190", zeros, "22333444000190"},
        {"(17) registered without a number", "631300000", "33444555000101", zeros, "33444555000101"},
        {"(17) registered twice", "631300000", "44555666000102", "44555666000102", "44555666000102"},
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
        EXPECT_EQ(credores[i], doAno(casos[i].em2021, casos[i].em2024)) << casos[i].nome;
}

// Revenue (4), (5), (6): 2021 sends the court's code whole.
TEST_P(Itens2021, RevenueCodeWhole)
{
    ano().execute(QStringLiteral("INSERT INTO RECDIS (PK_RECDIS, FICHA, EMPRESA, EXTRA, CODRE, COD_ORB) "
                                 "VALUES (1, 1, 1, 'N', '1.1.1.2.50.01.00', '1112500112')"));
    int seq = 1;
    for (const auto &[balco, tipo] : {std::pair{"621200000", "(4)"}, {"521100000", "(5)"}, {"621100000", "(6)"}}) {
        conta(s(balco), s(tipo));
        linha(seq++, s(balco), "10", "", {{"CODRE", Value("1112500100")}, {"FONGRUPO", Value("1")}});
    }
    geral().DefineMes(2, exercicio);
    lancamentos();

    const QString codigo = doAno(QStringLiteral("1112500112"), QStringLiteral("11125001"));
    EXPECT_EQ(textos(QStringLiteral("cc:codigoReceOrcamentaria")), (QStringList{codigo, codigo, codigo}));
    for (int secao : {4, 5, 6})
        EXPECT_EQ(errosCom(secao, "RELACIONAMENTO"), QStringList{}) << secao;
}

// Appropriations (7) and changes (8): 2021 sends the subfunction as a
// number, like the function.
TEST_P(Itens2021, SubfunctionAsNumber)
{
    conta(QStringLiteral("522110000"), QStringLiteral("(7)"));
    conta(QStringLiteral("522190100"), QStringLiteral("(8)"));
    const std::vector<Coluna> classificacao = {{"CDCATEC", Value("3.3.90.30")},
                                               {"CDFUNCAO", Value("04")},
                                               {"CDSUBFUNCAO", Value("061")},
                                               {"FONGRUPO", Value("1")}};
    linha(1, "522110000", "10", "", classificacao);
    auto alteracao = classificacao;
    alteracao.push_back({"NUMEROATO", Value("15/2021")});
    linha(2, "522190100", "10", "", alteracao);
    geral().DefineMes(2, exercicio);
    lancamentos();

    EXPECT_EQ(textos(QStringLiteral("cc:codigoFuncao")), (QStringList{"4", "4"}));
    const QString sub = doAno(QStringLiteral("61"), QStringLiteral("061"));
    EXPECT_EQ(textos(QStringLiteral("cc:codigoSubFuncao")), (QStringList{sub, sub}));
    EXPECT_EQ(textos(QStringLiteral("gen:numero")), QStringList{"000015"});
    EXPECT_EQ(textos(QStringLiteral("gen:ano")), QStringList{QString::number(exercicio)});
}

// The liquidation numbers, the year's table giving eight digits: 2021
// consults it only in the inscription of another kind and in the accrual,
// 2024 everywhere but in that inscription; a 2016 act gives six digits.
TEST_P(Itens2021, LiquidationNumberWidths)
{
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(exercicio - 1)}, {"QNT", Value(8)}});
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(exercicio)}, {"QNT", Value(8)}});
    const Value anterior(QString::number(exercicio - 1));
    const struct Caso {
        const char *nome, *balco, *tipo, *tipoRP, *em2021, *em2024;
        std::vector<Coluna> outras;
    } casos[] = {
        {"(11) liquidation", "622130300", "(11)", "", "0000123", "00000123", {}},
        {"(12) payment", "622130400", "(12)", "", "0000123", "00000123", {}},
        {"(13) inscription of kind 2", "532100000", "(13)", "2", "00000000", "0000000", {}},
        {"(14) cancellation of kind 1 from 2018", "632910000", "(14)", "1", "0000123", "00000123", {}},
        {"(15) unpaid liquidation", "632110000", "(15)", "1", "0000123", "00000123", {}},
        {"(16) unpaid payment of a 2016 act",
         "632210100",
         "(16)",
         "1",
         "000123",
         "00000123",
         {{"ATO_DATA", Value(QDate(2016, 3, 1))}}},
        {"(20) accrual", "218810101", "(20)", "", "00000123", "00000123", {}},
    };
    int seq = 1;
    for (const Caso &c : casos) {
        conta(s(c.balco), s(c.tipo));
        std::vector<Coluna> colunas = {
            {"NDOC", Value("5")},     {"NDOC_TIPO", Value(s(c.tipoRP))}, {"ANO_DOC", anterior},
            {"NUMLIQ", Value("123")}, {"DATA_XML", Value(dia(2, 10))},   {"DTREF", Value(dia(1, 2))}};
        colunas.insert(colunas.end(), c.outras.begin(), c.outras.end());
        linha(seq++, s(c.balco), "10", "", colunas);
    }
    geral().DefineMes(2, exercicio);
    lancamentos();

    const QStringList numeros = textos(QStringLiteral("cc:numeroDocuLiquidacao"));
    ASSERT_EQ(numeros.size(), int(std::size(casos)));
    for (int i = 0; i < numeros.size(); ++i)
        EXPECT_EQ(numeros[i], s(doAno(casos[i].em2021, casos[i].em2024))) << casos[i].nome;
}

// Accruals (20): 2021 writes one item a line, knows no reversal, sends
// neither withholding kind nor creditor (and makes none of their checks),
// and a line without date falls in December of its commitment's year.
TEST_P(Itens2021, AccrualsLineByLine)
{
    conta(QStringLiteral("218810101"), QStringLiteral("(20)"));
    const Value anterior(QString::number(exercicio - 1));
    const std::vector<Coluna> comum = {
        {"NDOC", Value("5")}, {"ANO_DOC", anterior}, {"NUMLIQ", Value("7")}, {"TIPO_RECURSO", Value("1")}};
    auto reverso = comum;
    reverso.push_back({"ESTORNO", Value("S")});
    linha(1, "218810101", "", "100", comum);
    linha(1, "218810101", "", "50", comum);
    linha(2, "218810101", "", "30", reverso);
    geral().DefineMes(2, exercicio);
    lancamentos();

    EXPECT_EQ(textos(QStringLiteral("lan:valorLancado")),
              doAno(QStringList{"0000000000100.00", "0000000000050.00", "0000000000030.00"},
                    QStringList{"0000000000150.00", "0000000000030.00"}));
    EXPECT_EQ(textos(QStringLiteral("cc:tipoRegiConsignacao")),
              doAno(QStringList{"2", "2", "2"}, QStringList{"2", "3"}));
    const int itens = doAno(3, 2);
    EXPECT_EQ(textos(QStringLiteral("gen:ano")), QStringList(itens, anterior.toString()));
    EXPECT_EQ(textos(QStringLiteral("gen:mes")), QStringList(itens, doAno(QStringLiteral("12"), QStringLiteral("02"))));
    EXPECT_EQ(textos(QStringLiteral("cc:tipoRetencao")).size(), doAno(0, 2));
    EXPECT_EQ(textos(QStringLiteral("cc:cpfCnpjCredor")).size(), doAno(0, 2));
    // No creditor on a withholding account: refused in 2024 only.
    EXPECT_EQ(errosCom(20, "CPF/CNPJ INVALIDO").size(), doAno(0, 2));
}

// The refusal of a line without the financial-surplus attribute, in 2021's
// wording, in every writer that checks it.
TEST_P(Itens2021, FinancialSurplusRefusalText)
{
    const struct Caso {
        const char *balco, *tipo;
        int secao;
    } casos[] = {{"111100000", "(0)", 21}, {"111200000", "(4)", 4}, {"111300000", "(3)", 8}, {"111400000", "(20)", 20}};
    int seq = 1;
    for (const Caso &c : casos) {
        conta(s(c.balco), s(c.tipo), QStringLiteral("X"));
        linha(seq++, s(c.balco), "10", "", {{"FORN_IDENT", Value("11222333000181")}, {"FONGRUPO", Value("1")}});
    }
    geral().DefineMes(2, exercicio);
    lancamentos();

    EXPECT_EQ(textos(QStringLiteral("cc:atributoSupeFinanceiro")), (QStringList{"F", "F", "F", "F"}));
    const QString texto = em2021() ? s("INFICADOR DE SUPERAVITE FINANCEIRO INESISTENTE, Nº VIDUDE = ")
                                   : s("IDENTIFICADOR DE SUPERAVIT FINANCEIRO INEXISTENTE, Nº VIDUDE = ");
    seq = 1;
    for (const Caso &c : casos) {
        const QString esperado = QString::number(c.secao) + u'|' + s(c.balco) + u'|' + texto + QString::number(seq++);
        EXPECT_TRUE(errosDaSecao(c.secao).contains(esperado)) << c.tipo << " " << esperado.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Anos, Itens2021, ::testing::Values(2021, 2024));

namespace {

class Falhas2021 : public AnoExportacao {
protected:
    Falhas2021() : AnoExportacao(2021) {}
};

} // namespace

// The register's kind is looked up by the account as a value: an account
// code with a quote neither breaks the query nor misses its row.
TEST_F(Falhas2021, BankKindLookupTakesTheAccountAsAValue)
{
    insere("DESCON",
           {{"CONTA", Value("12'34")}, {"BANCO", Value("1")}, {"CLASSQZ", Value("2")}, {"EMPRESA", Value(1)}});
    conta(QStringLiteral("622130400"), QStringLiteral("(12)"));
    for (int seq : {1, 2})
        linha(seq, "622130400", "", "10",
              {{"BANCO", Value("001")},
               {"CONTA_XML", Value("1234")},
               {"CONTA", Value("12'34")},
               {"NDOC", Value("5")},
               {"NUMLIQ", Value("7")},
               {"DATA_XML", Value(dia(2, 10))},
               {"FONGRUPO", Value("1")}});
    lancamentos();
    EXPECT_EQ(textos(QStringLiteral("cc:tipoContBancaria")), (QStringList{"2", "2"}));
}

// A subfunction that is not a number is refused under its item's section
// and sent as 0; the export goes on.
TEST_F(Falhas2021, SubfunctionNotANumber)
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
    linha(3, "522110000", "10", "",
          {{"CDCATEC", Value("3.3.90.30")},
           {"CDFUNCAO", Value("04")},
           {"CDSUBFUNCAO", Value("122")},
           {"FONGRUPO", Value("1")}});
    lancamentos();
    EXPECT_EQ(textos(QStringLiteral("cc:codigoSubFuncao")), (QStringList{"0", "0", "122"}));
    EXPECT_EQ(errosDaSecao(7), QStringList{s("7|A1|CÓDIGO DA SUBFUNÇÃO INVÁLIDO (\"A1\"), Nº VIDUDE = 1")});
    EXPECT_EQ(errosDaSecao(8).filter(QStringLiteral("SUBFUN")),
              QStringList{s("8|A1|CÓDIGO DA SUBFUNÇÃO INVÁLIDO (\"A1\"), Nº VIDUDE = 2")});
}

// A creditor the file sends as zeros although the journal holds a document
// is refused under its entry: a document with wrong check digits (3), and a
// full CNPJ the supplier register does not know (17).
TEST_F(Falhas2021, CreditorSentAsZerosIsLogged)
{
    conta(QStringLiteral("218110000"), QStringLiteral("(3)"));
    conta(QStringLiteral("631300000"), QStringLiteral("(17)"));
    linha(1, "218110000", "", "10", {{"FORN_IDENT", Value("11222333000182")}});
    linha(2, "631300000", "", "10", {{"FORN_IDENT", Value("22333444000190")}, {"NDOC", Value("5")}});
    lancamentos();
    EXPECT_EQ(textos(QStringLiteral("cc:cpfCnpjCredor")), QStringList(2, QString(14, u'0')));
    EXPECT_EQ(errosDaSecao(8).filter(QStringLiteral("ENVIADO COMO ZEROS")),
              QStringList{s("8|1|CPF/CNPJ \"11222333000182\" INVÁLIDO, ENVIADO COMO ZEROS, Nº VIDUDE = 1")});
    EXPECT_EQ(errosDaSecao(17),
              QStringList{s("17|2|CPF/CNPJ \"22333444000190\" INVÁLIDO, ENVIADO COMO ZEROS, Nº VIDUDE = 2")});
}
