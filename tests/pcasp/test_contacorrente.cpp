/*
 * Checks the field lists, select lists and grouping lists that each state's table gives for an
 * account type, a kind and a year. The first tests compare answers with texts written out here,
 * and cover the dispatch by state, the year bands and the requests that get no answer. The later
 * ones collect the answers of a set of states over a wide range of types and years, then check
 * that select and grouping agree and that the SQL runs on a database with one journal row. Exact
 * texts are compared with their blanks; where blanks carry no meaning, the lists are split into
 * items first.
 */
#include "ItensSql.h"
#include "pcasp/ContaCorrente.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <ostream>
#include <set>

namespace orb::pcasp {
// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// PCASPVariant. Moved to the unnamed namespace below, it would no longer be found and failures
// would not show the value this way.
void PrintTo(const PCASPVariant &v, std::ostream *os)
{
    // The order matters: text and list are dereferenced only once the variant is known to hold
    // them, and the unassigned case has neither.
    if (v.isUnassigned())
        *os << "<unassigned>";
    else if (v.isText())
        *os << '"' << v.text()->toStdString() << '"';
    else
        *os << '[' << v.array()->join(QStringLiteral(", ")).toStdString() << ']';
}
} // namespace orb::pcasp

namespace {

using orb::pcasp::PCASPVariant;
using orb::pcasp::RetornaCamposContaCorrente;
using orb::pcasp::sqlListItems;

// A default variant, unassigned. It is what a fresh result still holds when the request has no
// answer, and it differs from an empty text and from an empty list.
const PCASPVariant kUntouched;

using orb::pcasp::test::names;
using orb::pcasp::test::normalisedItems;

// Builds the select items expected for a list of names by putting the journal table before each.
// ISF is the exception, because it falls back to the chart when the journal has none: "UG, ISF"
// gives CONDIA_ORB.UG and the COALESCE item with its alias.
QStringList columnItems(const char *commaSeparated)
{
    QStringList out;
    for (const QString &n : names(commaSeparated))
        out << (n == QLatin1String("ISF")
                    ? QStringLiteral("COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF")
                    : QStringLiteral("CONDIA_ORB.") + n);
    return out;
}

// Type 2 as expected for 2022, where CONTA_TIPO becomes '0' for accounts that start with
// 111110100. The blank at the end is part of the text, since the comparison is exact.
const char *const S2a =
    "CONDIA_ORB.UG, CONDIA_ORB.FONINDUSO, CONDIA_ORB.BALCO, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, "
    "CONDIA_ORB.DVAGENCIA, CONDIA_ORB.CONTA_XML, CONDIA_ORB.DVCONTA_XML, CONDIA_ORB.CONTA, CASE   WHEN "
    "SUBSTRING(CONDIA_ORB.BALCO FROM 1 FOR 9) = '111110100' THEN '0'   ELSE CONDIA_ORB.CONTA_TIPO END AS CONTA_TIPO, "
    "COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF, CONDIA_ORB.FONRO, "
    "CAST(COALESCE(CONDIA_ORB.FONGRUPO,0) AS INTEGER) AS FONGRUPO, CONDIA_ORB.TIPO_MOV, CONDIA_ORB.IE ";
// Type 2 as expected for 2023. The rule on the account is gone, and CONTA_TIPO '5' and '6' become
// '1' and '2'.
const char *const S2b =
    "CONDIA_ORB.UG, CONDIA_ORB.FONINDUSO, CONDIA_ORB.BALCO, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, "
    "CONDIA_ORB.DVAGENCIA, CONDIA_ORB.CONTA_XML, CONDIA_ORB.DVCONTA_XML, CONDIA_ORB.CONTA, CASE     WHEN "
    "CONDIA_ORB.CONTA_TIPO = '5' THEN '1'     WHEN CONDIA_ORB.CONTA_TIPO = '6' THEN '2'     ELSE CONDIA_ORB.CONTA_TIPO "
    "  END AS CONTA_TIPO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF, CONDIA_ORB.FONRO, "
    "CAST(COALESCE(CONDIA_ORB.FONGRUPO,0) AS INTEGER) AS FONGRUPO, CONDIA_ORB.TIPO_MOV, CONDIA_ORB.IE ";
// The 2023 select list without its three column aliases. The AS inside CAST stays, since it names
// a type and not a column.
const char *const G2b =
    "CONDIA_ORB.UG, CONDIA_ORB.FONINDUSO, CONDIA_ORB.BALCO, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, "
    "CONDIA_ORB.DVAGENCIA, CONDIA_ORB.CONTA_XML, CONDIA_ORB.DVCONTA_XML, CONDIA_ORB.CONTA, CASE     WHEN "
    "CONDIA_ORB.CONTA_TIPO = '5' THEN '1'     WHEN CONDIA_ORB.CONTA_TIPO = '6' THEN '2'     ELSE CONDIA_ORB.CONTA_TIPO "
    "  END, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN), CONDIA_ORB.FONRO, "
    "CAST(COALESCE(CONDIA_ORB.FONGRUPO,0) AS INTEGER), CONDIA_ORB.TIPO_MOV, CONDIA_ORB.IE ";
// The key fields are the same on both sides of the 2023 change. CONTA and IE are selected but are
// not part of the key.
const char *const A2 = "UG, FONINDUSO, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ISF, "
                       "FONRO, FONGRUPO, TIPO_MOV";
// With no alias in it, this one text serves as both the select and the grouping list.
const char *const S9 = "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODLO, CONDIA_ORB.UO, CONDIA_ORB.NDOC ";
// Named after one type but also expected for type 15 from 2016 on, which is where it is used
// below.
const char *const S14 = "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODLO, CONDIA_ORB.UO, CONDIA_ORB.DATA_XML, "
                        "CONDIA_ORB.NDOC, CONDIA_ORB.ANO_DOC, CONDIA_ORB.NDOC_TIPO, CONDIA_ORB.NUMLIQ ";
// The 2015 list of type 15 ends at ANO_DOC; NDOC_TIPO and NUMLIQ come in with the text above.
const char *const S15a = "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODLO, CONDIA_ORB.UO, CONDIA_ORB.DATA_XML, "
                         "CONDIA_ORB.NDOC, CONDIA_ORB.ANO_DOC ";
const char *const S16a =
    "CONDIA_ORB.UG,CONDIA_ORB.BALCO,CONDIA_ORB.CODLO, CONDIA_ORB.UO, CONDIA_ORB.NDOC, CONDIA_ORB.ANO_DOC, "
    "CONDIA_ORB.DATA_XML, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, CONDIA_ORB.DVAGENCIA, CONDIA_ORB.CONTA_XML, "
    "CONDIA_ORB.DVCONTA_XML, CONDIA_ORB.CONTA_TIPO, CONDIA_ORB.ORDPGSEQ  ";
// The 2016 list is not the 2015 one with columns added at its end: NUMLIQ, FONRO, FONGRUPO and
// ATO_DATA stand in the middle, so the order has to be kept too.
const char *const S16b =
    "CONDIA_ORB.UG,CONDIA_ORB.BALCO,CONDIA_ORB.CODLO, CONDIA_ORB.UO, CONDIA_ORB.NDOC, CONDIA_ORB.ANO_DOC, "
    "CONDIA_ORB.DATA_XML, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, CONDIA_ORB.DVAGENCIA, CONDIA_ORB.NUMLIQ, "
    "CONDIA_ORB.FONRO, CONDIA_ORB.FONGRUPO, CONDIA_ORB.ATO_DATA,CONDIA_ORB.CONTA_XML, CONDIA_ORB.DVCONTA_XML, "
    "CONDIA_ORB.CONTA_TIPO, CONDIA_ORB.ORDPGSEQ, CONDIA_ORB.NDOC_TIPO, CONDIA_ORB.FORN_IDENT, CONDIA_ORB.CONTA, "
    "CONDIA_ORB.FONINDUSO ";
// ANO_DOC stands twice, here and in the next text, and the exact comparison needs both. This text
// has no blank at its end, while the next one has.
const char *const S20a = "CONDIA_ORB.UG, CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.ISF, "
                         "CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF, CONDIA_ORB.NDOC, CONDIA_ORB.ANO_DOC, "
                         "CONDIA_ORB.CODLO, CONDIA_ORB.ANO_DOC, CONDIA_ORB.DATA_XML, CONDIA_ORB.NUMLIQ, CONDIA_ORB.IE";
const char *const S20b =
    "CONDIA_ORB.UG, CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF, "
    "CONDIA_ORB.NDOC, CONDIA_ORB.ANO_DOC, CONDIA_ORB.CODLO, CONDIA_ORB.ANO_DOC, CONDIA_ORB.DATA_XML, "
    "CONDIA_ORB.NUMLIQ, CONDIA_ORB.FORN_IDENT, CONDIA_ORB.IE, CONDIA_ORB.TIPO_RECURSO ";
const char *const S7 = "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CDCATEC, CONDIA_ORB.CODLO, CONDIA_ORB.UO, "
                       "CONDIA_ORB.CDFUNCAO, CONDIA_ORB.CDSUBFUNCAO, CONDIA_ORB.CDPROGRAMA, CONDIA_ORB.CDPROJATIV, "
                       "CONDIA_ORB.FONRO, CONDIA_ORB.FONGRUPO, CONDIA_ORB.FONINDUSO ";
// The select list for a state that has no table of its own. The grouping list differs from it by
// the missing alias.
const char *const DefaultS =
    "CONDIA_ORB.UG,CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF ";

// One request and its answer. The answer may be written as SQL text, as a list of names or as
// kUntouched, since the variant takes all three.
struct Case {
    int tipo;
    const char *kind;
    const char *year;
    PCASPVariant expected;
};

// Asks through the dispatching function and not through a builder, so the choice of the state's
// table is checked along with the answer. A mismatch does not stop the loop.
void checkCases(const char *uf, const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        // The cases share one EXPECT line, so the trace is what tells a failed one from the
        // others.
        SCOPED_TRACE(testing::Message() << uf << " type " << c.tipo << " kind " << c.kind << " year " << c.year);
        EXPECT_EQ(RetornaCamposContaCorrente(QString::fromLatin1(uf), QString::fromLatin1(c.year), c.tipo,
                                             QString::fromLatin1(c.kind)),
                  c.expected);
    }
}

