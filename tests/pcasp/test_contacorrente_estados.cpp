// The other states' current-account builders: golden answers by state,
// type, kind and year, taken from each state's table and worked answers.

#include "ItensSql.h"
#include "pcasp/ContaCorrente.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using orb::pcasp::PCASPVariant;
using orb::pcasp::RetornaCamposContaCorrente;

// A default-constructed variant, expected wherever a state has no answer for the type, kind and
// year. It is a different answer from kEmpty: AC type 0 kind "S" expects kEmpty, while AC type 10
// kind "S" expects this one.
const PCASPVariant kUntouched;
// Holds a text with nothing in it, for combinations that are answered with an empty text instead
// of being left alone.
const PCASPVariant kEmpty(QString{});

using orb::pcasp::test::names;
// Blanks around items carry no meaning.
const auto items = orb::pcasp::test::normalisedItems;

// Used in failure messages only. It marks the three forms a variant can take differently, so a
// text and a list with the same content can be told apart: quotes for a text, brackets for a list,
// a fixed word for no value.
std::string show(const PCASPVariant &v)
{
    // The order of the tests matters: the last line dereferences array() with no test of its own,
    // so the unassigned and text forms must have returned before it.
    if (v.isUnassigned())
        return "<unassigned>";
    if (v.isText())
        return '"' + v.text()->toStdString() + '"';
    // The bar keeps blank entries visible. The PA type 7 keys, which end in two blank items, print
    // as [UG|BALCO|FORN_TIPO|FORN_IDENT||].
    return '[' + v.array()->join(QStringLiteral("|")).toStdString() + ']';
}

// An expected answer: a whole variant, or the items of a text.
struct Case {
    // The first four members are the inputs of one call. Their order here is state, type, kind,
    // year, while the function takes state, year, type, kind, so check() has to rearrange them.
    const char *uf;
    int tipo;
    const char *kind;
    // Kept as text because the function takes the year as text. Whether it becomes a number
    // depends on the state, the type and the kind, which is what checkThrows() probes.
    const char *year;
    // Compared with the whole result, and read only when itemsOf is null.
    PCASPVariant expected;
    // A non-null pointer switches check() to comparing item by item. The null default lets the
    // shorter braced cases, which stop at the expected variant, select the whole comparison.
    const char *itemsOf = nullptr;
};

// Builds a case for a long SQL text whose spacing should not decide the outcome. Cases written
// directly in braces compare the text as a whole, so blanks in those literals, such as the
// trailing one in PE type 5 kind "S" for 2021, belong to the expected answer.
Case itemsCase(const char *uf, int tipo, const char *kind, const char *year, const char *text)
{
    // The expected variant is left at its default because check() does not look at it once itemsOf
    // is set.
    return {uf, tipo, kind, year, {}, text};
}

// Runs each case through the overload that returns its result. The source filter is shared by the
// whole list, so cases that need different filters need separate calls; the default passes an
// empty one.
void check(const std::vector<Case> &cases, const QString &filtroFonte = QString())
{
    for (const Case &c : cases) {
        // Names the inputs in each failure message, since failures from the whole list are
        // reported from the same few lines.
        SCOPED_TRACE(testing::Message() << c.uf << " type " << c.tipo << " kind '" << c.kind << "' year " << c.year);
        const PCASPVariant got = RetornaCamposContaCorrente(QString::fromLatin1(c.uf), QString::fromLatin1(c.year),
                                                            c.tipo, QString::fromLatin1(c.kind), filtroFonte);
        if (c.itemsOf) {
            // Must be fatal, because the next line dereferences text(). A failure here returns
            // from check() and skips the remaining cases of this list, but the calling test goes
            // on with whatever follows its check() call.
            ASSERT_TRUE(got.isText()) << show(got);
            // Both sides go through the same normalisation, so the expected literal may be wrapped
            // and spaced freely around its items.
            EXPECT_EQ(items(*got.text()), items(QString::fromUtf8(c.itemsOf)));
        } else {
            EXPECT_EQ(got, c.expected) << show(got);
        }
    }
}

// Finds out whether a state reads the year as a number for the given types and kind. The call
// passes a year that cannot be converted: an orb::ConversionError shows that the conversion was
// tried, and its absence shows that the answer was reached without it.
void checkThrows(const char *uf, std::initializer_list<int> tipos, const char *kind, bool throws)
{
    for (int tipo : tipos) {
        SCOPED_TRACE(testing::Message() << uf << " type " << tipo << " kind " << kind);
        // Wrapped in a lambda so that both branches below exercise exactly the same call.
        auto call = [&] {
            // "20x5" is neither a number nor equal to any year text used in the cases. The
            // returned value is dropped, since only the exception matters here.
            RetornaCamposContaCorrente(QString::fromLatin1(uf), QStringLiteral("20x5"), tipo,
                                       QString::fromLatin1(kind));
        };
        // Both checks are non-fatal, so one wrong type does not hide the results of the others in
        // the list.
        if (throws)
            EXPECT_THROW(call(), orb::ConversionError);
        else
            EXPECT_NO_THROW(call());
    }
}

// The same table answers whatever the year, so cases with 2016 and 2025 sit side by side. Kinds
// "S" and "G" of type 0 give an empty text although its keys, kind "A", are UG and BALCO.
TEST(ContaCorrenteAC, OneTableForEveryYear)
{
    // The last three cases are the misses: types 10 and 11, and a lower-case kind on type 1, which
    // shows that kinds are matched with their case.
    check({
        {"AC", 0, "S", "2025", kEmpty},
        {"AC", 0, "G", "2025", kEmpty},
        {"AC", 0, "A", "2025", names("UG, BALCO")},
        itemsCase("AC", 2, "S", "2025", "CONDIA_ORB.UG,CONDIA_ORB.BALCO,CONDIA_ORB.CODRE"),
        itemsCase("AC", 5, "G", "2016",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, CONDIA_ORB.DVAGENCIA, "
                  "CONDIA_ORB.CONTA_XML, CONDIA_ORB.DVCONTA_XML, CONDIA_ORB.FONGRUPO, CONDIA_ORB.VINGRUPO, "
                  "CONDIA_ORB.VINCODIGO"),
        {"AC", 4, "A", "2025",
         names("UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, FONGRUPO, "
               "FORN_IDENT, FORN_TIPO")},
        {"AC", 10, "S", "2025", kUntouched},
        {"AC", 11, "A", "2025", kUntouched},
        {"AC", 1, "s", "2025", kUntouched},
    });
    // With one table the year text is never converted, neither for type 3, 9 or 0 nor for 12.
    checkThrows("AC", {0, 3, 9, 12}, "S", false);
}

