/*
 * Checks strict integer reading and the checking object that the fixture builds over a client
 * database. The conversion tests call free functions, while the others first store client rows,
 * then get the object from cria or objeto and compare its fields, filters, datasets and
 * extra-source rules. Several tests change FDB, UF or Mexer on a living object, so those results
 * have to follow the current field values. Others depend on order: a session value must survive a
 * close and reopen, and a setting once found must outlast a later change in its table.
 */
#include "ValidacaoFixture.h"

#include "validation/Conversao.h"

using orb::Value;
using orb::validation::test::BasesValidacao;

namespace {

using ObjetoValidacao = BasesValidacao;

TEST(ConversaoInteiro, LeadingBlanksAndSignPassOtherTextsRaise)
{
    // When valido is false, valor is not looked at, because the call has to raise. A blank is
    // accepted before the digits but not after them, and 2147483647 is the last value that fits,
    // so 2147483648 raises instead of wrapping.
    struct Caso {
        const char *texto;
        bool valido;
        int valor;
    } casos[] = {{"500", true, 500},
                 {"0500", true, 500},
                 {" 500", true, 500},
                 {"-3", true, -3},
                 {"+7", true, 7},
                 {"500 ", false, 0},
                 {"", false, 0},
                 {"   ", false, 0},
                 {"5a0", false, 0},
                 {"$1F", false, 0},
                 {"2147483647", true, 2147483647},
                 {"2147483648", false, 0},
                 {"1.0", false, 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        if (c.valido)
            EXPECT_EQ(orb::validation::StrToInt(QString::fromUtf8(c.texto)), c.valor);
        else
            EXPECT_THROW(orb::validation::StrToInt(QString::fromUtf8(c.texto)), orb::validation::EConvertError);
    }
    // 2899000001 is above 2147483647, so this passes only if the value is kept in 64 bits
    // throughout.
    EXPECT_EQ(orb::validation::StrToInt64(QStringLiteral("2899000001")), 2899000001LL);
}

// The strict reading raises the platform's conversion error, the one type the
// export's writers catch for it and for the values' own conversions.
TEST(ConversaoInteiro, TheErrorIsThePlatformsConversionError)
{
    // One text for each way to fail: a stray letter, a value one past the 32-bit range, and no
    // digits. All three must give the same message, with the text quoted as it was passed.
    for (const char *texto : {"5A", "2147483648", ""}) {
        SCOPED_TRACE(texto);
        try {
            orb::validation::StrToInt(QString::fromUtf8(texto));
            // ADD_FAILURE records the miss and lets the loop go on to the remaining texts, where
            // FAIL would leave the test.
            ADD_FAILURE() << "no error";
        } catch (const orb::ConversionError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("'%1' is not a valid integer value").arg(texto));
        }
    }
    // One more than the largest signed 64-bit value, so the wide reading must also raise on
    // overflow.
    EXPECT_THROW(orb::validation::StrToInt64(QStringLiteral("9223372036854775808")), orb::ConversionError);
}

TEST_F(ObjetoValidacao, ReadsTheClientRowAndUpperCasesTheState)
{
    // Only the state is stored in lower case; the year and the CGC must come back exactly as
    // written.
    cliente(Value(1), QStringLiteral("2025"), QStringLiteral("sp"), QStringLiteral("12.345.678/0001-90"));
    auto v = cria();
    EXPECT_EQ(v->UF, QStringLiteral("SP"));
    EXPECT_EQ(v->Mexer, QStringLiteral("2025"));
    EXPECT_EQ(v->CGC, QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(v->PCASP, QStringLiteral("S"));
    EXPECT_EQ(v->CORR_EXTRA, QStringLiteral("N"));
    EXPECT_EQ(v->Empresa, QStringLiteral("1"));
    EXPECT_TRUE(v->Erros().isEmpty());
    EXPECT_TRUE(v->Conexao.isConnected());
    EXPECT_FALSE(v->ConexaoPCASP.isConnected());
    EXPECT_FALSE(v->ConexaoAnt.isConnected());
}

TEST_F(ObjetoValidacao, TwoClientsWithoutAClientNumberAreRefused)
{
    cliente(Value(1), QStringLiteral("2025"), QStringLiteral("QZ"), QStringLiteral("1"));
    cliente(Value(2), QStringLiteral("2025"), QStringLiteral("SP"), QStringLiteral("2"));
    try {
        // -1 stands for no client number. With two rows there is no single client to pick, so
        // construction itself must raise.
        cria(-1);
        FAIL() << "no refusal";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(
            QString::fromUtf8(e.what()),
            QStringLiteral("Necessário informar o DB no construtor da classe “TVerificacoesCadastro” do Projeto!"));
    }
    // With its client number the object reads that client's row.
    auto v = cria(2);
    EXPECT_EQ(v->UF, QStringLiteral("SP"));
    EXPECT_EQ(v->FDB, 2);
}

// A client row whose CGC is empty is a client all the same: without a client
// number the object would keep to no client and work on both.
TEST_F(ObjetoValidacao, AClientWithoutCgcCountsAmongTheClients)
{
    cliente(Value(1), QStringLiteral("2025"), QStringLiteral("QZ"), QStringLiteral("1"));
    cliente(Value(2), QStringLiteral("2025"), QStringLiteral("SP"), QString());
    // SQL aggregates skip NULL: counting CGC values here would give 1 and let the object through,
    // while counting rows gives 2.
    nuve().execute(QStringLiteral("UPDATE CADCLI SET CGC = NULL WHERE DB = 2"));
    EXPECT_THROW(cria(-1), std::runtime_error);
    EXPECT_EQ(cria(1)->UF, QStringLiteral("QZ"));
}

TEST_F(ObjetoValidacao, NoClientRowLeavesTheFieldsEmptyAndYearRulesRaise)
{
    auto v = cria();
    EXPECT_TRUE(v->Mexer.isEmpty());
    EXPECT_TRUE(v->UF.isEmpty());
    // Sets the state by hand so that the empty year is the input left to fail when the rule
    // converts it.
    v->UF = QStringLiteral("QZ");
    EXPECT_THROW(v->VALIDA_GRUPO_FR(QStringLiteral("500")), orb::validation::EConvertError);
    EXPECT_THROW(v->VALIDA_GRUPO_FR(QStringLiteral("500")), orb::ConversionError);
}

// The comparison is exact, spaces included. A negative number gives no filter at all, but 0 is a
// real client number. Alias and connective are trimmed and keep their case, so 5 with " F " and "
// and " gives "  and F.DB = 5 "; a blank alias also drops the dot.
TEST_F(ObjetoValidacao, ClientFilterByNumberAliasAndConnective)
{
    auto v = objeto(QStringLiteral("QZ"), QStringLiteral("2025"));
    struct Caso {
        int db;
        const char *alias, *conector, *esperado;
    } casos[] = {
        {-1, "", "WHERE", ""},
        {-1, "A", "AND", ""},
        {0, "", "WHERE", "  WHERE DB = 0 "},
        {5, "", "WHERE", "  WHERE DB = 5 "},
        {5, "A", "AND", "  AND A.DB = 5 "},
        {5, "A", "", " A.DB = 5 "},
        {5, " F ", " and ", "  and F.DB = 5 "},
        {5, "   ", "   ", " DB = 5 "},
    };
    for (const Caso &c : casos) {
        v->FDB = c.db;
        EXPECT_EQ(v->RetornaFiltroDB(QString::fromUtf8(c.alias), QString::fromUtf8(c.conector)),
                  QString::fromUtf8(c.esperado))
            << c.db << " " << c.alias << " " << c.conector;
    }
}

TEST_F(ObjetoValidacao, SessionValueIsSetAgainAfterTheConnectionsClose)
{
    cliente(Value(7), QStringLiteral("2025"), QStringLiteral("QZ"), QStringLiteral("1"));
    auto v = cria(7);
    // USER_SESSION variables belong to one Firebird connection and vanish with it, so a reopened
    // connection returns 7 only if the value was set again.
    const QString sql = QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') FROM RDB$DATABASE");
    EXPECT_EQ(v->Conexao.scalar(sql).toString(), QStringLiteral("7"));
    EXPECT_EQ(
        v->Conexao.scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', 'SESSION_LOG') FROM RDB$DATABASE"))
            .toString(),
        QStringLiteral("N"));
    v->FechaConexoes();
    EXPECT_FALSE(v->Conexao.isConnected());
    v->PreparaConexao();
    EXPECT_EQ(v->Conexao.scalar(sql).toString(), QStringLiteral("7"));

    // The work datasets reattach the same way.
    v->FechaConexoes();
    // PreparaConexao is not called here: opening the dataset must by itself bring back both the
    // connection and its session value.
    v->CDSAUX.setCommandText(sql);
    v->CDSAUX.open();
    EXPECT_EQ(v->CDSAUX.field(0).asString(), QStringLiteral("7"));
    // Closes again so that Qrx cannot profit from the connection CDSAUX has just reopened.
    v->FechaConexoes();
    v->Qrx.setSQL(sql);
    v->Qrx.open();
    EXPECT_EQ(v->Qrx.field(0).asString(), QStringLiteral("7"));
}

TEST_F(ObjetoValidacao, WorkDatasetsRunTheirCommandTextOnTheYearsDatabase)
{
    auto v = objeto(QStringLiteral("QZ"), QStringLiteral("2025"));
    EXPECT_EQ(v->CDSAUX.name(), QStringLiteral("CDS_AUX_TEMP"));
    EXPECT_EQ(v->QrxGrava.name(), QStringLiteral("QRXGRAVA_TEMP"));
    EXPECT_TRUE(v->QrxGrava.cachedUpdates());
    v->CDSVERIFICA.setCommandText(QStringLiteral("SELECT EST FROM CADCLI WHERE DB = 1"));
    v->CDSVERIFICA.open();
    EXPECT_EQ(v->CDSVERIFICA.fieldByName(QStringLiteral("EST")).asString(), QStringLiteral("QZ"));
}

// One extra-source case: config is the stored CONTROLE_EXTRA value, tipo the kind of code and
// fonte the text to be judged.
struct CasoExtra {
    const char *uf, *ano, *config, *tipo, *fonte;
    bool valida;
};

TEST_F(ObjetoValidacao, ExtraBudgetSourcesOfSaoPaulo)
{
    // For SP in 2021 with S, the source is compared as text: "190" passes and "0190" fails
    // although both are the number 190. With N, "0190" passes. The year 2020 and the state QZ
    // accept codes that differ from the expected ones.
    const CasoExtra casos[] = {
        {"SP", "2020", "S", "FONGRUPO", "1", true},     {"SP", "2021", "S", "vingrupo", "190", true},
        {"SP", "2021", "S", "VINGRUPO", "0190", false}, {"SP", "2021", "N", "vingrupo", "190", true},
        {"SP", "2021", "N", "VINGRUPO", "0190", true},  {"SP", "2022", "S", "FONGRUPO", "19", true},
        {"SP", "2022", "S", "VINCODIGO", "000", true},  {"SP", "2022", "S", "VINGRUPOVINCODIGO", "190001", false},
        {"QZ", "2022", "S", "FONGRUPO", "7", true},
    };
    for (const CasoExtra &c : casos) {
        // Every case inserts its setting under the same key 1, so each one needs the fixture's
        // data set up afresh. The object is new each time too, since it keeps the first setting it
        // finds.
        SetUp();
        nuve().execute(QStringLiteral("INSERT INTO CONFIG_NUVE (PK_CONFIG_NUVE, DB, MODULO, PARAMETRO, VALOR) "
                                      "VALUES (1, 1, 'DAZARU', 'CONTROLE_EXTRA', :V)"),
                       {{QStringLiteral("V"), Value(QString::fromUtf8(c.config))}});
        auto v = objeto(QString::fromUtf8(c.uf), QString::fromUtf8(c.ano));
        EXPECT_EQ(v->Fonte_Extra_Valida(QString::fromUtf8(c.tipo), QString::fromUtf8(c.fonte)), c.valida)
            << c.uf << c.ano << c.config << c.tipo << c.fonte;
    }
}

TEST_F(ObjetoValidacao, ExtraSourceKindsAndTheCachedSetting)
{
    auto v = objeto(QStringLiteral("sp"), QStringLiteral("2020"));
    EXPECT_FALSE(v->Existe_Fonte_Extra());
    EXPECT_TRUE(v->Retorna_Fonte_Extra(QStringLiteral("FONGRUPO")).isEmpty());
    v->Mexer = QStringLiteral("2021");
    EXPECT_TRUE(v->Existe_Fonte_Extra());
    EXPECT_EQ(v->Retorna_Fonte_Extra(QStringLiteral("fongrupo")), QStringLiteral("19"));
    // The combined kind is the group 190 followed by the code 000, which is why 190001 is refused
    // in the table above.
    EXPECT_EQ(v->Retorna_Fonte_Extra(QStringLiteral("VINGRUPOVINCODIGO")), QStringLiteral("190000"));
    EXPECT_TRUE(v->Retorna_Fonte_Extra(QStringLiteral("OUTRO")).isEmpty());

    // No row yet: read again on the next call; the first value read stays.
    EXPECT_FALSE(v->Obriga_fonte_extra_orb());
    // The blanks around S are deliberate: the value must be trimmed before it is compared.
    nuve().execute(QStringLiteral("INSERT INTO CONFIG_NUVE (PK_CONFIG_NUVE, DB, MODULO, PARAMETRO, VALOR) "
                                  "VALUES (1, 1, 'DAZARU', 'CONTROLE_EXTRA', ' S ')"));
    EXPECT_TRUE(v->Obriga_fonte_extra_orb());
    // The table now says N, yet the same object must go on answering from the S it has already
    // read.
    nuve().execute(QStringLiteral("UPDATE CONFIG_NUVE SET VALOR = 'N'"));
    EXPECT_TRUE(v->Obriga_fonte_extra_orb());
    // A state that is not SP never converts the year.
    v->UF = QStringLiteral("QZ");
    // "x" cannot be read as a number, so this call would raise if the year were converted before
    // the state is tested.
    v->Mexer = QStringLiteral("x");
    EXPECT_FALSE(v->Existe_Fonte_Extra());
}

} // namespace