TEST(ContaCorrenteQZ, AnswersByTypeKindAndYear)
{
    // The years come in pairs on both sides of a change: 2022 and 2023 for type 2, 2015 and 2016
    // for types 15 and 16, 2021 and 2022 for type 20. A limit moved by one year makes one of the
    // pair fail. Type 0 has a select list but no grouping list.
    checkCases("QZ",
               {
                   {0, "A", "2025", names("UG, BALCO")},
                   {0, "S", "2025", "CONDIA_ORB.UG,CONDIA_ORB.BALCO "},
                   {0, "G", "2025", kUntouched},
                   {2, "S", "2022", S2a},
                   {2, "S", "2023", S2b},
                   {2, "G", "2023", G2b},
                   {2, "A", "2022", names(A2)},
                   {2, "A", "2023", names(A2)},
                   {6, "S", "2025",
                    "CONDIA_ORB.UG, CONDIA_ORB.FONINDUSO, CONDIA_ORB.BALCO, CONDIA_ORB.CODRE, CONDIA_ORB.FONRO, "
                    "CAST(COALESCE(CONDIA_ORB.FONGRUPO,0) AS INTEGER) AS FONGRUPO "},
                   {7, "G", "2025", S7},
                   {9, "S", "2025", S9},
                   {9, "G", "2025", S9},
                   {15, "S", "2015", S15a},
                   {15, "G", "2015", S15a},
                   {15, "S", "2016", S14},
                   {15, "A", "2015", names("UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NUMLIQ")},
                   {15, "A", "2016", names("UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NDOC_TIPO, NUMLIQ")},
                   {16, "S", "2015", S16a},
                   {16, "S", "2016", S16b},
                   {16, "A", "2015",
                    names("UG, BALCO, CODLO, UO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, "
                          "DVCONTA_XML, CONTA_TIPO, ORDPGSEQ")},
                   {16, "A", "2016",
                    names("UG, BALCO, CODLO, UO, NDOC, NDOC_TIPO, ANO_DOC, DATA_XML, BANCO, AGENCIA, DVAGENCIA, "
                          "NUMLIQ, FONRO, FONGRUPO, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ORDPGSEQ, CONTA, FONINDUSO")},
                   {20, "S", "2021", S20a},
                   {20, "S", "2022", S20b},
                   {20, "A", "2021", names("UG, BALCO, ISF, ANO_DOC, DATA_XML, NUMLIQ")},
                   {20, "A", "2022", names("UG, BALCO, ISF, ANO_DOC, DATA_XML, NUMLIQ, TIPO_RECURSO, FORN_IDENT")},
                   {21, "G", "2025",
                    "CONDIA_ORB.UG, CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN)"},
               });
}