// The year matters to type 4 alone among the types probed here: its last item is VINCODIGO_ORB up
// to 2021 and FONCODIGO from 2022. Type 3 is checked on both sides of that border to show that it
// stays the same.
TEST(ContaCorrentePB, GroupingIsTheSelectListAndTypeFourFollowsTheYear)
{
    // ISF falls back to the value in CONPLA_ORB when CONDIA_ORB has none. The select list names
    // that expression "AS ISF" (type 8), while the grouping list carries the bare expression (type
    // 5), because an alias cannot be defined inside GROUP BY.
    check({
        // A GROUP BY list, not the glued code: the caller selects the items one by one.
        itemsCase("PB", 0, "G", "2025", "CONDIA_ORB.UG, CONDIA_ORB.BALCO"),
        itemsCase("PB", 5, "G", "2016",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CONTA, COALESCE(CONDIA_ORB.ISF, "
                  "CONPLA_ORB.IDENTIFICADOR_SUP_FINAN)"),
        {"PB", 3, "A", "2021", names("UG, BALCO, VINGRUPO, VINCODIGO")},
        {"PB", 3, "A", "2022", names("UG, BALCO, VINGRUPO, VINCODIGO")},
        {"PB", 4, "A", "2021", names("UG, BALCO, CODRE, VINCODIGO_ORB")},
        {"PB", 4, "A", "2022", names("UG, BALCO, CODRE, FONCODIGO")},
        itemsCase("PB", 4, "S", "2016", "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODRE, VINCODIGO.VINCODIGO_ORB"),
        itemsCase("PB", 4, "G", "2022", "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODRE, CONDIA_ORB.FONCODIGO"),
        {"PB", 2, "A", "2025", names("UG, BALCO, CODLO, NDOC, ANO_DOC")},
        itemsCase("PB", 2, "S", "2025", "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODLO, CONDIA_ORB.NDOC"),
        {"PB", 8, "A", "2025", names("UG, BALCO, CODLO, NDOC, NUMLIQ, ISF")},
        itemsCase("PB", 8, "S", "2025",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODLO, CONDIA_ORB.ANO_DOC, CONDIA_ORB.NDOC, "
                  "CONDIA_ORB.NUMLIQ, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF"),
        {"PB", 6, "S", "2025",
         "CONDIA_ORB.UG,CONDIA_ORB.BALCO,CONDIA_ORB.CODLO, CONDIA_ORB.CDFUNCAO, CONDIA_ORB.CDSUBFUNCAO, "
         "CONDIA_ORB.CDPROGRAMA, CONDIA_ORB.CDPROJATIV, CONDIA_ORB.CDCATEC, VINCODIGO.VINCODIGO_ORB"},
        {"PB", 11, "S", "2025", kUntouched},
        {"PB", -1, "A", "2025", kUntouched},
    });
    // Type 4 has to compare the year with its border, so an unreadable year raises the error.
    checkThrows("PB", {4}, "A", true);
    // The other types must not touch the year. Moving the conversion ahead of the choice of type
    // would make these calls throw.
    checkThrows("PB", {0, 3, 5, 6, 7}, "G", false);
}

// Up to 2020 the source is given by VINGRUPO and VINCODIGO; from 2021 by FONRO. Types 2 and 5 are
// checked on both sides of that border.
TEST(ContaCorrentePE, SourceColumnsChangeIn2021AndGroupingCarriesNoAlias)
{
    // Type 0 kind "G" and type 6 kind "S" show the two forms of the ISF fallback, without and with
    // its alias. Type 8 and the unknown kind "X" leave the result without a value.
    check({
        {"PE", 2, "A", "2021", names("UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO")},
        {"PE", 2, "A", "2020", names("UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO")},
        {"PE", 5, "S", "2021",
         "CONDIA_ORB.UG,CONDIA_ORB.BALCO, CONDIA_ORB.ANO_DOC, CONDIA_ORB.CDFUNCAO, CONDIA_ORB.CDSUBFUNCAO, "
         "CONDIA_ORB.FONRO "},
        itemsCase("PE", 5, "S", "2020",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.ANO_DOC, CONDIA_ORB.CDFUNCAO, CONDIA_ORB.CDSUBFUNCAO, "
                  "CONDIA_ORB.CDCATEC, CONDIA_ORB.VINGRUPO, CONDIA_ORB.VINCODIGO"),
        {"PE", 5, "A", "2021", names("UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO")},
        itemsCase("PE", 0, "G", "2014",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN)"),
        {"PE", 6, "S", "2025",
         "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, CONDIA_ORB.DVAGENCIA, "
         "CONDIA_ORB.CONTA_XML, CONDIA_ORB.DVCONTA_XML, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) "
         "AS ISF  "},
        itemsCase("PE", 7, "G", "2014", "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.VINGRUPO, CONDIA_ORB.VINCODIGO"),
        {"PE", 8, "A", "2025", kUntouched},
        {"PE", 1, "X", "2025", kUntouched},
    });
    // These are the types whose answer depends on the 2021 border, so they convert the year.
    checkThrows("PE", {2, 3, 4, 5, 7}, "S", true);
    // These types have no border. Type 8, which has no answer at all, does not read the year
    // either.
    checkThrows("PE", {0, 1, 6, 8}, "G", false);
}

// The year 2015 has a table of its own and the other years share the main one. Type 3 shows the
// difference: FORN_IDENT alone in 2015, FORN_TIPO before it from 2016. Type 28 exists only in the
// main table.
TEST(ContaCorrenteMT, The2015TableTheMainTableAndTheMendedKeys)
{
    // The classification is CDCATEC, a dot and SUBDESDOBRO. Joining a null with || gives null in
    // SQL, so a missing SUBDESDOBRO is replaced by '00': a CDCATEC of 339030 without one comes out
    // as 339030.00. Kind "G" has no answer for this state, and a lower-case "a" is not taken for
    // "A".
    check({
        {"MT", 3, "S", "2015", "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FORN_IDENT"},
        itemsCase("MT", 3, "S", "2016", "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FORN_TIPO, CONDIA_ORB.FORN_IDENT"),
        itemsCase("MT", 12, "S", "2015",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.NDOC, CONDIA_ORB.ANO_DOC, CONDIA_ORB.FORN_IDENT, "
                  "CONDIA_ORB.FORN_TIPO"),
        {"MT", 28, "A", "2015", kUntouched},
        {"MT", 28, "A", "2016", names("UG, BALCO, CODDIVIDA_FUNDADA, PROCESSO")},
        {"MT", 35, "A", "2020", kUntouched},
        {"MT", 67, "S", "2015", kUntouched},
        {"MT", 84, "S", "2020", kUntouched},
        {"MT", 37, "A", "2020", names("UG, BALCO")},
        itemsCase("MT", 37, "S", "2020", "CONDIA_ORB.UG, CONDIA_ORB.BALCO"),
        itemsCase("MT", 15, "S", "2015",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODRE, CONDIA_ORB.GRUPO_PAT, CONDIA_ORB.CHAPA_PAT"),
        {"MT", 47, "S", "2020",
         "CONDIA_ORB.UG, CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.FONINDUSO, 0) AS FONINDUSO, CONDIA_ORB.FONGRUPO, "
         "CONDIA_ORB.FONCODIGO, CONDIA_ORB.FONRO"},
        itemsCase("MT", 68, "S", "2020",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FONINDUSO, CONDIA_ORB.FONGRUPO, CONDIA_ORB.FONCODIGO, "
                  "CONDIA_ORB.FONRO"),
        {"MT", 62, "S", "2020",
         "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CDFUNCAO, CONDIA_ORB.CDSUBFUNCAO, "
         "CONDIA_ORB.CDCATEC||'.'||COALESCE(CONDIA_ORB.SUBDESDOBRO, '00') AS CDCATEC, CONDIA_ORB.FONINDUSO, "
         "CONDIA_ORB.FONGRUPO, CONDIA_ORB.FONCODIGO, CONDIA_ORB.FONRO, CONDIA_ORB.TIPO_MSC"},
        // Every key is a real field, and the classification comes back under its name.
        {"MT", 66, "A", "2020",
         names(
             "UG, BALCO, NUMCONTRATO, ANO_CONTRATO, CONTRATO_TIPO, CONTRATO_XML, CONTRATO_ADIT, CONTRATO_ADIT_ANO, "
             "FORN_TIPO, FORN_IDENT, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, TIPO_MSC")},
        itemsCase(
            "MT", 82, "S", "2020",
            "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.NDOC, CONDIA_ORB.ANO_DOC, CONDIA_ORB.CODLO, "
            "CONDIA_ORB.CDFUNCAO, CONDIA_ORB.CDSUBFUNCAO, CONDIA_ORB.CDPROGRAMA, CONDIA_ORB.CDPROJATIV, "
            "CONDIA_ORB.CDCATEC||'.'||COALESCE(CONDIA_ORB.SUBDESDOBRO, '00') AS CDCATEC, CONDIA_ORB.FONINDUSO, "
            "CONDIA_ORB.FONGRUPO, CONDIA_ORB.FONCODIGO, CONDIA_ORB.FONRO, CONDIA_ORB.FORN_TIPO, CONDIA_ORB.FORN_IDENT"),
        itemsCase("MT", 6, "S", "2016",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FONINDUSO, CONDIA_ORB.FONGRUPO, CONDIA_ORB.FONCODIGO, "
                  "CONDIA_ORB.FONRO, ORGAORECEBEDOR, ORGAOCONCESSOR, CONDIA_ORB.FORN_TIPO, CONDIA_ORB.FORN_IDENT"),
        {"MT", 0, "G", "2020", kUntouched},
        {"MT", 0, "a", "2020", kUntouched},
    });
    // The 2015 table is chosen by the text itself: no year is converted.
    checkThrows("MT", {0, 3, 28, 83}, "S", false);
}

// Until 2023 the type plays no part: 7, 99 and even -1 give the unit and the account for kinds
// "S", "A" and "G". From 2024 the type selects the items, and kind "A2" appears with a second set
// of keys.
TEST(ContaCorrenteMS, KeyedByUnitAndAccountUntil2023ThenTwentyTypes)
{
    // The misses differ by band. In 2023 kind "A2" leaves the result without a value, but in 2024
    // type 99, type 3 with "A2" and type 3 with the unknown kind "X" give an empty text. In type
    // 16 the select list adds a name lookup that the grouping leaves out; FIRST 1 with ORDER BY
    // X.CODIF keeps that subquery to one row, the one with the lowest CODIF.
    check({
        {"MS", 7, "S", "2023", "CONDIA_ORB.UG,CONDIA_ORB.BALCO"},
        itemsCase("MS", 7, "S", "2024",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.UE, CONDIA_ORB.ANO_DOC, CONDIA_ORB.NDOC, "
                  "CONDIA_ORB.FONINDUSO, CONDIA_ORB.FONGRUPO, CONDIA_ORB.FONCODIGO"),
        {"MS", 99, "A", "2023", names("UG, BALCO")},
        {"MS", -1, "G", "2023", "CONDIA_ORB.UG,CONDIA_ORB.BALCO"},
        {"MS", 99, "A", "2024", kEmpty},
        {"MS", 14, "A2", "2023", kUntouched},
        {"MS", 14, "A2", "2024", names("UG, BALCO, ANO_CONV, NUMCONV, FORN_IDENT, FORN_TIPO, TIPOATO")},
        {"MS", 3, "A2", "2024", kEmpty},
        {"MS", 3, "X", "2024", kEmpty},
        {"MS", 14, "A", "2024", names("UG, BALCO, ANO_CONTRATO, NUMCONTRATO, FORN_IDENT, FORN_TIPO, TIPOATO")},
        itemsCase(
            "MS", 16, "G", "2024",
            "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.EXERC_COMPET, CONDIA_ORB.FORN_IDENT, CONDIA_ORB.FORN_TIPO"),
        itemsCase(
            "MS", 16, "S", "2025",
            "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.EXERC_COMPET, CONDIA_ORB.FORN_IDENT, CONDIA_ORB.FORN_TIPO, "
            "(SELECT FIRST 1 X.NOME FROM DESFOR X WHERE X.AUDESP_NUMERO = (SELECT Z.NUMERO FROM "
            "PEGA_NUMERO(CONDIA_ORB.FORN_IDENT) Z) AND X.AUDESP_TIPO = CONDIA_ORB.FORN_TIPO ORDER BY X.CODIF) AS NOME"),
        itemsCase("MS", 5, "S", "2024",
                  "CONDIA_ORB.UG,CONDIA_ORB.BALCO, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, CONDIA_ORB.DVAGENCIA, "
                  "CONDIA_ORB.CONTA_XML, CONDIA_ORB.DVCONTA_XML, CONDIA_ORB.FONINDUSO, CONDIA_ORB.FONGRUPO, "
                  "CONDIA_ORB.FONCODIGO "),
        itemsCase("MS", 1, "G", "2024",
                  "CONDIA_ORB.UG,CONDIA_ORB.BALCO,CONDIA_ORB.CODRE, CONDIA_ORB.FONINDUSO, CONDIA_ORB.FONGRUPO, "
                  "CONDIA_ORB.FONCODIGO, CONDIA_ORB.TIPO_MOV"),
        itemsCase("MS", 12, "S", "2024",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.ANO_DOC, CONDIA_ORB.PROCESSO, CONDIA_ORB.FORN_IDENT, "
                  "CONDIA_ORB.FORN_TIPO"),
    });
    // The year decides between the two rules before the type is considered, so even type 99, which
    // has no items of its own, raises the error.
    checkThrows("MS", {0, 7, 99}, "A", true);
}

// The borders show in the types that appear or change at them: 29 and 31 have no answer in 2020
// but do in 2021, and 32 starts in 2023. Type 11 gains FONINDUSO, FONGRUPO and FONRO in 2023. Type
// 29 changes once more inside the last band, between 2024 and 2025.
TEST(ContaCorrenteMG, ThreeBandsAndTheSourceExpression)
{
    // Kinds are matched exactly: neither "s" nor "S " with a trailing blank counts as "S". A null
    // FONRO is read as 0 from 2023, and the grouping has to repeat that same COALESCE without the
    // alias. Kind "AP" of type 17 follows the bands as well, with no answer in 2022 and keys in
    // 2023.
    check({
        {"MG", 5, "S", "2020", kUntouched},
        {"MG", 10, "A", "2024", kUntouched},
        {"MG", 29, "A", "2020", kUntouched},
        {"MG", 29, "A", "2021", names("UG, BALCO, FONCODIGO, VINGRUPO, ISF")},
        {"MG", 29, "A", "2024",
         names("UG, BALCO, DIVIDACONSOLIDADA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, ISF")},
        {"MG", 29, "A", "2025",
         names("UG, BALCO, DIVIDACONSOLIDADA, PROCESSO, DTREF, NUMEROATO, ATO_DATA, FONINDUSO, FONGRUPO, FONCODIGO, "
               "FONRO, VINGRUPO, ISF")},
        {"MG", 32, "S", "2022", kUntouched},
        {"MG", 32, "A", "2023",
         names("UG, BALCO, ISF, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, CONTA")},
        itemsCase("MG", 32, "S", "2023",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS "
                  "ISF, CONDIA_ORB.FONINDUSO, CONDIA_ORB.FONGRUPO, CONDIA_ORB.FONCODIGO, COALESCE(CONDIA_ORB.FONRO,0) "
                  "AS FONRO, CONDIA_ORB.VINGRUPO, CONDIA_ORB.VINCODIGO"),
        {"MG", 31, "S", "2020", kUntouched},
        {"MG", 31, "A", "2021", names("UG, BALCO, CODRE, FONCODIGO, VINGRUPO, VINCODIGO, COMPFR_STN")},
        {"MG", 0, "G", "2015", kUntouched},
        {"MG", 0, "G", "2025", kUntouched},
        {"MG", 17, "AP", "2022", kUntouched},
        {"MG", 17, "AP", "2023", names("UG, BALCO, ISF, CONTA")},
        {"MG", 12, "s", "2022", kUntouched},
        {"MG", 12, "S ", "2022", kUntouched},
        {"MG", 11, "A", "2022",
         names("UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, FONCODIGO, VINGRUPO, "
               "VINCODIGO")},
        {"MG", 11, "A", "2023",
         names("UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDACAO, FONINDUSO, FONGRUPO, "
               "FONCODIGO, FONRO, VINGRUPO, VINCODIGO")},
        itemsCase("MG", 21, "G", "2022",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FORN_IDENT, CONDIA_ORB.FORN_TIPO, CONDIA_ORB.FONCODIGO, "
                  "CONDIA_ORB.VINGRUPO"),
        {"MG", 12, "S", "2022",
         "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODRE, CONDIA_ORB.FONCODIGO, CONDIA_ORB.VINGRUPO, "
         "CONDIA_ORB.VINCODIGO"},
        itemsCase("MG", 12, "G", "2023",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODRE, CONDIA_ORB.FONINDUSO, CONDIA_ORB.FONGRUPO, "
                  "CONDIA_ORB.FONCODIGO, COALESCE(CONDIA_ORB.FONRO,0) , CONDIA_ORB.VINGRUPO, CONDIA_ORB.VINCODIGO "),
        itemsCase(
            "MG", 0, "S", "2019",
            "CONDIA_ORB.UG,CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF "),
        itemsCase("MG", 14, "G", "2022",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CDCATEC, CONDIA_ORB.CODLO, CONDIA_ORB.CDFUNCAO, "
                  "CONDIA_ORB.CDSUBFUNCAO, CONDIA_ORB.CDPROGRAMA, CONDIA_ORB.CDPROJATIV, COALESCE(CONDIA_ORB.CDACAO, "
                  "'0000'), CONDIA_ORB.VINGRUPO, CONDIA_ORB.VINCODIGO, CONDIA_ORB.FONCODIGO, CONDIA_ORB.NDOC, "
                  "CONDIA_ORB.ANO_DOC"),
        itemsCase(
            "MG", 30, "S", "2021",
            "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CDCATEC, CONDIA_ORB.CODLO, CONDIA_ORB.CDFUNCAO, "
            "CONDIA_ORB.CDSUBFUNCAO, CONDIA_ORB.CDPROGRAMA, CONDIA_ORB.CDPROJATIV, CONDIA_ORB.CDACAO, "
            "CONDIA_ORB.FONCODIGO, CONDIA_ORB.VINGRUPO, CONDIA_ORB.VINCODIGO, CONDIA_ORB.TIPO_MOV AS TIPOEMP_RPPS"),
    });
    // Type 5 is in the list although it has no answer in 2020: the year is converted before it is
    // known whether the type has one.
    checkThrows("MG", {0, 5, 12}, "S", true);
}

// Kinds "ORBS" and "ORBG" place the caller's source expression in the list instead of fixed source
// columns. "ORBS" names it FONTERECURSO; "ORBG" repeats it bare for the grouping. Types 0 and 29
// show that a filter alone does not produce an answer.
TEST(ContaCorrenteMG, OwnKindsCarryTheRulesObjectsSourceExpression)
{
    // The blanks at both ends are part of the input. The cases that use it compare by items, so
    // they accept the expression wherever those blanks end up around an item.
    const char *fonte = " CONDIA_ORB.fonINDUSO||CONDIA_ORB.fonGRUPO||CONDIA_ORB.foncodigo ";
    const QString f = QString::fromLatin1(fonte);
    // The filter goes in as the second argument and applies to every case of this list. In type 16
    // the expression is used only where the ISF value is 'F'; for other values the source is null.
    check(
        {
            itemsCase("MG", 12, "ORBS", "2022",
                      "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODRE, "
                      "CONDIA_ORB.fonINDUSO||CONDIA_ORB.fonGRUPO||CONDIA_ORB.foncodigo AS FONTERECURSO"),
            itemsCase("MG", 12, "ORBG", "2022",
                      "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODRE, "
                      "CONDIA_ORB.fonINDUSO||CONDIA_ORB.fonGRUPO||CONDIA_ORB.foncodigo"),
            itemsCase("MG", 16, "ORBS", "2021",
                      "CONDIA_ORB.UG, CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) "
                      "AS ISF, CASE WHEN COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) = 'F' THEN "
                      "CONDIA_ORB.fonINDUSO||CONDIA_ORB.fonGRUPO||CONDIA_ORB.foncodigo ELSE NULL END AS FONTERECURSO"),
            {"MG", 0, "ORBS", "2023", kUntouched},
            {"MG", 29, "ORBS", "2020", kUntouched},
        },
        f);
    // Type 20: the resource type in 2023, the column from 2024; the grouping ends with the document year and the
    // column.
    for (const char *year : {"2023", "2024"}) {
        // Both years run through the same checks; only the last item of the select list is
        // expected to differ.
        SCOPED_TRACE(year);
        const PCASPVariant s =
            RetornaCamposContaCorrente(QStringLiteral("MG"), QString::fromLatin1(year), 20, QStringLiteral("ORBS"), f);
        const PCASPVariant g =
            RetornaCamposContaCorrente(QStringLiteral("MG"), QString::fromLatin1(year), 20, QStringLiteral("ORBG"), f);
        // Fatal, because the next lines dereference both texts. A failure ends the whole test,
        // including the second year.
        ASSERT_TRUE(s.isText() && g.isText());
        const QStringList si = items(*s.text()), gi = items(*g.text());
        // Protects the index size() - 2 below, which needs at least two items.
        ASSERT_GE(si.size(), 2);
        EXPECT_EQ(si[si.size() - 2], QStringLiteral("CONDIA_ORB.ANO_DOC"));
        // In 2023 the value is computed: a null ANO_DOC, or one equal to CADCLI.MEXER, gives
        // '10000', and any other gives '2' followed by the year. With MEXER at 2023, an ANO_DOC of
        // 2023 gives 10000 and one of 2021 gives 22021. From 2024 the stored column is used
        // directly.
        EXPECT_EQ(si.last(),
                  QString::fromLatin1(year) == QLatin1String("2023")
                      ? QStringLiteral(
                          "CASE WHEN ((CONDIA_ORB.ANO_DOC = (SELECT FIRST 1 CADCLI.MEXER FROM CADCLI)) OR "
                          "(CONDIA_ORB.ANO_DOC IS NULL)) THEN '10000' ELSE '2'||CONDIA_ORB.ANO_DOC END AS TIPORECURSO")
                      : QStringLiteral("CONDIA_ORB.TIPO_RECURSO TIPORECURSO"));
        // The grouping ends the same way in both years. ANO_DOC has to be in it for 2023, since
        // the CASE expression of the select list is computed from that column.
        EXPECT_EQ(gi.mid(gi.size() - 2),
                  QStringList({QStringLiteral("CONDIA_ORB.ANO_DOC"), QStringLiteral("CONDIA_ORB.TIPO_RECURSO")}));
    }
}

// The valid types run from 0 to 33, so 34 and -1 are the misses on either side. In 2025 type 1
// gains FONINDUSO and FONGRUPO ahead of FONCODIGO.
TEST(ContaCorrenteAM, ThirtyFourTypesWithA2025Variant)
{
    // Type 19 groups by two derived values. The first is the third character of CDCATEC, so 339030
    // gives 9. The second is '2' for a FICHA_DES from 8000 to 8999 and '1' otherwise: 8000 gives
    // '2', while 9000 and a null give '1'. In type 13 each contract or supplier value falls back
    // to a second column when the first is null.
    check({
        {"AM", 1, "A", "2024", names("UG, CODLO, FONCODIGO")},
        {"AM", 1, "A", "2025", names("UG, CODLO, FONINDUSO, FONGRUPO, FONCODIGO")},
        {"AM", 0, "G", "2024", kUntouched},
        {"AM", 0, "S", "2024",
         " CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODLO, COALESCE(CONDIA_ORB.ISF, "
         "CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF "},
        {"AM", 34, "A", "2024", kUntouched},
        {"AM", -1, "S", "2024", kUntouched},
        {"AM", 1, "a", "2024", kUntouched},
        {"AM", 2, "A", "2024", names("FONCODIGO, BANCO, AGENCIA, CONTA")},
        {"AM", 2, "S", "2024",
         "CONDIA_ORB.UG, CONDIA_ORB.FONCODIGO, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, CONDIA_ORB.CONTA "},
        {"AM", 9, "A", "2024", names("UG, BALCO, CODLO, FORN_TIPO, FORN_IDENT, CODIF, DATA_XML")},
        {"AM", 9, "S", "2024",
         " CONDIA_ORB.UG, CONDIA_ORB.FORN_IDENT, CONDIA_ORB.FORN_TIPO, DESFOR.NOME AS DESFOR_NOME, "
         "CONDIA_ORB.DATA_XML "},
        itemsCase("AM", 19, "G", "2024",
                  " CONDIA_ORB.UG, CONDIA_ORB.FONCODIGO, CONDIA_ORB.CDFUNCAO, CONDIA_ORB.CDSUBFUNCAO, "
                  "SUBSTRING(CONDIA_ORB.CDCATEC FROM 3 FOR 1), CONDIA_ORB.ANO_DOC, CONDIA_ORB.NDOC, CASE WHEN "
                  "FICHA_DES >= 8000 AND FICHA_DES < 9000 THEN '2' ELSE '1' END "),
        itemsCase("AM", 13, "G", "2025",
                  " CONDIA_ORB.UG, COALESCE(CONDIA_ORB.CONTRATO, CONDIA_ORB.NUMCONTRATO), CONDIA_ORB.ANO_CONTRATO, "
                  "CONDIA_ORB.CONTRATO_ADIT, CONDIA_ORB.CONTRATO_ADIT_ANO, COALESCE(CONDIA_ORB.FORN_IDENT, "
                  "DF_CONTR.AUDESP_NUMERO), COALESCE(CONDIA_ORB.FORN_TIPO, DF_CONTR.CODTIP), COALESCE(DESFOR.NOME, "
                  "DF_CONTR.NOME)"),
    });
    // Type 34 has no answer, yet it raises the error too: the year is read before the type is
    // looked up.
    checkThrows("AM", {0, 34}, "A", true);
}

// The border lies between 2015 and 2016, and a type number can mean different items on each side:
// type 1 is UG, BALCO and ISF in 2016, but carries the source columns in 2015. Type 9 with kind
// "S" is answered only by the later table.
TEST(ContaCorrenteBA, Tables2016AndLaterAnd2015AndEarlier)
{
    // The earlier table has a step of its own: type 8 ends with NUMEROATO and TIPOATO in 2015 but
    // not in 2013. Type 99 gives the same text in both tables, and kind "G" has no answer in
    // either.
    check({
        {"BA", 1, "A", "2016", names("UG, BALCO, ISF")},
        {"BA", 1, "A", "2015", names("UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO")},
        {"BA", 8, "A", "2015",
         names("UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
               "VINCODIGO, DATA_XML, NUMEROATO, TIPOATO")},
        {"BA", 8, "A", "2013",
         names("UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, "
               "VINCODIGO, DATA_XML")},
        {"BA", 8, "A", "2016", names("UG, BALCO, CODLO, UO, UE, NDOC, ANO_DOC")},
        {"BA", 19, "A", "2016", kUntouched},
        {"BA", 9, "S", "2015", kUntouched},
        {"BA", 99, "S", "2016", "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FICHA_DES"},
        {"BA", 99, "S", "2010", "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FICHA_DES"},
        {"BA", 0, "S", "2015",
         "CONDIA_ORB.UG,CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF "},
        itemsCase("BA", 9, "S", "2016", "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FONGRUPO, CONDIA_ORB.ISF"),
        {"BA", 1, "G", "2016", kUntouched},
        {"BA", 7, "G", "2015", kUntouched},
    });
    // Type 50 is not among the answered cases; it is here to show that the conversion does not
    // wait for a known type.
    checkThrows("BA", {1, 50}, "A", true);
}

// EVORB and HISTOORB close the keys of types 0 and 13 but are missing from the matching select
// lists. Code that pairs keys with selected columns by position or by count cannot assume that
// both lists have the same length.
TEST(ContaCorrentePA, EventAndHistoryCodesInTheKeysOnly)
{
    // The keys of type 7 have six entries, the last two blank, and those blanks count in the
    // comparison. In type 13 SUBDESDOBRO is a key of its own, while the select list joins it to
    // CDCATEC with a dot, using '00' when it is null.
    check({
        {"PA", 16, "A", "2025", kUntouched},
        {"PA", 7, "A", "2025", QStringList({"UG", "BALCO", "FORN_TIPO", "FORN_IDENT", "", ""})},
        {"PA", 7, "S", "2025", "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FORN_IDENT"},
        {"PA", 6, "A", "2025", names("UG, BALCO, FORN_TIPO, FORN_IDENT")},
        {"PA", 13, "A", "2025",
         names("UG, BALCO, MES, EXERC_COMPET, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, "
               "SUBDESDOBRO, FONINDUSO, FONGRUPO, FONCODIGO, EVORB, HISTOORB")},
        itemsCase("PA", 13, "S", "2025",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.MES, CONDIA_ORB.EXERC_COMPET, CONDIA_ORB.CODLO, "
                  "CONDIA_ORB.CDFUNCAO, CONDIA_ORB.CDSUBFUNCAO, CONDIA_ORB.CDPROGRAMA, CONDIA_ORB.CDPROJATIV, "
                  "CONDIA_ORB.CDCATEC||'.'||COALESCE(CONDIA_ORB.SUBDESDOBRO, '00') AS CDCATEC, CONDIA_ORB.FONINDUSO, "
                  "CONDIA_ORB.FONGRUPO, CONDIA_ORB.FONCODIGO"),
        {"PA", 0, "S", "2025", "CONDIA_ORB.UG,CONDIA_ORB.BALCO "},
        {"PA", 0, "A", "2025", names("UG, BALCO, EVORB, HISTOORB")},
        {"PA", 4, "S", "2025",
         "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODLO, CONDIA_ORB.CDFUNCAO, "
         "CONDIA_ORB.CDSUBFUNCAO,CONDIA_ORB.CDPROGRAMA, CONDIA_ORB.CDPROJATIV, "
         "CONDIA_ORB.CDCATEC||'.'||COALESCE(CONDIA_ORB.SUBDESDOBRO, '00') AS CDCATEC, CONDIA_ORB.FONINDUSO, "
         "CONDIA_ORB.FONGRUPO, CONDIA_ORB.FONCODIGO "},
        itemsCase(
            "PA", 15, "S", "2025",
            "CONDIA_ORB.UG, CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF"),
        {"PA", 1, "G", "2025", kUntouched},
    });
    // Only the form and the length of this long key list are pinned, not its names, so a renamed
    // key would pass here.
    const PCASPVariant a8 =
        RetornaCamposContaCorrente(QStringLiteral("PA"), QStringLiteral("2025"), 8, QStringLiteral("A"));
    // Fatal, because the next line dereferences array().
    ASSERT_TRUE(a8.isArray());
    EXPECT_EQ(a8.array()->size(), 24);
    // No type here depends on the year, and type 16, which has no answer, does not read it either.
    checkThrows("PA", {0, 8, 16}, "S", false);
}

// The order of the keys is part of the answer and varies by type: IE comes second in type 4. Types
// 22 and -1 are the misses outside the range.
TEST(ContaCorrenteSE, OneTableNoYear)
{
    // In type 2 the account type is replaced by '0' when the first nine characters of BALCO are
    // 111110100; other accounts keep CONTA_TIPO. The grouping carries the whole CASE expression
    // without an alias.
    check({
        {"SE", 1, "A", "2025", names("UG, BALCO, FONRO, ISF")},
        itemsCase("SE", 1, "S", "2025",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FONRO, COALESCE(CONDIA_ORB.ISF, "
                  "CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF, CONDIA_ORB.IE"),
        {"SE", 4, "A", "2025", names("UG, IE, BALCO, CODRE, FONRO, ISF")},
        itemsCase("SE", 2, "G", "2025",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, CONDIA_ORB.CONTA_XML, "
                  "CONDIA_ORB.DVCONTA_XML, CONDIA_ORB.CONTA, CASE   WHEN SUBSTRING(CONDIA_ORB.BALCO FROM 1 FOR 9) = "
                  "'111110100' THEN '0'   ELSE CONDIA_ORB.CONTA_TIPO END,  COALESCE(CONDIA_ORB.ISF, "
                  "CONPLA_ORB.IDENTIFICADOR_SUP_FINAN), CONDIA_ORB.IE"),
        {"SE", 0, "G", "2025", kUntouched},
        {"SE", 22, "A", "2025", kUntouched},
        {"SE", -1, "S", "2025", kUntouched},
    });
    // Types 5 and 6 share one select list. The check fixes only that they agree, not what the list
    // contains.
    EXPECT_EQ(RetornaCamposContaCorrente(QStringLiteral("SE"), QStringLiteral("2025"), 5, QStringLiteral("S")),
              RetornaCamposContaCorrente(QStringLiteral("SE"), QStringLiteral("2025"), 6, QStringLiteral("S")));
    checkThrows("SE", {0, 1, 21}, "S", false);
}

// Up to 2018 the source is a single number taken from the FONGRUPO table; from 2019 it is the four
// columns FONINDUSO, FONGRUPO, FONCODIGO and FONRO of CONDIA_ORB.
TEST(ContaCorrenteRR, SourceItemsChangeIn2019)
{
    // The 2018 expression turns blank texts into nulls so that COALESCE can pass over them. A
    // blank FONGRUPOORB with a FONGRUPO of '12' gives 12, and two blanks give 0, so the cast to
    // INTEGER is not handed a blank text.
    check({
        {"RR", 1, "S", "2018",
         "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CAST(COALESCE(NULLIF(FONGRUPO.FONGRUPOORB, ''), NULLIF(FONGRUPO.FONGRUPO, "
         "''), 0) AS INTEGER) AS FONGRUPO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF"},
        {"RR", 1, "S", "2019",
         "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FONINDUSO, CONDIA_ORB.FONGRUPO, CONDIA_ORB.FONCODIGO, "
         "CONDIA_ORB.FONRO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF"},
        itemsCase("RR", 1, "G", "2018",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO,  CAST(COALESCE(NULLIF(FONGRUPO.FONGRUPOORB, ''), "
                  "NULLIF(FONGRUPO.FONGRUPO, ''), 0) AS INTEGER), COALESCE(CONDIA_ORB.ISF, "
                  "CONPLA_ORB.IDENTIFICADOR_SUP_FINAN)"),
        {"RR", 13, "A", "2025", names("UG, BALCO, CODLO, UO, DTREF, ANO_DOC, NDOC, NDOC_TIPO")},
        {"RR", 10, "A", "2025", names("UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, ANO_DOC")},
        itemsCase(
            "RR", 15, "G", "2025",
            "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CODLO, CONDIA_ORB.UO, CONDIA_ORB.NDOC, CONDIA_ORB.ANO_DOC, "
            "CONDIA_ORB.DATA_XML, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, CONDIA_ORB.DVAGENCIA, CONDIA_ORB.FORN_IDENT, "
            "CONDIA_ORB.FONGRUPO, CONDIA_ORB.FONCODIGO, CONDIA_ORB.FONINDUSO, CONDIA_ORB.CONTA_XML, "
            "CONDIA_ORB.DVCONTA_XML, CONDIA_ORB.CONTA_TIPO, CONDIA_ORB.ORDPGSEQ, CONDIA_ORB.NDOC_TIPO"),
        {"RR", 0, "G", "2025", kUntouched},
        {"RR", 22, "A", "2025", kUntouched},
    });
    // These are the types whose source items change in 2019, so they convert the year.
    checkThrows("RR", {1, 4, 5, 6, 7, 8, 12}, "S", true);
    // The remaining types probed give the same answer for every year; type 22 lies outside the
    // range and is passed over without reading it.
    checkThrows("RR", {0, 2, 3, 9, 21, 22}, "S", false);
}

// A year text that is not a number: read only for the kinds "A", "S" and "G"
// of the banded types, and only after the answer for the years up to 2018 is
// in the result, which holds it when the error reaches the caller.
TEST(ContaCorrenteRR, ANonNumericYearIsReadAfterTheEarliestAnswerAndOnlyForItsKinds)
{
    // A marker value put in the result before each call. If it is still there afterwards, the
    // builder wrote nothing.
    const PCASPVariant antes(QStringLiteral("ANTES"));
    // The four cases cover both ways of raising and both ways of not raising: a text and a key
    // list left behind by the error, a kind that is not recognised, and a type without a year
    // border.
    const struct {
        int tipo;
        const char *kind;
        bool raises;
        PCASPVariant result; // what the caller holds afterwards
    } casos[] = {
        {1, "S", true,
         "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CAST(COALESCE(NULLIF(FONGRUPO.FONGRUPOORB, ''), NULLIF(FONGRUPO.FONGRUPO, "
         "''), 0) AS INTEGER) AS FONGRUPO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF"},
        {7, "A", true, names("UG, BALCO, CDCATEC, CODLO, UO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO")},
        {1, "s", false, antes},
        {2, "A", false,
         names("UG, FONINDUSO, FONGRUPO, FONCODIGO, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, "
               "CONTA_TIPO, ISF")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << "type " << c.tipo << " kind '" << c.kind << "'");
        // A fresh copy for each case, so that an answer from the previous call cannot be mistaken
        // for one from this call.
        PCASPVariant result = antes;
        // Uses the overload that writes into the caller's variable. The returning overload could
        // not show this, as an exception leaves it with nothing to return.
        auto call = [&] {
            RetornaCamposContaCorrente(QStringLiteral("RR"), QStringLiteral("20x5"), c.tipo,
                                       QString::fromLatin1(c.kind), result);
        };
        if (c.raises)
            EXPECT_THROW(call(), orb::ConversionError);
        else
            EXPECT_NO_THROW(call());
        // Runs after the error as well, since EXPECT_THROW catches it. It fails if the conversion
        // is moved ahead of the assignment, because the marker would then still be in the result.
        EXPECT_EQ(result, c.result) << show(result);
    }
}

// Type 1 has a different key list in each of 2016, 2018, 2022 and 2024. Other types fix the
// borders: type 5 starts in 2021, type 2 with kind "G" in 2024, and types 25 and 28 in 2025.
TEST(ContaCorrenteRO, FourBandsAndTwoTypesFrom2025)
{
    // A type can also lose its answer in a later band, so the misses for types 18 and 10 hold for
    // the year given, not for the state as a whole. In the 2016 select list of type 1 a null
    // FONCODIGO becomes '00' and a null FONRO becomes 0.
    check({
        {"RO", 1, "A", "2016", names("UG, BALCO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, ISF")},
        itemsCase("RO", 1, "S", "2016",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.FONGRUPO, COALESCE(CONDIA_ORB.FONCODIGO,'00')AS "
                  "FONCODIGO, COALESCE(CONDIA_ORB.FONRO,0)AS FONRO, CONDIA_ORB.VINGRUPO, CONDIA_ORB.VINCODIGO, "
                  "COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF"),
        {"RO", 1, "A", "2018", names("UG, BALCO, ISF")},
        {"RO", 1, "A", "2022", names("UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, CODRE")},
        itemsCase(
            "RO", 1, "S", "2022",
            "CONDIA_ORB.UG, CONDIA_ORB.BALCO, COALESCE(CONDIA_ORB.ISF, CONPLA_ORB.IDENTIFICADOR_SUP_FINAN) AS ISF, "
            "CONDIA_ORB.FONINDUSO, CONDIA_ORB.FONGRUPO, CONDIA_ORB.FONCODIGO, CONDIA_ORB.FONRO, CONDIA_ORB.CODRE"),
        {"RO", 1, "A", "2024", names("UG, BALCO, FONGRUPO, FONCODIGO, FONINDUSO, FONRO")},
        {"RO", 2, "G", "2023", kUntouched},
        itemsCase("RO", 2, "G", "2024",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.BANCO, CONDIA_ORB.AGENCIA, CONDIA_ORB.CONTA,  "
                  "CONDIA_ORB.FONGRUPO,  CONDIA_ORB.FONCODIGO, CONDIA_ORB.FONINDUSO, CONDIA_ORB.FONRO"),
        {"RO", 25, "A", "2024", kUntouched},
        {"RO", 28, "S", "2024", kUntouched},
        {"RO", 25, "A", "2025", names("UG, BALCO, FORN_TIPO, FORN_IDENT, PROCESSO, ANO_CONV, NUMCONV, DTREF")},
        itemsCase("RO", 28, "G", "2025",
                  "CONDIA_ORB.UG, CONDIA_ORB.BALCO, CONDIA_ORB.CONTRATO_PNCP, CONDIA_ORB.ATO_ANO, "
                  "CONDIA_ORB.NUMEROATO, CONDIA_ORB.TIPO_MOV, CONDIA_ORB.NUMCONTRATO, CONDIA_ORB.ANO_CONTRATO, "
                  "CONDIA_ORB.PROCESSO, CONDIA_ORB.FORN_TIPO, CONDIA_ORB.FORN_IDENT"),
        {"RO", 5, "A", "2020", kUntouched},
        {"RO", 5, "A", "2021", names("UG, BALCO, BANCO, AGENCIA, CONTA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO")},
        {"RO", 9, "A", "2018", names("UG, BALCO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, ISF")},
        {"RO", 44, "A", "2025", kUntouched},
        {"RO", 18, "A", "2023", kUntouched},
        {"RO", 10, "A", "2024", kUntouched},
    });
    // Type 44 has no answer even in 2025, yet the error is raised: the band is chosen from the
    // year before the type is looked up.
    checkThrows("RO", {0, 44}, "A", true);
}

} // namespace
