/*
 * Checks the TPCASP rules object against two real databases: the client's, with CADCLI and the
 * movement tables, and the chart's, with the rows by state, event groups, version and auxiliary
 * files. Tests write their rows first and then build the object through regras() with a state, a
 * year and sometimes a client number, because construction already reads the databases. Answers
 * settled there, or cached later, do not follow a later change of the rows; the methods that query
 * on each call do. Tables of cases cover the rules by state and year, and separate tests cover
 * failures, copies and the search for movement in a month.
 */
#include "PCASPFixture.h"

#include "pcasp/ContaCorrente.h"
#include "platform/db/FbError.h"

#include <QDate>

namespace {

using namespace orb::pcasp;
using orb::pcasp::test::LinhaEstado;
using orb::pcasp::test::PCASPBases;

// ---- Construction: state variants by state and year

struct CasoVariante {
    // State and year feed the fixed rules, while the row supplies the flags those rules may or may
    // not consult.
    const char *uf;
    const char *ano;
    std::optional<LinhaEstado> linha; // no row when empty
    // The state whose tables are expected for revenue, expense and chart. SP here also serves as
    // the standard set that other states fall back to.
    const char *receita, *despesa, *plano;
    bool planoPadrao;
};

// The flags say, in this order, whether revenue, expense and chart use the standard; the last
// field is the first year. With S, S, N from 2014 on, QZ gets SP, SP and its own chart.
const LinhaEstado kNNN{"N", "N", "N", ""};
const LinhaEstado kSSS{"S", "S", "S", ""};
const LinhaEstado kSSN{"S", "S", "N", ""};
const LinhaEstado kNNS{"N", "N", "S", ""};

class Variantes : public PCASPBases, public ::testing::WithParamInterface<CasoVariante> {};

TEST_P(Variantes, FollowTheRulesOfStateYearAndRow)
{
    const CasoVariante c = GetParam();
    // The row has to exist before the object is built, since the variants are settled during
    // construction. A case without a row skips this step and tests the defaults.
    if (c.linha)
        estado(QLatin1String(c.uf), *c.linha);
    auto r = regras(QLatin1String(c.uf), QLatin1String(c.ano));
    EXPECT_EQ(r->GetUF_RECEITA(), QLatin1String(c.receita));
    EXPECT_EQ(r->GetUF_DESPESA(), QLatin1String(c.despesa));
    EXPECT_EQ(r->GetUFPlano(), QLatin1String(c.plano));
    EXPECT_EQ(r->GetUtilizaPlanoPadrao(), c.planoPadrao);
}

// Up to 2013 QZ gets SP for everything, whatever its row says; from 2014 the row decides, and a
// missing row means its own tables. PE in 2013 already follows the row for revenue and expense but
// not for the chart. RJ from 2025 and MA from 2020 keep their own tables even with three S flags.
// For SP the names are the same either way, so the last flag shows in planoPadrao alone.
INSTANTIATE_TEST_SUITE_P(Tabela, Variantes,
                         ::testing::Values(CasoVariante{"QZ", "2013", kNNN, "SP", "SP", "SP", true},
                                           CasoVariante{"QZ", "2013", std::nullopt, "SP", "SP", "SP", true},
                                           CasoVariante{"QZ", "2014", kNNN, "QZ", "QZ", "QZ", false},
                                           CasoVariante{"QZ", "2014", kSSN, "SP", "SP", "QZ", false},
                                           CasoVariante{"QZ", "2014", std::nullopt, "QZ", "QZ", "QZ", false},
                                           CasoVariante{"QZ", "2014", kNNS, "QZ", "QZ", "SP", true},
                                           CasoVariante{"PE", "2013", kSSN, "SP", "SP", "SP", true},
                                           CasoVariante{"PE", "2013", kNNN, "PE", "PE", "SP", true},
                                           CasoVariante{"PE", "2014", kNNN, "PE", "PE", "PE", false},
                                           CasoVariante{"RR", "2013", kNNN, "SP", "SP", "SP", true},
                                           CasoVariante{"PB", "2013", kNNN, "SP", "SP", "SP", true},
                                           CasoVariante{"RJ", "2024", kNNN, "SP", "SP", "SP", true},
                                           CasoVariante{"RJ", "2025", kSSS, "RJ", "RJ", "RJ", false},
                                           CasoVariante{"MA", "2019", kNNN, "SP", "SP", "SP", true},
                                           CasoVariante{"MA", "2020", kSSS, "MA", "MA", "MA", false},
                                           CasoVariante{"SP", "2020", kNNN, "SP", "SP", "SP", false},
                                           CasoVariante{"SP", "2020", kSSS, "SP", "SP", "SP", true},
                                           CasoVariante{"GO", "2020", kSSN, "SP", "SP", "GO", false},
                                           CasoVariante{"SC", "2010", std::nullopt, "SC", "SC", "SC", false}));

class Construcao : public PCASPBases {};

TEST_F(Construcao, SeveralClientsWithoutAClientNumberAreRefused)
{
    // This client comes on top of the one the fixture already holds. With two clients and no
    // number given, the object cannot tell whose row to read.
    cliente(1, QStringLiteral("S"));
    // The message itself is checked, which a plain check for a throw would not do. FAIL() covers
    // the case that construction succeeds.
    try {
        regras(QStringLiteral("QZ"), QStringLiteral("2025"));
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        // The text is compared with the constant and the constant with a literal, so a change to
        // the wording is noticed even though both come from the same class.
        EXPECT_EQ(QString::fromStdString(e.what()), TPCASP::MsgInformarDB);
        EXPECT_EQ(TPCASP::MsgInformarDB, u"Necessário informar o DB no construtor da classe “TPCASP” do Projeto!");
    }
    // With the client number the same database is fine, and that client's row is read.
    nuve().execute(QStringLiteral("UPDATE CADCLI SET DB = 0 WHERE DB IS NULL"));
    EXPECT_TRUE(regras(QStringLiteral("QZ"), QStringLiteral("2025"), 1)->PCASPAtivo());
    // Client 0 is a real client number and selects its own row. The absence of a number is a
    // different state, held as -1.
    EXPECT_FALSE(regras(QStringLiteral("QZ"), QStringLiteral("2025"), 0)->PCASPAtivo());
}

TEST_F(Construcao, OneClientWithoutNumberReadsItsRowUnfiltered)
{
    nuve().execute(QStringLiteral("UPDATE CADCLI SET PCASP = 'S'"));
    auto r = regras(QStringLiteral("QZ"), QStringLiteral("2025"));
    EXPECT_TRUE(r->PCASPAtivo());
    // Without a client number the filter is empty and statements read the table whole, which gives
    // the right row because there is just one client.
    EXPECT_TRUE(r->RetornaFiltroDB(QString(), QStringLiteral("WHERE")).isEmpty());
    // An empty CADCLI is no error: the object is still built and the chart counts as not active.
    nuve().execute(QStringLiteral("DELETE FROM CADCLI"));
    EXPECT_FALSE(regras(QStringLiteral("QZ"), QStringLiteral("2025"))->PCASPAtivo());
}

TEST_F(Construcao, ClientFilterText)
{
    nuve().execute(QStringLiteral("UPDATE CADCLI SET DB = 3"));
    auto r = regras(QStringLiteral("QZ"), QStringLiteral("2025"), 3);
    // The linking word is placed as given and the column stands without a point because there is
    // no alias. The blanks at both ends let the text be joined to a statement as it is.
    EXPECT_EQ(r->RetornaFiltroDB(QString(), QStringLiteral("WHERE")), u"  WHERE DB = 3 ");
    // Alias and linking word are trimmed before use, so " C " gives C.DB, and the word keeps its
    // lower case.
    EXPECT_EQ(r->RetornaFiltroDB(QStringLiteral(" C "), QStringLiteral(" and ")), u"  and C.DB = 3 ");
    // An empty linking word drops its separating blank as well, leaving one leading blank where
    // the other forms have two.
    EXPECT_EQ(r->RetornaFiltroDB(QStringLiteral("C"), QString()), u" C.DB = 3 ");
    // Client 0 still produces a filter. A test for numbers above zero would drop it and let rows
    // of other clients in.
    EXPECT_EQ(
        regras(QStringLiteral("QZ"), QStringLiteral("2025"), 0)->RetornaFiltroDB(QString(), QStringLiteral("AND")),
        u"  AND DB = 0 ");
}

TEST_F(Construcao, SourceExpressionOfMG)
{
    // The client's CGC is set to the one value that has a source expression of its own. That
    // exception ends with 2017, so the same client gets the general text in 2018.
    nuve().execute(QStringLiteral("UPDATE CADCLI SET CGC = :C"), {{QStringLiteral("C"), TPCASP::CNPJFonteGrupoCodigo}});
    EXPECT_EQ(regras(QStringLiteral("MG"), QStringLiteral("2017"))->FiltroFonte(),
              u" CONDIA_ORB.fongrupo || CONDIA_ORB.foncodigo ");
    const QString depois2022 = QStringLiteral(" CONDIA_ORB.fonINDUSO||CONDIA_ORB.fonGRUPO||CONDIA_ORB.foncodigo ");
    // The code is padded to two characters and loses the first; the group is padded to three and
    // also loses the first. Code 5 becomes 05 and gives 5, group 12 becomes 012 and gives 12,
    // together 512. nullif turns an empty code into null, and in SQL that makes the whole joined
    // value null.
    const QString ate2022 = QStringLiteral("SUBSTRING(LPAD(nullif(CONDIA_ORB.foncodigo, ''), 2, '0') from 2 for 1) || "
                                           "SUBSTRING(LPAD(nullif(CONDIA_ORB.vingrupo, ''), 3, '0') from 2 for 2)");
    EXPECT_EQ(regras(QStringLiteral("MG"), QStringLiteral("2018"))->FiltroFonte(), ate2022);
    EXPECT_EQ(regras(QStringLiteral("MG"), QStringLiteral("2023"))->FiltroFonte(), depois2022);
    // With another CGC the year 2017 falls back to the general text, so it takes both the client
    // and the year to reach the exception.
    nuve().execute(QStringLiteral("UPDATE CADCLI SET CGC = '11.111.111/0001-11'"));
    EXPECT_EQ(regras(QStringLiteral("MG"), QStringLiteral("2017"))->FiltroFonte(), ate2022);
    EXPECT_TRUE(regras(QStringLiteral("QZ"), QStringLiteral("2017"))->FiltroFonte().isEmpty());
}

TEST_F(Construcao, YearIsConvertedOnlyWhereARuleNeedsIt)
{
    // RJ and MG have rules that compare the year while the object is being built, so a year that
    // is not a number fails at once. SC has none there and the same year passes until some method
    // needs it.
    EXPECT_THROW(regras(QStringLiteral("RJ"), QStringLiteral("20x4")), orb::ConversionError);
    EXPECT_THROW(regras(QStringLiteral("MG"), QStringLiteral("20x4")), orb::ConversionError);
    EXPECT_EQ(regras(QStringLiteral("SC"), QStringLiteral("20x4"))->GetUFPlano(), u"SC");
}

TEST_F(Construcao, AQueryFailureReachesTheCaller)
{
    // The client side of this pair works and the chart side lacks its tables. A failed read must
    // come out as a database error and not be taken for a state without a row, which would
    // silently choose the default variants.
    orb::test::TestDatabase semTabelas; // a chart database without ESTADOS_PCASP
    auto acesso = std::make_shared<TPCASPDataNUVE>(&nuve(), &semTabelas.conn());
    EXPECT_THROW(TPCASP(QStringLiteral("QZ"), QStringLiteral("2025"), acesso, -1), orb::db::FbError);
}

TEST_F(Construcao, AssignToAnEmptyTargetCopiesEveryFieldButTheCache)
{
    // The source object gets values that differ from the defaults, so a field forgotten in the
    // copy shows up as a difference.
    nuve().execute(QStringLiteral("UPDATE CADCLI SET PCASP = 'S', CGC = :C"),
                   {{QStringLiteral("C"), TPCASP::CNPJFonteGrupoCodigo}});
    estado(QStringLiteral("MG"), {"S", "N", "N", "2014"});
    auto origem = regras(QStringLiteral("MG"), QStringLiteral("2016"));
    // This call reads the first year, 2014, and keeps the answer for 2016 in the object. It has to
    // come before the copy, otherwise there would be no answer to carry over.
    EXPECT_TRUE(origem->GetUtilizaPcasp());
    // The target holds no object yet, so Assign has to create one. It works through the interface
    // pointer, and the cast further down is needed to reach the fields of the class.
    IPCASPPtr alvo;
    origem->Assign(alvo);
    ASSERT_TRUE(alvo);
    auto *copia = dynamic_cast<TPCASP *>(alvo.get());
    ASSERT_NE(copia, nullptr);
    EXPECT_EQ(copia->Estado(), u"MG");
    EXPECT_EQ(copia->Exercicio(), u"2016");
    EXPECT_EQ(copia->DB(), -1);
    EXPECT_TRUE(copia->PCASPAtivo());
    EXPECT_EQ(copia->FiltroFonte(), origem->FiltroFonte());
    EXPECT_EQ(copia->GetUF_RECEITA(), u"SP");
    EXPECT_EQ(copia->GetUF_DESPESA(), u"MG");
    EXPECT_EQ(copia->GetUFPlano(), u"MG");
    EXPECT_FALSE(copia->GetUtilizaPlanoPadrao());
    // Both objects share the same data access, while CdsNMSC is a separate instance for the copy,
    // so what one fills in there does not appear in the other.
    EXPECT_EQ(copia->DataAccess(), origem->DataAccess());
    ASSERT_NE(copia->CdsNMSC(), nullptr);
    EXPECT_NE(copia->CdsNMSC(), origem->CdsNMSC());
    // The cached answer travels with the copy: no second read.
    pcasp().execute(QStringLiteral("UPDATE ESTADOS_PCASP SET EXERC_INICIAL = '2020'"));
    // The first year is now 2020, which lies after 2016. A new read would answer false, so true
    // can come from the copied answer alone.
    EXPECT_TRUE(copia->GetUtilizaPcasp());
}

// ---- Small rules answered from state and year

class RegrasPequenas : public PCASPBases {};

struct CasoConta {
    const char *uf;
    const char *ano;
    const char *receitaPadrao; // ESTADOS_PCASP.UTILIZA_RECEITA_PADRAO
    // The number of levels in the account code. The four digits of the first group count one each
    // and each later group counts one more.
    int tamanho;
    const char *mascara;
};

// The name carries the number of levels: 0000.00.0.0.00 has four from the first group and four
// groups after it, which makes 8. The double backslash in the source is a single one in the mask,
// where it marks the point as a literal character.
const char *const kNova8 = "0000\\.00\\.0\\.0\\.00;1;_";
const char *const kNova9 = "0000\\.00\\.0\\.0\\.00\\.00;1;_";
const char *const kNova10 = "0000\\.00\\.0\\.0\\.00\\.00\\.00;1;_";
const char *const kNova11 = "0000\\.00\\.0\\.0\\.00\\.00\\.00\\.00;1;_";
// The older layout has two digits in each group after the first, where the newer one has single
// digits in its third and fourth. Equal levels do not mean equal length: with 8 levels this layout
// has 12 digits and the newer one 10.
const char *const kVelha7 = "0000\\.00\\.00\\.00;1;_";
const char *const kVelha8 = "0000\\.00\\.00\\.00\\.00;1;_";
const char *const kVelha9 = "0000\\.00\\.00\\.00\\.00\\.00;1;_";
const char *const kVelha10 = "0000\\.00\\.00\\.00\\.00\\.00\\.00;1;_";
const char *const kVelha11 = "0000\\.00\\.00\\.00\\.00\\.00\\.00\\.00;1;_";

class TamanhoEMascara : public PCASPBases, public ::testing::WithParamInterface<CasoConta> {};

TEST_P(TamanhoEMascara, LevelsAndMaskOfTheStatesAccountCode)
{
    const CasoConta c = GetParam();
    // Of the row, the revenue flag alone varies here; the other flags stay at N and the first year
    // stays empty.
    estado(QLatin1String(c.uf), {QLatin1String(c.receitaPadrao), "N", "N", ""});
    auto r = regras(QLatin1String(c.uf), QLatin1String(c.ano));
    EXPECT_EQ(r->TamanhoConta(), c.tamanho);
    EXPECT_EQ(r->MascaraConta(), QLatin1String(c.mascara));
}

// The pairs sit on both sides of each change. The layout switches in 2018, but for TO in 2019. QZ
// with the standard flag has 7 levels in 2017, 8 in 2018 and 9 from 2019. MS in 2020 has 8 levels
// of its own or 9 with the flag, and 10 in 2021.
INSTANTIATE_TEST_SUITE_P(
    Tabela, TamanhoEMascara,
    ::testing::Values(CasoConta{"TO", "2018", "N", 11, kVelha11}, CasoConta{"TO", "2019", "N", 11, kNova11},
                      CasoConta{"MS", "2020", "N", 8, kNova8}, CasoConta{"MS", "2020", "S", 9, kNova9},
                      CasoConta{"MS", "2021", "N", 10, kNova10}, CasoConta{"QZ", "2019", "S", 9, kNova9},
                      CasoConta{"QZ", "2019", "N", 8, kNova8}, CasoConta{"QZ", "2018", "S", 8, kNova8},
                      CasoConta{"BA", "2018", "N", 10, kNova10}, CasoConta{"CE", "2018", "N", 9, kNova9},
                      CasoConta{"QZ", "2017", "S", 7, kVelha7}, CasoConta{"AL", "2017", "N", 11, kVelha11},
                      CasoConta{"RS", "2017", "N", 10, kVelha10}, CasoConta{"PR", "2017", "N", 9, kVelha9},
                      CasoConta{"MT", "2017", "N", 8, kVelha8}));

TEST_F(RegrasPequenas, NewChartByYear)
{
    struct {
        const char *uf, *ano;
        bool novo;
    } casos[] = {
        {"QZ", "2017", false}, {"QZ", "2018", true}, {"TO", "2018", false}, {"TO", "2019", true}, {"SP", "2019", true}};
    for (const auto &c : casos)
        EXPECT_EQ(regras(QLatin1String(c.uf), QLatin1String(c.ano))->UtilizaPlanoNovo(), c.novo) << c.uf << c.ano;
    // The object is built without trouble here and the call itself converts the year, so the error
    // belongs to UtilizaPlanoNovo.
    EXPECT_THROW(regras(QStringLiteral("SC"), QStringLiteral("ano"))->UtilizaPlanoNovo(), orb::ConversionError);
}

TEST_F(RegrasPequenas, MaskByYear)
{
    // The longer mask holds from 2019 to 2021 and the shorter one applies before and after, so
    // both ends of the span are tested.
    struct {
        const char *ano, *mascara;
    } casos[] = {{"2018", "9.999;1;"}, {"2019", "9.999.9999;1;"}, {"2021", "9.999.9999;1;"}, {"2022", "9.999;1;"}};
    for (const auto &c : casos)
        EXPECT_EQ(regras(QStringLiteral("QZ"), QLatin1String(c.ano))->MascaraPorAno(), QLatin1String(c.mascara));
}

TEST_F(RegrasPequenas, SubBreakdownLengthMaterialElementAndList2022)
{
    auto qz = regras(QStringLiteral("QZ"), QStringLiteral("2021"));
    // The state comes from the argument, not from the object, and lower case is accepted. An
    // unlisted state such as XX gives 0 and no error, so a caller that cuts by this length has to
    // expect 0.
    EXPECT_EQ(qz->TamanhoSubdesdobro(QStringLiteral("rs")), 6);
    EXPECT_EQ(qz->TamanhoSubdesdobro(QStringLiteral("QZ")), 2);
    EXPECT_EQ(qz->TamanhoSubdesdobro(QStringLiteral("al")), 8);
    EXPECT_EQ(qz->TamanhoSubdesdobro(QStringLiteral("PA")), 4);
    EXPECT_EQ(qz->TamanhoSubdesdobro(QStringLiteral("XX")), 0);

    // The third part of the code and the fourth decide together. Element 30 counts as material
    // under 90 but not under 71 or 50, and further parts such as the final 01 do not matter.
    EXPECT_TRUE(qz->ElementoDeMaterial(QStringLiteral("3.3.90.30.01")));
    EXPECT_FALSE(qz->ElementoDeMaterial(QStringLiteral("3.3.71.30")));
    EXPECT_FALSE(qz->ElementoDeMaterial(QStringLiteral("3.3.50.30")));
    EXPECT_FALSE(qz->ElementoDeMaterial(QStringLiteral("3.3.90.39")));
    EXPECT_FALSE(qz->ElementoDeMaterial(QStringLiteral("3.3.90.32")));
    // Element 32 is an addition for MT from 2020. The exclusion of 71 still goes before it, as the
    // third MT check shows.
    EXPECT_TRUE(regras(QStringLiteral("MT"), QStringLiteral("2020"))->ElementoDeMaterial(QStringLiteral("3.3.90.32")));
    EXPECT_FALSE(regras(QStringLiteral("MT"), QStringLiteral("2019"))->ElementoDeMaterial(QStringLiteral("3.3.90.32")));
    EXPECT_FALSE(regras(QStringLiteral("MT"), QStringLiteral("2020"))->ElementoDeMaterial(QStringLiteral("3.3.71.32")));

    // The year is a condition of its own: QZ is not on the list in 2021 and is in 2022, while PE
    // stays off it even then.
    EXPECT_FALSE(qz->EstadoDaLista2022());
    EXPECT_TRUE(regras(QStringLiteral("QZ"), QStringLiteral("2022"))->EstadoDaLista2022());
    EXPECT_FALSE(regras(QStringLiteral("PE"), QStringLiteral("2022"))->EstadoDaLista2022());
    EXPECT_TRUE(regras(QStringLiteral("RJ"), QStringLiteral("2022"))->EstadoDaLista2022()); // chart "SP" until 2024
}

TEST_F(RegrasPequenas, SourceConditionByState)
{
    // The cast to integer makes the comparison independent of leading zeros in the stored text, so
    // '001' and '1' both match 1. The alias is taken from the argument and put before the column.
    EXPECT_EQ(regras(QStringLiteral("QZ"), QStringLiteral("2025"))->FiltroFonteEstado(QStringLiteral("C")),
              u" ( CAST(C.FONGRUPO AS INTEGER) IN (1,901) ) ");
    EXPECT_EQ(regras(QStringLiteral("RS"), QStringLiteral("2025"))->FiltroFonteEstado(QStringLiteral("X")),
              u" ( CAST(X.FONCODIGO AS INTEGER) IN (0001,0020) ) ");
    // Two alternatives: the first five codes pass by themselves, while 90 to 93 also need one of
    // three groups. Code 90 with group 024 passes and code 90 with group 001 does not.
    EXPECT_EQ(regras(QStringLiteral("GO"), QStringLiteral("2025"))->FiltroFonteEstado(QStringLiteral("C")),
              u" ((CAST(C.FONCODIGO AS INTEGER) IN (0,5,16,17,89)) OR  (CAST(C.FONCODIGO AS INTEGER) IN "
              u"(90,91,92,93) AND C.VINGRUPO IN ('024','028','032'))) ");
    // A state without such a rule gives an empty text, so the caller must not put a linking word
    // in front of it unchecked.
    EXPECT_TRUE(regras(QStringLiteral("SC"), QStringLiteral("2025"))->FiltroFonteEstado(QStringLiteral("C")).isEmpty());
}

TEST_F(RegrasPequenas, CurrentAccountPiecesFollowTheChartVariant)
{
    // The chart flag makes QZ use the SP chart, and the method must pass that variant on to the
    // free function and not the object's own state. The direct call with SP gives the value to
    // compare with.
    estado(QStringLiteral("QZ"), kNNS);
    PCASPVariant a, b;
    regras(QStringLiteral("QZ"), QStringLiteral("2025"))->RetornaCamposContaCorrente(1, QStringLiteral("S"), a);
    RetornaCamposContaCorrente(QStringLiteral("SP"), QStringLiteral("2025"), 1, QStringLiteral("S"), b);
    // Two unassigned values would also compare equal, so the result is first shown to hold
    // something.
    EXPECT_FALSE(a.isUnassigned());
    EXPECT_EQ(a, b);
}

// ---- Small rules that read the databases

class LeituraPCASP : public PCASPBases {};

TEST_F(LeituraPCASP, EventVersionAndAnUnreachableChartDatabase)
{
    pcasp().execute(QStringLiteral("UPDATE VERSAO SET NROVERSAOEVENTO = 7"));
    // A connection of its own on the same database, because the test later points it at a file
    // that does not exist; the shared one stays usable.
    orb::db::Connection chart(pcaspDb().params());
    auto r = std::make_shared<TPCASP>(QStringLiteral("QZ"), QStringLiteral("2025"),
                                      std::make_shared<TPCASPDataNUVE>(&nuve(), &chart), -1);
    EXPECT_EQ(r->VersaoEventos(), 7);
    EXPECT_TRUE(r->AtendeVersaoEventos(7));
    EXPECT_FALSE(r->AtendeVersaoEventos(8));
    // Once it is closed, the next query has to connect again, this time with the changed path.
    chart.disconnect();
    orb::db::ConnectParams p = chart.params();
    p.database = pcaspDb().dir() + QStringLiteral("/NAO_EXISTE.FDB");
    chart.setParams(p);
    // Version 1 would be met by the stored 7, so false can come from the failed connection alone.
    // This question turns a failure into "no", while VersaoEventos passes the error on.
    EXPECT_FALSE(r->AtendeVersaoEventos(1));
    EXPECT_THROW(r->VersaoEventos(), orb::db::FbError);
}

TEST_F(LeituraPCASP, ChartInUseComparesTheFirstYearAndIsReadOnce)
{
    estado(QStringLiteral("QZ"), {"N", "N", "N", "2015"});
    EXPECT_TRUE(regras(QStringLiteral("QZ"), QStringLiteral("2015"))->GetUtilizaPcasp());
    EXPECT_TRUE(regras(QStringLiteral("QZ"), QStringLiteral("2016"))->GetUtilizaPcasp());
    // One object is kept over the change of the row so that its cached answer can be compared with
    // that of a newly built one.
    auto r2014 = regras(QStringLiteral("QZ"), QStringLiteral("2014"));
    EXPECT_FALSE(r2014->GetUtilizaPcasp());
    pcasp().execute(QStringLiteral("UPDATE ESTADOS_PCASP SET EXERC_INICIAL = '2013'"));
    EXPECT_FALSE(r2014->GetUtilizaPcasp()); // cached
    // A new object reads the changed row: first year 2013 is not after 2014, so the chart is in
    // use.
    EXPECT_TRUE(regras(QStringLiteral("QZ"), QStringLiteral("2014"))->GetUtilizaPcasp());
    // No row, or no first year: in use.
    EXPECT_TRUE(regras(QStringLiteral("SC"), QStringLiteral("2000"))->GetUtilizaPcasp());
    estado(QStringLiteral("PR"), {"N", "N", "N", ""});
    EXPECT_TRUE(regras(QStringLiteral("PR"), QStringLiteral("2000"))->UtilizaPcaspNoEstado());
    // This question is not the same as GetUtilizaPcasp. QZ now has the first year 2013, well
    // before 2020, and the answer here is still false.
    EXPECT_FALSE(regras(QStringLiteral("QZ"), QStringLiteral("2020"))->UtilizaPcaspNoEstado());
}

TEST_F(LeituraPCASP, PA2014WithTheChartActiveIsInUseWithoutReading)
{
    // The first year 2016 lies after 2014, so the comparison alone says no. The active flag of the
    // client overrides it for 2014; for 2015 the comparison applies again and gives false.
    estado(QStringLiteral("PA"), {"N", "N", "N", "2016"});
    EXPECT_FALSE(regras(QStringLiteral("PA"), QStringLiteral("2014"))->GetUtilizaPcasp());
    nuve().execute(QStringLiteral("UPDATE CADCLI SET PCASP = 'S'"));
    EXPECT_TRUE(regras(QStringLiteral("PA"), QStringLiteral("2014"))->GetUtilizaPcasp());
    EXPECT_FALSE(regras(QStringLiteral("PA"), QStringLiteral("2015"))->GetUtilizaPcasp());
}

TEST_F(LeituraPCASP, CounterpartAccountOfADebitRow)
{
    estado(QStringLiteral("QZ"), kNNN);
    // Adds one row of an event group. The event stays fixed, so the rows differ just in group
    // number, account, side, year and state.
    auto grupo = [](int g, const char *conta, const char *dc, const char *ano, const char *uf) {
        pcasp().execute(QStringLiteral("INSERT INTO GRUPO (GRUPO, EVENTO, CONTA, D_C, ANO, UF) "
                                       "VALUES (:G, '8.13-22', :C, :DC, :A, :U)"),
                        {{QStringLiteral("G"), g},
                         {QStringLiteral("C"), conta},
                         {QStringLiteral("DC"), dc},
                         {QStringLiteral("A"), ano},
                         {QStringLiteral("U"), uf}});
    };
    // The rows go in out of order on purpose: the counterpart is the next row by group number, not
    // by insertion. Rows of another year and of SP hold the same account 2111 and must not be
    // picked up.
    grupo(3, "2113", "D", "2024", "QZ");
    grupo(1, "2111", "D", "2024", "QZ");
    grupo(2, "2112", "C", "2024", "QZ");
    grupo(4, "2111", "D", "2023", "QZ");
    grupo(5, "2999", "C", "2023", "QZ");
    grupo(6, "2111", "D", "2024", "SP");
    grupo(7, "2888", "C", "2024", "SP");
    auto r = regras(QStringLiteral("QZ"), QStringLiteral("2025"));
    // The rules of 2025 read the groups of the year before. In 2024 QZ has 2111 D, 2112 C and 2113
    // D in group order, so the row after 2111 is 2112.
    EXPECT_EQ(r->RetornaContaContrapartida(QStringLiteral("2111")), u"2112");
    EXPECT_TRUE(r->RetornaContaContrapartida(QStringLiteral("2112")).isEmpty()); // a credit row
    EXPECT_TRUE(r->RetornaContaContrapartida(QStringLiteral("2113")).isEmpty()); // the last row: no counterpart
    // The account must match in full; taken as a prefix, 2 would fit these accounts.
    EXPECT_TRUE(r->RetornaContaContrapartida(QStringLiteral("2")).isEmpty());
    // Rules of 2024 read the rows of 2023, where 2999 follows 2111.
    EXPECT_EQ(regras(QStringLiteral("QZ"), QStringLiteral("2024"))->RetornaContaContrapartida(QStringLiteral("2111")),
              u"2999");
    EXPECT_EQ(regras(QStringLiteral("QZ"), QStringLiteral("2013"))->RetornaContaContrapartida(QStringLiteral("2111")),
              QString()); // 2012 has no rows
}

TEST_F(LeituraPCASP, AuxiliaryFileByUpperCaseName)
{
    // The length is given because the content is binary: 5 characters, 2 control bytes and 6
    // characters make 13. The comparison below is on bytes, so a conversion to text on the way
    // would be noticed.
    const QByteArray dados("<xml>\x01\x02</xml>", 13);
    pcasp().execute(QStringLiteral("INSERT INTO ARQ_AUX (CODIGO, NOMEARQ, DADOS) VALUES (1, 'TABELA.XML', :D)"),
                    {{QStringLiteral("D"), dados}});
    auto r = regras(QStringLiteral("QZ"), QStringLiteral("2025"));
    EXPECT_EQ(r->RetornaArquivoAuxiliar(QStringLiteral("tabela.xml")).toBytes(), dados);
    EXPECT_TRUE(r->RetornaArquivoAuxiliar(QStringLiteral("outra.xml")).isNull());
    // The name must reach the statement as a value. Pasted into the text, these quotes would make
    // the condition true for the stored row and return its content in place of null.
    EXPECT_TRUE(r->RetornaArquivoAuxiliar(QStringLiteral("x' OR '1'='1")).isNull());
}

// ---- Movement in a month

class Movimento : public PCASPBases {
protected:
    // A null opening flag is written as NULL, which the search treats differently from N. An
    // invalid date is how the tests leave an end or a start date open.
    static void empresa(int codigo, const char *abertura, const QDate &ext, const QDate &inicio)
    {
        nuve().execute(
            QStringLiteral("INSERT INTO TABEMPRESA (PK_TABEMPRESA, EMPRESA, ABERTURA_DIARIO, DATA_EXT, DATA_INICIO) "
                           "VALUES (-1, :E, :A, :X, :I)"),
            {{QStringLiteral("E"), codigo},
             {QStringLiteral("A"), abertura ? orb::Value(abertura) : orb::Value()},
             {QStringLiteral("X"), ext},
             {QStringLiteral("I"), inicio}});
    }
};

TEST_F(Movimento, MonthsAboveTwelveAnswerFalseWithoutADatabase)
{
    // This connection is broken below, so it must not be the one the other tests share.
    orb::db::Connection ano(nuveDb().params());
    auto r = std::make_shared<TPCASP>(QStringLiteral("QZ"), QStringLiteral("2025"),
                                      std::make_shared<TPCASPDataNUVE>(&ano, &pcasp()), -1);
    ano.disconnect();
    orb::db::ConnectParams p = ano.params();
    p.database = nuveDb().dir() + QStringLiteral("/NAO_EXISTE.FDB");
    ano.setParams(p);
    // Months above 12 are answered before the database is touched, since a query on this
    // connection would throw. The last check proves that with month 0, which does have to query.
    EXPECT_FALSE(r->ExisteMovimento(13, QString()));
    EXPECT_FALSE(r->ExisteMovimento(14, QStringLiteral("1")));
    EXPECT_FALSE(r->ExisteMovimento(15, QString()));
    EXPECT_THROW(r->ExisteMovimento(0, QString()), orb::db::FbError);
}

TEST_F(Movimento, MonthZeroLooksAtTheCompaniesOpening)
{
    auto r = regras(QStringLiteral("QZ"), QStringLiteral("2025"));
    EXPECT_FALSE(r->ExisteMovimento(0, QString()));
    empresa(1, "N", QDate(), QDate());
    EXPECT_FALSE(r->ExisteMovimento(0, QString()));
    // The end date is the day before the year begins, so an opening flag of S is not enough.
    empresa(2, "S", QDate(2024, 12, 31), QDate());
    EXPECT_FALSE(r->ExisteMovimento(0, QString()));
    // This company sits on each limit at once: no opening flag, which is not the same as N, an end
    // on the first day of the year and a start on that day. All of these still count.
    empresa(3, nullptr, QDate(2025, 1, 1), QDate(2025, 1, 1));
    EXPECT_TRUE(r->ExisteMovimento(0, QString()));
    EXPECT_TRUE(r->ExisteMovimento(0, QStringLiteral(" 3 ")));
    EXPECT_FALSE(r->ExisteMovimento(0, QStringLiteral("2")));
    // A start one day later is too late. Company 4 is asked for by number, because company 3 would
    // otherwise answer for it.
    empresa(4, "S", QDate(), QDate(2025, 1, 2));
    EXPECT_FALSE(r->ExisteMovimento(0, QStringLiteral("4")));
}

TEST_F(Movimento, AMonthIsFoundInTheTreasuryOrInTheBudgetTables)
{
    // The same object is used throughout the test, so each call has to query again; a cached
    // answer would miss the rows added between the checks.
    auto r = regras(QStringLiteral("QZ"), QStringLiteral("2025"));
    EXPECT_FALSE(r->ExisteMovimento(3, QString()));

    // The treasury entry has no company of its own. It is found through the account and its
    // detail, so all three rows are needed before a company can be matched.
    nuve().execute(QStringLiteral("INSERT INTO DESCON (PK_DESCON, CONTA, EMPRESA) VALUES (-1, '10', 1)"));
    nuve().execute(
        QStringLiteral("INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, CONTA, CONTAD) VALUES (-1, '10', 1)"));
    nuve().execute(QStringLiteral("INSERT INTO ORDCAI (PK_ORDCAI, CONTA, CONTAD, DTLAN, DEBIT, CREDI) "
                                  "VALUES (-1, '10', 1, '2025-03-10', 0, 5)"));
    EXPECT_TRUE(r->ExisteMovimento(3, QString()));
    EXPECT_TRUE(r->ExisteMovimento(3, QStringLiteral("1")));
    // The same entry must vanish for another company and for another month, so neither condition
    // may be lost from the search.
    EXPECT_FALSE(r->ExisteMovimento(3, QStringLiteral("2")));
    EXPECT_FALSE(r->ExisteMovimento(4, QString()));
    // Zero amounts and the first day of the year do not count.
    nuve().execute(QStringLiteral("INSERT INTO ORDCAI (PK_ORDCAI, CONTA, CONTAD, DTLAN, DEBIT, CREDI) "
                                  "VALUES (-1, '10', 1, '2025-05-10', 0, 0)"));
    // This entry has an amount, so the date alone keeps it out: entries of 1 January do not make
    // January a month with movement.
    nuve().execute(QStringLiteral("INSERT INTO ORDCAI (PK_ORDCAI, CONTA, CONTAD, DTLAN, DEBIT, CREDI) "
                                  "VALUES (-1, '10', 1, '2025-01-01', 1, 0)"));
    EXPECT_FALSE(r->ExisteMovimento(5, QString()));
    EXPECT_FALSE(r->ExisteMovimento(1, QString()));

    // A revenue entry of an ordinary ficha, the last place looked at.
    nuve().execute(QStringLiteral("INSERT INTO RECDIS (PK_RECDIS, FICHA, EMPRESA, EXTRA) VALUES (-1, 7, 2, 'N')"));
    // The last day of the month lies inside the range searched. A limit that stops before the 30th
    // would miss this row.
    nuve().execute(
        QStringLiteral("INSERT INTO RECALP (PK_RECALP, FICHA, DTLAN, VALOR) VALUES (-1, 7, '2025-06-30', 1.5)"));
    EXPECT_TRUE(r->ExisteMovimento(6, QStringLiteral("2")));
    EXPECT_FALSE(r->ExisteMovimento(6, QStringLiteral("1")));
    // The ficha is no longer an ordinary one, and the same entry, unchanged in date and value,
    // stops counting.
    nuve().execute(QStringLiteral("UPDATE RECDIS SET EXTRA = 'S'"));
    EXPECT_FALSE(r->ExisteMovimento(6, QString()));

    // A commitment of an ordinary ficha.
    nuve().execute(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA, EMPRESA, EXTRA) VALUES (-1, 9, 1, 'N')"));
    // Dated on the first of August, so the lower end of the month is covered too. Only 1 January
    // is left out as a first day.
    nuve().execute(QStringLiteral(
        "INSERT INTO DESPES (PK_DESPES, PKEMP, FICHA, DATAE, VADEM) VALUES (-1, 1, 9, '2025-08-01', 10)"));
    EXPECT_TRUE(r->ExisteMovimento(8, QStringLiteral("1")));
}

// Every place looked at, holding another client's rows alone: that client
// has the movement, the rules' own client has none.
TEST_F(Movimento, AnotherClientsMovementIsNotTheClients)
{
    // Each row carries client 2, including the ones that are just joined to, so that client's
    // search can follow the links from start to end.
    nuve().executeScript(QStringLiteral(R"(
        INSERT INTO TABEMPRESA (PK_TABEMPRESA, EMPRESA, ABERTURA_DIARIO, DB) VALUES (-1, 1, 'S', 2);
        INSERT INTO DESCON (PK_DESCON, CONTA, EMPRESA, DB) VALUES (-1, '10', 1, 2);
        INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, CONTA, CONTAD, DB) VALUES (-1, '10', 1, 2);
        INSERT INTO ORDCAI (PK_ORDCAI, CONTA, CONTAD, DTLAN, DEBIT, CREDI, DB) VALUES (-1, '10', 1, '2025-03-10', 0, 5, 2);
        INSERT INTO DESDIS (PK_DESDIS, FICHA, EMPRESA, EXTRA, DB) VALUES (-1, 9, 1, 'N', 2);
        INSERT INTO DESPES (PK_DESPES, PKEMP, FICHA, DATAE, VADEM, DB) VALUES (-1, 1, 9, '2025-04-01', 10, 2);
        INSERT INTO DESLIQ (PK_DESLIQ, PKEMP, NUMSUB, DATAE, VADEM, DB) VALUES (-1, 1, 1, '2025-05-02', 10, 2);
        INSERT INTO DESALD (PK_DESALD, FICHA, DTLAN, VALOR, DB) VALUES (-1, 9, '2025-07-03', 4, 2);
        INSERT INTO RECDIS (PK_RECDIS, FICHA, EMPRESA, EXTRA, DB) VALUES (-1, 7, 1, 'N', 2);
        INSERT INTO RECALP (PK_RECALP, FICHA, DTLAN, VALOR, DB) VALUES (-1, 7, '2025-06-30', 1.5, 2);
    )"));
    // Each month leads to a different place: 0 to the company opening, 3 to ORDCAI, 4 to DESPES, 5
    // to DESLIQ, 6 to RECALP and 7 to DESALD. A client filter missing from one of them fails for
    // that month alone.
    for (unsigned char mes : {0, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(int(mes));
        // Client 2 has to find the movement first. Without that check, a false for client 1 could
        // just as well come from rows that do not join.
        EXPECT_TRUE(regras(QStringLiteral("QZ"), QStringLiteral("2025"), 2)->ExisteMovimento(mes, QString()));
        EXPECT_FALSE(regras(QStringLiteral("QZ"), QStringLiteral("2025"), 1)->ExisteMovimento(mes, QString()));
    }
}

} // namespace