// A request without an answer must leave the result as it was, neither cleared nor set to an empty
// text.
TEST(ContaCorrenteQZ, TypesOutsideTheTableAndOtherKindsLeaveTheResult)
{
    std::vector<Case> cases;
    // Covers the number right after the last type, a negative one and one far outside.
    for (int tipo : {22, -1, 99})
        for (const char *kind : {"A", "S", "G"})
            cases.push_back({tipo, kind, "2025", kUntouched});
    // Kinds are case-sensitive and must match whole, so "s" and "SG" get nothing even for a type
    // that answers "S". The 22 types with five kinds make 110 cases, beside the 9 above.
    for (int tipo = 0; tipo <= 21; ++tipo)
        for (const char *kind : {"s", "a", "g", "", "SG"})
            cases.push_back({tipo, kind, "2025", kUntouched});
    checkCases("QZ", cases);

    // A value already held survives a request without answer and is replaced
    // whole by one with an answer.
    PCASPVariant held(QStringList{QStringLiteral("X")});
    // Type 0 has no grouping list for QZ, which makes this a request without an answer.
    RetornaCamposContaCorrente(QStringLiteral("QZ"), QStringLiteral("2025"), 0, QStringLiteral("G"), held);
    EXPECT_EQ(held, PCASPVariant(QStringList{QStringLiteral("X")}));
    // The list held before is replaced by a text, so the result may change its form and not just
    // its content.
    RetornaCamposContaCorrente(QStringLiteral("QZ"), QStringLiteral("2025"), 9, QStringLiteral("S"), held);
    EXPECT_EQ(held, PCASPVariant(S9));
}

// A year that is not a number must fail where it would decide the answer, and do no harm
// elsewhere.
TEST(ContaCorrenteQZ, YearTextIsReadOnlyWhereTheTypeHasYearBands)
{
    const QString badYear = QStringLiteral("20x5");
    for (int tipo = 0; tipo <= 21; ++tipo) {
        SCOPED_TRACE(tipo);
        // These are the four types whose answers change with the year in the table above.
        const bool readsYear = tipo == 2 || tipo == 15 || tipo == 16 || tipo == 20;
        for (const char *kind : {"A", "S", "G"}) {
            // The error does not depend on the kind: the year of such a type is converted for A, S
            // and G alike.
            if (readsYear)
                EXPECT_THROW(RetornaCamposContaCorrente(QStringLiteral("QZ"), badYear, tipo, QString::fromLatin1(kind)),
                             orb::ConversionError);
            else
                EXPECT_NO_THROW(
                    RetornaCamposContaCorrente(QStringLiteral("QZ"), badYear, tipo, QString::fromLatin1(kind)));
        }
    }
    // Beyond not throwing, a type without bands gives its normal answer for the unreadable year.
    EXPECT_EQ(RetornaCamposContaCorrente(QStringLiteral("QZ"), badYear, 7, QStringLiteral("S")), PCASPVariant(S7));
}

