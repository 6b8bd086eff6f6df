/*
 * Pins down how account codes turn from text into the digit strings each state expects. A state's
 * letters map to an index, and that index, together with a year, selects the length or zero
 * padding that TCatec and TCodre apply when they write their digits. Called without a state,
 * TCatec gives the dotted form instead. The cases share no state, so they can run in any order.
 */
#include "pcasp/uTPCASP.h"

#include <gtest/gtest.h>

namespace {

using namespace orb::pcasp;

TEST(StrToPCASPUF, FixedOrderAnyCaseAndUnknown)
{
    EXPECT_EQ(StrToPCASPUF(QStringLiteral("qz")), 16);
    EXPECT_EQ(StrToPCASPUF(QStringLiteral("QZ")), int(UfQZ));
    // Index 0 is a valid state, so unknown or null text has to answer -1 rather than 0.
    EXPECT_EQ(StrToPCASPUF(QStringLiteral("AC")), 0);
    EXPECT_EQ(StrToPCASPUF(QStringLiteral("Pr")), int(UfPR));
    EXPECT_EQ(StrToPCASPUF(QStringLiteral("to")), 26);
    EXPECT_EQ(StrToPCASPUF(QStringLiteral("XX")), -1);
    EXPECT_EQ(StrToPCASPUF(QString()), -1);
    // The round trip needs the enum to run without gaps from 0 to UfTO, and both functions to keep
    // the same order.
    for (int i = 0; i <= int(UfTO); ++i)
        EXPECT_EQ(StrToPCASPUF(PCASPUFToStr(TPCASPUF(i))), i);
}

TEST(TCatec, SplitsSixPartsAndJoinsFurtherOnesIntoTheSubBreakdown)
{
    const TCatec c(QStringLiteral("3.3.90.30.01.02.03"));
    EXPECT_EQ(c.Categoria, u"3");
    EXPECT_EQ(c.Grupo, u"3");
    EXPECT_EQ(c.Modalidade, u"90");
    EXPECT_EQ(c.Elemento, u"30");
    EXPECT_EQ(c.Desdobro, u"01");
    // Parts six and seven, "02" and "03", are joined without a point, so the dotted form does not
    // reproduce the input.
    EXPECT_EQ(c.Subdesdobro, u"0203");
    EXPECT_EQ(c.ToString(), u"3.3.90.30.01.0203");
    EXPECT_EQ(c.ToString(UfSP, QStringLiteral("2025")), u"339030010203");
}

TEST(TCatec, EmptySubBreakdownTakesTheStatesDefault)
{
    const TCatec c(QStringLiteral("3.3.90.30"));
    EXPECT_TRUE(c.Desdobro.isEmpty());
    EXPECT_TRUE(c.Subdesdobro.isEmpty());
    EXPECT_EQ(c.ToString(), u"3.3.90.30");
    // The padding depends on the state: eight zeros here make 14 digits, while UfQZ below adds two
    // and makes 8.
    EXPECT_EQ(c.ToString(UfAL, QStringLiteral("2025")), u"339030"
                                                        "00000000");
    EXPECT_EQ(c.ToString(UfQZ, QStringLiteral("x")), u"339030"
                                                     "00"); // the year is not read
    // With "01" given, only the part after it is filled: 8 digits plus six zeros for UfRS, plus
    // four for UfPA.
    EXPECT_EQ(TCatec(QStringLiteral("3.3.90.30.01")).ToString(UfRS, QString()), u"33903001"
                                                                                "000000");
    EXPECT_EQ(TCatec(QStringLiteral("3.3.90.30.01")).ToString(UfPA, QString()), u"339030010000");
}

TEST(TCatec, BlanksSeparateLikePointsAndEmptyTextLeavesAllEmpty)
{
    // Blanks around a point yield no empty part, yet the one between 90 and 30 separates them.
    const TCatec c(QStringLiteral(" 3 . 3.90 30"));
    EXPECT_EQ(c.ToString(), u"3.3.90.30");
    const TCatec vazio{QString()};
    EXPECT_TRUE(vazio.Categoria.isEmpty());
    // The first four parts keep their three points even when empty; the two after them add none.
    EXPECT_EQ(vazio.ToString(), u"...");
}

struct CasoCodre {
    TPCASPUF uf;
    const char *ano;
    int digitos;
};

class TCodreLength : public ::testing::TestWithParam<CasoCodre> {};

TEST_P(TCodreLength, CutsTheDigitsToTheStatesLengthOfTheYear)
{
    const CasoCodre c = GetParam();
    const TCodre codre(QStringLiteral("1.1.2.2.50.1.1.01.00.11.22"));
    // All 16 digits of the code above without its points; a case of 8 expects "11225011".
    const QString digitos = QStringLiteral("11225011010011").append(u"22");
    // CasoCodre has no printer, so the message names the failing state and year.
    EXPECT_EQ(codre.ToString(c.uf, QLatin1String(c.ano)), digitos.left(c.digitos))
        << PCASPUFToStr(c.uf).toStdString() << " " << c.ano;
}

// Several pairs straddle a change of length, such as UfSP with 8 in 2018 and 10 in 2019. A later
// year can also be shorter: UfAL drops from 16 to 14.
INSTANTIATE_TEST_SUITE_P(
    BandasDeAno, TCodreLength,
    ::testing::Values(CasoCodre{UfMA, "2017", 8}, CasoCodre{UfMA, "2018", 8}, CasoCodre{UfMA, "2019", 8},
                      CasoCodre{UfMA, "2020", 8}, CasoCodre{UfMA, "2021", 10}, CasoCodre{UfMS, "2017", 8},
                      CasoCodre{UfMS, "2018", 8}, CasoCodre{UfMS, "2020", 8}, CasoCodre{UfMS, "2021", 12},
                      CasoCodre{UfRJ, "2017", 8}, CasoCodre{UfRJ, "2018", 8}, CasoCodre{UfRJ, "2019", 10},
                      CasoCodre{UfRJ, "2021", 10}, CasoCodre{UfSP, "2017", 8}, CasoCodre{UfSP, "2018", 8},
                      CasoCodre{UfSP, "2019", 10}, CasoCodre{UfSP, "2020", 10}, CasoCodre{UfSP, "2021", 10},
                      CasoCodre{UfTO, "2017", 16}, CasoCodre{UfTO, "2025", 16}, CasoCodre{UfMT, "2017", 10},
                      CasoCodre{UfMT, "2018", 14}, CasoCodre{UfPR, "2017", 12}, CasoCodre{UfAL, "2017", 16},
                      CasoCodre{UfAL, "2018", 14}, CasoCodre{UfCE, "2017", 8}, CasoCodre{UfCE, "2018", 10},
                      CasoCodre{UfQZ, "2025", 8}));

TEST(TCodre, AYearThatIsNoNumberRaises)
{
    EXPECT_THROW(TCodre(QStringLiteral("1.1")).ToString(UfSP, QStringLiteral("20x1")), orb::ConversionError);
}

TEST(DescricaoFonteRecurso, LabelsAndTheControlValues)
{
    EXPECT_EQ(DescricaoFonteRecurso(0), u"Ensino Infantil - Creche (R.Próprios-25%)");
    EXPECT_EQ(DescricaoFonteRecurso(6), u"Fundeb Prof .Educação Básica - Fundamental");
    EXPECT_EQ(DescricaoFonteRecurso(12), u"Saúde Vínculado(100%)");
    EXPECT_EQ(DescricaoFonteRecurso(15), u"Transf.União Emenda Parlam. bancada");
    // Values without a label give empty text instead of raising, even one as far out as 200.
    EXPECT_TRUE(DescricaoFonteRecurso(16).isEmpty());
    EXPECT_TRUE(DescricaoFonteRecurso(17).isEmpty());
    EXPECT_TRUE(DescricaoFonteRecurso(200).isEmpty());
}

} // namespace
