/*
 * Checks how a revenue code is tied to its permitted funding sources, by storing link rows through
 * pcasp() and querying a TVerificacoesCadastro object built for a given state and year. The same
 * stored link is read three ways: as a list of sources, as a yes or no on one source, and as an
 * SQL condition. Other tests cover the MG group mapping and the STN source lookup. Several tests
 * change UF or Mexer on a live object, so they rely on the methods reading both at each call.
 */
#include "ValidacaoFixture.h"

#include "validation/Conversao.h"

using orb::Value;
using orb::validation::test::BasesValidacao;

namespace {

class VinculoReceita : public BasesValidacao {
protected:
    // Stores one link row in the PCASP database. The defaults describe an ordinary row: origin N
    // and no FRC. An empty frc is bound as a default Value() instead of an empty string, and
    // VINGRUPO is the same for each row, so tests can tell rows apart only by the other columns.
    static void receita(const QString &codre, const QString &ano, const QString &uf, const QString &frg,
                        const QString &origem = QStringLiteral("N"), const QString &frc = QString())
    {
        pcasp().execute(QStringLiteral("INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FONTE_ORIGEM, FRG, FRC, "
                                       "VINGRUPO) VALUES (:C, :E, :U, :O, :G, :F, '100')"),
                        {{QStringLiteral("C"), Value(codre)},
                         {QStringLiteral("E"), Value(ano)},
                         {QStringLiteral("U"), Value(uf)},
                         {QStringLiteral("O"), Value(origem)},
                         {QStringLiteral("G"), Value(frg)},
                         {QStringLiteral("F"), frc.isEmpty() ? Value() : Value(frc)}});
    }
    // Runs the lookup with FRG in both field arguments, so the answer is the FRG values joined by
    // a comma and a space, or empty when no row matches. A null filtros means no extra
    // restriction.
    QString fontes(TVerificacoesCadastro &o, const QString &codre, const QStringList *filtros = nullptr)
    {
        return o.RetornaFiltroVincReceita(codre, QStringLiteral("FRG"), QStringLiteral("FRG"), filtros);
    }
};

TEST_F(VinculoReceita, MinasGroupMapsUpTo2022)
{
    auto o = objeto(QStringLiteral("MG"), QStringLiteral("2022"));
    // Each row gives a group and the two codes expected for it; where a mapping exists, the first
    // digit of fongrupo equals iduso, as in 88 giving 1 and 14. Group 093 still maps, so leading
    // zeros don't matter. Groups 9, 94, -1 and the empty text have no mapping and give empty
    // results.
    struct Caso {
        const char *grupo, *iduso, *fongrupo;
    } casos[] = {{"88", "1", "14"}, {"0", "0", "00"},  {"70", "0", "00"},  {"1", "2", "20"},
                 {"55", "1", "12"}, {"89", "2", "25"}, {"093", "4", "40"}, {"9", "", ""},
                 {"94", "", ""},    {"-1", "", ""},    {"", "", ""},       {"42", "3", "32"}};
    for (const Caso &c : casos) {
        EXPECT_EQ(o->RetornaFoniduso_SICOMMG(QString::fromUtf8(c.grupo)), QString::fromUtf8(c.iduso)) << c.grupo;
        EXPECT_EQ(o->RetornaFongrupo_SICOMMG(QString::fromUtf8(c.grupo)), QString::fromUtf8(c.fongrupo)) << c.grupo;
    }
    // Text that is not a number raises an error, unlike an unmapped number or an empty group,
    // which give an empty result.
    EXPECT_THROW(o->RetornaFongrupo_SICOMMG(QStringLiteral("8a")), orb::validation::EConvertError);
    // The mapping stops after 2022: group 88, mapped above, gives nothing once the year changes on
    // the same object.
    o->Mexer = QStringLiteral("2023");
    EXPECT_TRUE(o->RetornaFoniduso_SICOMMG(QStringLiteral("88")).isEmpty());
    EXPECT_TRUE(o->RetornaFongrupo_SICOMMG(QStringLiteral("88")).isEmpty());
}

TEST_F(VinculoReceita, MinasPrefixesOfTheRevenueCode)
{
    auto o = objeto(QStringLiteral("MG"), QStringLiteral("2022"));
    // How much of the code must match depends on the code. 9999.99.99.99 finds 9999.99.99.00 but
    // not 9999.99.98.00, while 9111.01.11.11 must match in full, so its neighbour ending in 12 is
    // left out.
    receita(QStringLiteral("9999.99.99.00"), QStringLiteral("2022"), QStringLiteral("MG"), QStringLiteral("15"));
    receita(QStringLiteral("9999.99.98.00"), QStringLiteral("2022"), QStringLiteral("MG"), QStringLiteral("16"));
    receita(QStringLiteral("9111.01.11.11"), QStringLiteral("2022"), QStringLiteral("MG"), QStringLiteral("17"));
    receita(QStringLiteral("9111.01.11.12"), QStringLiteral("2022"), QStringLiteral("MG"), QStringLiteral("18"));
    // These rows share the prefix 1112.50.01, yet only source 19 may come back: the others differ
    // in origin (S), year (2021) or state (GO), and each difference alone must exclude a row.
    receita(QStringLiteral("1112.50.01.99"), QStringLiteral("2022"), QStringLiteral("MG"), QStringLiteral("19"));
    receita(QStringLiteral("1112.50.01.98"), QStringLiteral("2022"), QStringLiteral("MG"), QStringLiteral("20"),
            QStringLiteral("S"));
    receita(QStringLiteral("1112.50.01.97"), QStringLiteral("2021"), QStringLiteral("MG"), QStringLiteral("21"));
    receita(QStringLiteral("1112.50.01.96"), QStringLiteral("2022"), QStringLiteral("GO"), QStringLiteral("22"));
    EXPECT_EQ(fontes(*o, QStringLiteral("9999.99.99.99")), QStringLiteral("15"));
    EXPECT_EQ(fontes(*o, QStringLiteral("9111.01.11.11")), QStringLiteral("17"));
    EXPECT_EQ(fontes(*o, QStringLiteral("1112.50.01.11")), QStringLiteral("19"));
    // The lookup leaves the object's connections closed and its general
    // query on the year's database, where the maintenance methods use it.
    EXPECT_FALSE(o->Conexao.isConnected());
    EXPECT_FALSE(o->ConexaoPCASP.isConnected());
    EXPECT_EQ(o->Qrx.connection(), &o->Conexao);
}

TEST_F(VinculoReceita, GoiasPrefixAndSourceFilters)
{
    auto o = objeto(QStringLiteral("GO"), QStringLiteral("2023"));
    // GO matches a shorter prefix than MG: 1112.50.01.11 reaches 1112.50.09 and 1112.50.08, but
    // not 1112.51.00.
    receita(QStringLiteral("1112.50.09"), QStringLiteral("2023"), QStringLiteral("GO"), QStringLiteral("15"),
            QStringLiteral("N"), QStringLiteral("1"));
    receita(QStringLiteral("1112.50.08"), QStringLiteral("2023"), QStringLiteral("GO"), QStringLiteral("25"),
            QStringLiteral("N"), QStringLiteral("2"));
    receita(QStringLiteral("1112.51.00"), QStringLiteral("2023"), QStringLiteral("GO"), QStringLiteral("35"));
    // The order is part of the expected text: 25 comes before 15 although it was inserted later.
    EXPECT_EQ(fontes(*o, QStringLiteral("1112.50.01.11")), QStringLiteral("25, 15"));
    const QStringList frg{QStringLiteral("FRG=15")};
    EXPECT_EQ(fontes(*o, QStringLiteral("1112.50.01.11"), &frg), QStringLiteral("15"));
    // Filters are NAME=value texts. The unknown name FRX and the blank FRG value are ignored, so
    // FRC=2 alone decides and leaves source 25.
    const QStringList comFrc{QStringLiteral("FRX=1"), QStringLiteral("FRG= "), QStringLiteral("FRC=2")};
    EXPECT_EQ(fontes(*o, QStringLiteral("1112.50.01.11"), &comFrc), QStringLiteral("25"));
    // A filter value is a quoted literal, never SQL.
    const QStringList aspas{QStringLiteral("FRG=1' OR '1'='1")};
    EXPECT_EQ(fontes(*o, QStringLiteral("1112.50.01.11"), &aspas), QString());
}

TEST_F(VinculoReceita, OtherStatesReadNothing)
{
    auto o = objeto(QStringLiteral("SP"), QStringLiteral("2022"));
    EXPECT_TRUE(fontes(*o, QStringLiteral("1112.50.01.11")).isEmpty());
    // With no link for the state there is nothing to restrict, so any source passes and the SQL
    // condition is empty.
    EXPECT_TRUE(o->ValidaVinculoReceitaFonte(QStringLiteral("1112.50.01.11"), QStringLiteral("3001"),
                                             QStringLiteral("FRG"), nullptr));
    EXPECT_TRUE(o->MontaFiltroVinculoReceitaFonte(QStringLiteral("A.FONTE"), QStringLiteral("1112"),
                                                  QStringLiteral("FRG"), nullptr)
                    .isEmpty());
    // The main connection stays open here, whereas an MG lookup closes it: for this state the
    // methods return without touching the connections.
    EXPECT_TRUE(o->Conexao.isConnected());
    EXPECT_FALSE(o->ConexaoPCASP.isConnected());
}

TEST_F(VinculoReceita, SourceAgainstTheAllowedList)
{
    auto o = objeto(QStringLiteral("MG"), QStringLiteral("2022"));
    receita(QStringLiteral("1112.50.01.01"), QStringLiteral("2022"), QStringLiteral("MG"), QStringLiteral("100"));
    receita(QStringLiteral("1112.50.01.02"), QStringLiteral("2022"), QStringLiteral("MG"), QStringLiteral("200"));
    const QString codre = QStringLiteral("1112.50.01.11");
    struct Caso {
        const char *fonte;
        // The permitted sources are 100 and 200, and a source passes when it begins with one of
        // them: 1001 begins with 100, and 2009 passes despite its leading space. The test doesn't
        // work in reverse, so 10 fails although 100 begins with it. An empty source is accepted.
        bool valida;
    } casos[] = {{"1001", true}, {" 2009", true}, {"3001", false}, {"10", false}, {"", true}};
    for (const Caso &c : casos)
        EXPECT_EQ(o->ValidaVinculoReceitaFonte(codre, QString::fromUtf8(c.fonte), QStringLiteral("FRG"), nullptr),
                  c.valida)
            << c.fonte;
    // A code with no link rows accepts any source, and so does a blank field name in the next
    // check.
    EXPECT_TRUE(o->ValidaVinculoReceitaFonte(QStringLiteral("2000.00"), QStringLiteral("3001"), QStringLiteral("FRG"),
                                             nullptr));
    EXPECT_TRUE(o->ValidaVinculoReceitaFonte(codre, QStringLiteral("3001"), QStringLiteral(" "), nullptr));
    // The condition starts with AND and is padded with spaces so it can be appended to an existing
    // WHERE clause. The outer parentheses keep the OR from escaping the rest of that clause.
    EXPECT_EQ(o->MontaFiltroVinculoReceitaFonte(QStringLiteral("A.FONTE"), codre, QStringLiteral("FRG"), nullptr),
              QStringLiteral(" AND ((A.FONTE LIKE '100%') OR (A.FONTE LIKE '200%')) "));
    EXPECT_TRUE(o->MontaFiltroVinculoReceitaFonte(QStringLiteral(""), codre, QStringLiteral("FRG"), nullptr).isEmpty());

    o->UF = QStringLiteral("GO");
    EXPECT_TRUE(o->ValidaVinculoReceitaFonte(codre, QStringLiteral("3001"), QStringLiteral(" vingrupo "), nullptr));
    EXPECT_TRUE(
        o->MontaFiltroVinculoReceitaFonte(QStringLiteral("A.F"), codre, QStringLiteral("VINGRUPO"), nullptr).isEmpty());
}

TEST_F(VinculoReceita, WhoUsesTheRevenueSourceLink)
{
    // The variable is read at call time, not when the object is built: removing it below changes
    // the answer of the same object.
    qputenv("ORBQZ_CNPJ_CAMARA_EXCECAO_MG", "11.111.111/0001-11");
    auto o = objeto(QStringLiteral("GO"), QStringLiteral("2023"));
    struct Caso {
        const char *uf, *ano;
        bool usa;
    } casos[] = {{"GO", "2023", true},  {"GO", "2024", false}, {"MG", "2022", true},
                 {"MG", "2017", false}, {"MG", "2023", false}, {"SP", "2020", false}};
    for (const Caso &c : casos) {
        o->UF = QString::fromUtf8(c.uf);
        o->Mexer = QString::fromUtf8(c.ano);
        EXPECT_EQ(o->UtilizaVinculoReceitaFonte(), c.usa) << c.uf << c.ano;
    }
    // The exempted chamber has no MG prefix up to 2017.
    o->UF = QStringLiteral("MG");
    o->Mexer = QStringLiteral("2017");
    EXPECT_TRUE(fontes(*o, QStringLiteral("1112.50.01.11")).isEmpty());
    // Without the variable, MG in 2017 uses the link again. Removing it also keeps the setting
    // from leaking into later tests in the same process; an ASSERT placed above this line could
    // return early and skip it.
    qunsetenv("ORBQZ_CNPJ_CAMARA_EXCECAO_MG");
    EXPECT_TRUE(o->UtilizaVinculoReceitaFonte());
}

TEST_F(VinculoReceita, StnSourceOf2019)
{
    nuve().execute(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, DB, FONTE_STN) VALUES (1, 1, '100.0000')"));
    auto o = objeto(QStringLiteral("QZ"), QStringLiteral("2019"));
    // In 2019 the short source 100 is exchanged for the stored 100.0000. An unknown source gives
    // an empty text, while a blank one comes back unchanged.
    EXPECT_EQ(o->RETORNA_FONTE_STN(QStringLiteral("100")), QStringLiteral("100.0000"));
    EXPECT_TRUE(o->RETORNA_FONTE_STN(QStringLiteral("200")).isEmpty());
    EXPECT_EQ(o->RETORNA_FONTE_STN(QStringLiteral(" ")), QStringLiteral(" "));
    // CDSAUX used for something else does not change the lookup.
    o->CDSAUX.setCommandText(QStringLiteral("SELECT EST FROM CADCLI WHERE DB = 1"));
    o->CDSAUX.open();
    EXPECT_EQ(o->RETORNA_FONTE_STN(QStringLiteral("100")), QStringLiteral("100.0000"));
    // For 2020 the argument is returned as given, even though the matching row is still stored.
    o->Mexer = QStringLiteral("2020");
    EXPECT_EQ(o->RETORNA_FONTE_STN(QStringLiteral("100")), QStringLiteral("100"));
}

} // namespace