TEST(ContaCorrenteDispatch, VariantsWithoutBuilderGetTheDefault)
{
    // The default select list without its alias; the blank at the end is kept.
    const PCASPVariant groupList(
        "CONDIA_ORB.UG,CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) ");
    // State codes are matched by case, so "qz" and "sp" get the default and not the tables of QZ
    // and SP. The empty code gets it as well.
    for (const char *uf : {"SC", "DF", "", "qz", "sp"}) {
        std::vector<Case> cases;
        // The default does not look at the type: -1 and 50 answer like 0. It does not read the
        // year either, so "nada" raises no error.
        for (int tipo : {-1, 0, 2, 21, 50}) {
            cases.push_back({tipo, "A", "2025", names("UG, BALCO, ISF")});
            cases.push_back({tipo, "S", "2025", DefaultS});
            cases.push_back({tipo, "G", "2025", groupList});
            cases.push_back({tipo, "X", "2025", kUntouched});
            cases.push_back({tipo, "S", "nada", DefaultS});
        }
        checkCases(uf, cases);
    }
}

TEST(ContaCorrenteDispatch, EachVariantGoesToItsBuilder)
{
    using Builder = void (*)(const QString &, int, const QString &, PCASPVariant &);
    // SP and GO share one builder, so a change to it changes the answers of both states.
    const std::vector<std::pair<const char *, Builder>> routes = {
        {"QZ", orb::pcasp::RetornaCamposContaCorrenteQZ},
        {"SP", orb::pcasp::RetornaCamposContaCorrenteSPGO},
        {"GO", orb::pcasp::RetornaCamposContaCorrenteSPGO},
        {"PR", orb::pcasp::RetornaCamposContaCorrentePR},
    };
    // The types run from -1 to 40, past both ends of the tables, so the dispatch must agree with
    // the builder on requests without an answer too. In all, 4 states, 42 types, 3 years and 3
    // kinds make 1512 comparisons.
    for (const auto &[uf, builder] : routes)
        for (int tipo = -1; tipo <= 40; ++tipo)
            for (const char *year : {"2013", "2019", "2025"})
                for (const char *kind : {"A", "S", "G"}) {
                    SCOPED_TRACE(testing::Message() << uf << ' ' << tipo << ' ' << year << ' ' << kind);
                    // Starts unassigned in each round, so a request that the builder leaves alone
                    // compares equal to an unanswered one.
                    PCASPVariant direct;
                    builder(QString::fromLatin1(year), tipo, QString::fromLatin1(kind), direct);
                    EXPECT_EQ(RetornaCamposContaCorrente(QString::fromLatin1(uf), QString::fromLatin1(year), tipo,
                                                         QString::fromLatin1(kind)),
                              direct);
                }
    // The own state's table and the standard one name different columns.
    EXPECT_NE(RetornaCamposContaCorrente(QStringLiteral("SP"), QStringLiteral("2025"), 1, QStringLiteral("S")),
              RetornaCamposContaCorrente(QStringLiteral("QZ"), QStringLiteral("2025"), 1, QStringLiteral("S")));
    // Every variant with a builder of its own answers from it, not from the default.
    const PCASPVariant standard =
        RetornaCamposContaCorrente(QStringLiteral("SC"), QStringLiteral("2025"), 1, QStringLiteral("S"));
    for (const char *uf : {"AC", "AM", "BA", "MT", "MG", "MS", "PA", "PB", "PR", "PE", "QZ", "RO", "RR", "SE"}) {
        SCOPED_TRACE(uf);
        // The table is looked up by the state code in lower case, while the dispatch takes it in
        // upper case.
        EXPECT_NE(orb::pcasp::ContaCorrenteTable::resource(QString::fromLatin1(uf).toLower()), nullptr);
        EXPECT_NE(RetornaCamposContaCorrente(QString::fromLatin1(uf), QStringLiteral("2025"), 1, QStringLiteral("S")),
                  standard);
    }
}

TEST(ContaCorrenteSPGO, AnswersByTypeKindAndYear)
{
    // Shows the changes of 2014, 2018 and 2020 through the key fields. In 2014 type 8 gains
    // CA_COMPLETO, NUMEROATO and TIPOATO. The last four rows are requests without an answer: no
    // grouping list, a type past 38, a negative type and a kind in lower case.
    checkCases("SP", {
                         {1, "A", "2025", names("UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO")},
                         {2, "A", "2017", names("UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML")},
                         {2, "A", "2018",
                          names("UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, VINGRUPO, "
                                "VINCODIGO, CA_COMPLETO")},
                         {8, "A", "2013",
                          names("UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
                                "FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML")},
                         {8, "A", "2014",
                          names("UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
                                "FONGRUPO, VINGRUPO, CA_COMPLETO, VINCODIGO, DATA_XML, NUMEROATO, TIPOATO")},
                         {30, "A", "2020", names("UG, BALCO, ORGAORECEBEDOR, BALCOC, DATA_XML")},
                         {38, "G", "2025", kUntouched},
                         {39, "A", "2025", kUntouched},
                         {-1, "S", "2025", kUntouched},
                         {0, "s", "2025", kUntouched},
                     });

    // A select list is expected as items here, so blanks and line breaks inside the SQL may change
    // without failing the test.
    struct SelectCase {
        int tipo;
        const char *year;
        QStringList items;
    };
    // CA_COMPLETO is a key field of types 1 and 2 but is missing from their select items. From
    // 2018 type 2 gains FONGRUPO, VINGRUPO and VINCODIGO, and from 2020 type 30 gains BALCOC,
    // NATCONTRAPARTIDA and DATA_XML.
    const std::vector<SelectCase> selects = {
        {0, "2025", columnItems("UG, BALCO, ISF")},
        {1, "2025", columnItems("UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO")},
        {2, "2017", columnItems("UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML")},
        {2, "2018",
         columnItems("UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, VINGRUPO, VINCODIGO")},
        {30, "2019", columnItems("UG, BALCO, ORGAORECEBEDOR")},
        {30, "2020", columnItems("UG, BALCO, ORGAORECEBEDOR, BALCOC, NATCONTRAPARTIDA, DATA_XML")},
        {36, "2025", columnItems("UG, BALCO, BALCOC, NATCONTRAPARTIDA, DATA_XML")},
        {38, "2025",
         normalisedItems("CONDIA_ORB.UG,CONDIA_ORB.BALCO, CONDIA_ORB.FORN_TIPO, CONDIA_ORB.FORN_IDENT, "
                         "CONDIA_ORB.CONTR_GESTAO, CONDIA_ORB.ANO_CONTR_GESTAO, CONDIA_ORB.NDOC, CONDIA_ORB.ANO_DOC, "
                         "CONDIA_ORB.ANO_DOC, CONDIA_ORB.DATA_XML")},
    };
    for (const SelectCase &c : selects) {
        SCOPED_TRACE(testing::Message() << "type " << c.tipo << " year " << c.year);
        // Asked as GO, where the key fields above were asked as SP, so both codes of the shared
        // builder are used.
        const PCASPVariant s =
            RetornaCamposContaCorrente(QStringLiteral("GO"), QString::fromLatin1(c.year), c.tipo, QStringLiteral("S"));
        ASSERT_TRUE(s.isText());
        EXPECT_EQ(normalisedItems(*s.text()), c.items);
    }
}

TEST(ContaCorrenteSPGO, NoGroupingNoCompleteCodeInTheSelectAndYearOnlyWhereBanded)
{
    // The types that convert the year. Types outside this set must accept a year that is not a
    // number, and a type that gains a band has to be added here.
    const std::set<int> banded = {2, 8, 9, 22, 23, 24, 27, 30};
    for (int tipo = 0; tipo <= 38; ++tipo) {
        SCOPED_TRACE(tipo);
        // These years fall on different sides of the changes checked above, so the three rules
        // below hold in more than one band.
        for (const char *year : {"2013", "2017", "2020", "2025"}) {
            const QString y = QString::fromLatin1(year);
            EXPECT_EQ(RetornaCamposContaCorrente(QStringLiteral("SP"), y, tipo, QStringLiteral("G")), kUntouched);
            const PCASPVariant s = RetornaCamposContaCorrente(QStringLiteral("SP"), y, tipo, QStringLiteral("S"));
            // Stops the test before the text is dereferenced; it also states that types 0 to 38
            // all have a select list in these years.
            ASSERT_TRUE(s.isText());
            EXPECT_FALSE(s.text()->contains(QLatin1String("CA_COMPLETO")));
            EXPECT_TRUE(RetornaCamposContaCorrente(QStringLiteral("SP"), y, tipo, QStringLiteral("A")).isArray());
        }
        for (const char *kind : {"A", "S", "G", "X"}) {
            // Kinds G and X have no answer, yet a banded type still throws for them: the year is
            // converted whether or not an answer follows.
            if (banded.count(tipo))
                EXPECT_THROW(RetornaCamposContaCorrente(QStringLiteral("SP"), QStringLiteral("dois mil"), tipo,
                                                        QString::fromLatin1(kind)),
                             orb::ConversionError);
            else
                EXPECT_NO_THROW(RetornaCamposContaCorrente(QStringLiteral("SP"), QStringLiteral("dois mil"), tipo,
                                                           QString::fromLatin1(kind)));
        }
    }
    // Shared pieces: the same answers under several numbers.
    for (const auto &group : std::vector<std::vector<int>>{{10, 11, 15, 16, 17, 29}, {20, 21}, {22, 23, 24}})
        for (const char *year : {"2020", "2021"})
            for (int tipo : group)
                for (const char *kind : {"A", "S"})
                    EXPECT_EQ(RetornaCamposContaCorrente(QStringLiteral("SP"), QString::fromLatin1(year), tipo,
                                                         QString::fromLatin1(kind)),
                              RetornaCamposContaCorrente(QStringLiteral("SP"), QString::fromLatin1(year), group.front(),
                                                         QString::fromLatin1(kind)));
}

TEST(ContaCorrentePR, AnswersByTypeAndKind)
{
    // Kind A of type 0 names three fields, while its S and G also carry VINGRUPO and VINCODIGO.
    // Types 2 and 9 have no grouping list, and types 1 and 16 have no answer for the kinds asked.
    // The two rows with the year "ano" show that these types answer without reading the year.
    checkCases("PR", {
                         {0, "A", "2025", names("UG, BALCO, ISF")},
                         {0, "S", "2025",
                          "CONDIA_ORB.UG,CONDIA_ORB.BALCO, CONDIA_ORB.VINGRUPO, CONDIA_ORB.VINCODIGO, "
                          "COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF"},
                         {0, "G", "2025",
                          "CONDIA_ORB.UG,CONDIA_ORB.BALCO, CONDIA_ORB.VINGRUPO, CONDIA_ORB.VINCODIGO, "
                          "COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN)"},
                         {2, "G", "2025", kUntouched},
                         {9, "G", "2025", kUntouched},
                         {1, "S", "2025", kUntouched},
                         {16, "A", "2025", kUntouched},
                         {-1, "A", "2025", kUntouched},
                         {0, "a", "2025", kUntouched},
                         {2, "s", "2025", kUntouched},
                         {3, "", "2025", kUntouched},
                         {0, "A", "ano", names("UG, BALCO, ISF")},
                         {15, "A", "ano", names("UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC")},
                     });
    // Long lists are compared by item, so the exact blanks of the table do not matter, but the
    // order of the columns still does.
    const PCASPVariant s2 =
        RetornaCamposContaCorrente(QStringLiteral("PR"), QStringLiteral("2025"), 2, QStringLiteral("S"));
    ASSERT_TRUE(s2.isText());
    EXPECT_EQ(normalisedItems(*s2.text()),
              normalisedItems("CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, "
                              "CONDIA_ORB.CONTA, CONDIA_ORB.DVAGENCIA, CONDIA_ORB.CONTA_XML, CONDIA_ORB.DVCONTA_XML, "
                              "CONDIA_ORB.FONGRUPO, CONDIA_ORB.VINGRUPO, CONDIA_ORB.VINCODIGO"));
    // Type 3, unlike type 2, has a grouping list. Its ISF item is the bare COALESCE, without an
    // alias.
    const PCASPVariant g3 =
        RetornaCamposContaCorrente(QStringLiteral("PR"), QStringLiteral("2025"), 3, QStringLiteral("G"));
    ASSERT_TRUE(g3.isText());
    EXPECT_EQ(normalisedItems(*g3.text()),
              normalisedItems(
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FORN_TIPO, CONDIA_ORB.FORN_IDENT, CONDIA_ORB.VINGRUPO, "
                  "CONDIA_ORB.VINCODIGO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN)"));
}

TEST(SqlItems, SplitAndAliasesFollowParenthesesAndQuotes)
{
    // One SQL list with the two things derived from it: its items, and the same text with the
    // column aliases taken out.
    struct ItemCase {
        const char *text;
        QStringList items;
        const char *unaliased;
    };
    // A comma splits only outside parentheses and quotes, so COALESCE(A.F,0) stays whole and the
    // ',' and '(' in the CASE do not count. An alias goes together with the blank before it, and
    // the blank after it stays: "END AS T ,A.U" becomes "END ,A.U". The AS of CAST is kept, a
    // lower-case "as" counts as an alias, and an empty text gives no items.
    const std::vector<ItemCase> cases = {
        {"A.X,A.Y ", {"A.X", "A.Y"}, "A.X,A.Y "},
        {"CAST(COALESCE(A.F,0) AS INTEGER) AS F, A.G",
         {"CAST(COALESCE(A.F,0) AS INTEGER) AS F", "A.G"},
         "CAST(COALESCE(A.F,0) AS INTEGER), A.G"},
        {"CAST(A.F AS INTEGER)", {"CAST(A.F AS INTEGER)"}, "CAST(A.F AS INTEGER)"},
        {"CASE WHEN A.T = ',' THEN '(' ELSE A.T END AS T ,A.U",
         {"CASE WHEN A.T = ',' THEN '(' ELSE A.T END AS T", "A.U"},
         "CASE WHEN A.T = ',' THEN '(' ELSE A.T END ,A.U"},
        {"COALESCE(A.I, B.I) as ISF ", {"COALESCE(A.I, B.I) as ISF"}, "COALESCE(A.I, B.I) "},
        {"", {}, ""},
    };
    for (const ItemCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sqlListItems(QString::fromLatin1(c.text)), c.items);
        EXPECT_EQ(orb::pcasp::removeSqlAliases(QString::fromLatin1(c.text)), QString::fromLatin1(c.unaliased));
    }
}

// One select list with the grouping list of the same type and year. The grouping may be
// unassigned, so g must be tested before its text is read.
struct SelectAndGroup {
    int tipo;
    QString s;
    PCASPVariant g;
};

// Every (S, G) pair a variant answers, over the types and years it knows.
std::vector<SelectAndGroup> selectAndGroupPairs(const QString &uf)
{
    std::vector<SelectAndGroup> pairs;
    // Remembers the pairs already taken, since most years of a type can repeat the same texts and
    // the users of the list run SQL for each pair.
    QSet<QString> seen;
    // The ranges go well past the known types and years, 102 types by 15 years, so a new type or
    // band is picked up without a change here. The years must be numbers, because banded types
    // convert them.
    for (int tipo = -1; tipo <= 100; ++tipo)
        for (int year = 2012; year <= 2026; ++year) {
            const QString y = QString::number(year);
            const PCASPVariant s = RetornaCamposContaCorrente(uf, y, tipo, QStringLiteral("S"));
            if (!s.isText())
                continue;
            const PCASPVariant g = RetornaCamposContaCorrente(uf, y, tipo, QStringLiteral("G"));
            // Both texts form the key: the same select list with another grouping list is a new
            // pair.
            const QString key = *s.text() + QLatin1Char('|') + g.toText();
            if (!seen.contains(key)) {
                seen.insert(key);
                // The type stored is the first one that gave the pair. Later types with the same
                // texts are not listed, which matters to a caller that treats a type number as
                // special.
                pairs.push_back({tipo, *s.text(), g});
            }
        }
    return pairs;
}

// SC stands for the states that get the default, and SP also covers GO, which has the same
// builder. Three tests below walk this list, so a state added here must pass all of them.
const char *const kVariants[] = {"QZ", "SP", "PR", "SC", "AC", "AM", "BA", "MT",
                                 "MG", "MS", "PA", "PB", "PE", "RO", "RR", "SE"};
// Variants whose tables give no grouping text at all.
const QStringList kWithoutGrouping = {"SP", "BA", "MT", "PA"};

TEST(ContaCorrenteProperty, GroupingItemsAreTheSelectItemsWithoutAliases)
{
    for (const char *uf : kVariants) {
        // Counts the pairs that have a grouping list, so that a state whose pairs are all skipped
        // does not pass unseen.
        int grouped = 0;
        for (const auto &[tipo, s, g] : selectAndGroupPairs(QString::fromLatin1(uf))) {
            if (!g.isText())
                continue;
            ++grouped;
            SCOPED_TRACE(testing::Message() << uf << " type " << tipo << ": " << s.toStdString());
            // The aliases come out before the split, so "COALESCE(...) AS ISF" in the select
            // equals "COALESCE(...)" in the grouping.
            const QStringList sItems = normalisedItems(orb::pcasp::removeSqlAliases(s));
            const QStringList gItems = normalisedItems(*g.text());
            // As sets, the lists may differ in order, and a column named twice, like ANO_DOC in
            // type 20, counts once.
            const QSet<QString> sSet(sItems.begin(), sItems.end()), gSet(gItems.begin(), gItems.end());
            // The creditor's name of MS is selected beside its group, not grouped.
            if (QString::fromLatin1(uf) == QLatin1String("MS") && (tipo == 16 || tipo == 19)) {
                // The grouping must lie wholly inside the select list, and the size check allows
                // exactly one extra item, so a second ungrouped column still fails.
                EXPECT_TRUE(sSet.contains(gSet));
                EXPECT_EQ(sSet.size(), gSet.size() + 1);
            } else {
                EXPECT_EQ(gSet, sSet);
            }
            // Looks for an alias at the very end of an item. CAST(A.F AS INTEGER) passes because
            // it ends with a parenthesis and not with a word.
            for (const QString &item : gItems)
                EXPECT_FALSE(item.contains(QRegularExpression(QStringLiteral("\\sAS\\s+\\w+$"))));
        }
        // Fails both when a state loses its grouping lists and when one listed as having none
        // begins to answer.
        EXPECT_EQ(grouped > 0, !kWithoutGrouping.contains(QString::fromLatin1(uf))) << uf;
    }
}

// The relations that a variant's pieces name beside the journal and the chart.
QString joinsOf(const QString &uf)
{
    // These are left joins, so a journal row without a match is kept and the row count expected by
    // the caller stays at one.
    if (uf == u"PB" || uf == u"PE")
        return QStringLiteral(" LEFT JOIN VINCODIGO ON VINCODIGO.VINGRUPO = CONDIA_ORB.VINGRUPO AND "
                              "VINCODIGO.VINCODIGO = CONDIA_ORB.VINCODIGO ");
    // The joins on 1 = 0 match nothing; they are there so that columns named through DF_CONTR and
    // DF_CONC exist and read as null.
    if (uf == u"AM")
        return QStringLiteral(" LEFT JOIN DESFOR ON DESFOR.CODIF = CONDIA_ORB.CODIF LEFT JOIN DESFOR DF_CONTR ON 1 = 0 "
                              "LEFT JOIN DESFOR DF_CONC ON 1 = 0 LEFT JOIN RECTAB ON RECTAB.CODRE = CONDIA_ORB.CODRE ");
    if (uf == u"RR")
        return QStringLiteral(" LEFT JOIN FONGRUPO ON FONGRUPO.FONGRUPO = CONDIA_ORB.FONGRUPO ");
    // The other states name no further table, so nothing is added to the query.
    return QString();
}

TEST(ContaCorrenteDatabase, SelectAndGroupRunOnTheJournal)
{
    // This test makes a database of its own and does not use the suite fixture, so its rows need
    // no clearing.
    orb::test::TestDatabase db(QStringLiteral("nuve"));
    auto &conn = db.conn();
    // The chart row and the journal row have the same account. The inner join depends on that:
    // with different accounts the query would return nothing.
    conn.execute(QStringLiteral("INSERT INTO CONPLA_ORB (PK_CONPLA_ORB, BALCO, IDENTIFICADOR_SUP_FINAN) "
                                "VALUES (1, '111110101', 'F')"));
    // CONTA_TIPO '5' takes the first branch of the CASE that QZ uses from 2023, and FONGRUPO is a
    // numeral because several lists cast it to INTEGER.
    conn.execute(QStringLiteral("INSERT INTO CONDIA_ORB (SEQUENCIA, UG, BALCO, FONGRUPO, CONTA_TIPO, ANO_DOC) "
                                "VALUES (1, 1, '111110101', '1', '5', '2025')"));
    for (const char *uf : kVariants) {
        const auto pairs = selectAndGroupPairs(QString::fromLatin1(uf));
        // A state with no pairs would skip the inner loop and pass without a query being run.
        EXPECT_FALSE(pairs.empty()) << uf;
        for (const auto &[tipo, s, g] : pairs) {
            // A blank select list is an answer too; a constant takes its place, because SELECT
            // needs at least one item.
            QString sql =
                QStringLiteral("SELECT ") + (s.trimmed().isEmpty() ? QStringLiteral("1") : s)
                + QStringLiteral(" FROM CONDIA_ORB INNER JOIN CONPLA_ORB ON CONPLA_ORB.BALCO = CONDIA_ORB.BALCO ")
                + joinsOf(QString::fromLatin1(uf));
            // Without a grouping list the clause is left out. The result is still one row, since
            // the joined tables hold one.
            if (g.isText() && !g.text()->trimmed().isEmpty())
                sql += QStringLiteral(" GROUP BY ") + *g.text();
            SCOPED_TRACE(sql.toStdString());
            // An SQL error is noted and the loop goes on to the next pair; the trace above gives
            // the query.
            try {
                EXPECT_EQ(conn.query(sql).rows.size(), 1u);
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

TEST(ContaCorrenteDatabase, KeyFieldsAreColumnsOfTheJournal)
{
    orb::test::TestDatabase db(QStringLiteral("nuve"));
    QSet<QString> columns;
    // Reads the column names from Firebird's system table. They are stored there padded with
    // blanks, so without TRIM no name would compare equal.
    for (const auto &row : db.conn()
                               .query(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                                     "WHERE RDB$RELATION_NAME = 'CONDIA_ORB'"))
                               .rows)
        columns.insert(row[0].toString());
    // If the table were missing or the query returned nothing, the check below would fail for
    // almost all the names; this stops first with one clear failure.
    ASSERT_TRUE(columns.contains(QStringLiteral("BALCO")));
    // Sixteen states, 102 types, 15 years and three kinds make 73440 requests, most of the cost of
    // this test. They need no SQL, as the columns were read once above.
    for (const char *uf : kVariants)
        for (int tipo = -1; tipo <= 100; ++tipo)
            for (int year = 2012; year <= 2026; ++year)
                for (const char *kind : {"A", "A2", "AP"}) {
                    const PCASPVariant a = RetornaCamposContaCorrente(QString::fromLatin1(uf), QString::number(year),
                                                                      tipo, QString::fromLatin1(kind));
                    // Kinds and types without an answer are unassigned and are left out, so this
                    // test does not notice a list that has disappeared.
                    if (!a.isArray())
                        continue;
                    for (const QString &name : *a.array()) {
                        // PA's second creditor type keeps two places empty; PB keys on
                        // the court's application code of the joined code table.
                        if (name.isEmpty() && QString::fromLatin1(uf) == QLatin1String("PA") && tipo == 7)
                            continue;
                        if (name == QLatin1String("VINCODIGO_ORB") && QString::fromLatin1(uf) == QLatin1String("PB"))
                            continue;
                        // Firebird stores unquoted names in upper case, so the name is raised
                        // before the search and a lower-case name in a table is accepted.
                        EXPECT_TRUE(columns.contains(name.toUpper()))
                            << uf << " type " << tipo << " year " << year << " kind " << kind << ": '"
                            << name.toStdString() << "'";
                    }
                }
}

} // namespace

namespace {

// A faulty table must be refused as a whole when it is read, before an answer can be taken from
// it.
TEST(ContaCorrenteTable, MalformedTablesAreRefused)
{
    using orb::pcasp::ContaCorrenteTable;
    // Each text has one fault. The third derives its grouping list from an S that the row does not
    // have, and the last gives "from" as a quoted text instead of a number.
    for (const char *json : {
             "{\"rows\": [",                                                  // cut short
             "{\"rows\": [{\"A\": [\"UG\"]}]}",                               // no types
             "{\"rows\": [{\"types\": [0], \"G\": {\"unaliased\": \"S\"}}]}", // derived from nothing
             "{\"rows\": [{\"types\": [0], \"A\": [\"UG\", 1]}]}",            // a key that is no text
             "{\"rows\": [{\"types\": [0], \"from\": \"2020\", \"S\": \"X\"}]}",
         }) {
        SCOPED_TRACE(json);
        EXPECT_THROW(ContaCorrenteTable::fromJson(QByteArray(json)), std::invalid_argument);
    }
    // An unknown state code is not an error: the lookup returns null, so a caller has to test the
    // pointer before using it.
    EXPECT_EQ(ContaCorrenteTable::resource(QStringLiteral("xx")), nullptr);
}

} // namespace
