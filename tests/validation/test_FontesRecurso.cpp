/*
 * Checks four validations of funding-source parts against tables of state, year and text, where
 * each row names the wanted outcome: accepted, refused or a conversion error. A test hands its
 * table to confere, which builds one object, overwrites its state and year for each row and lets
 * roda pick the validation to call. State and year are thus inputs held on the object and must be
 * set before the call. Many rows stand in pairs on either side of a limit, so a rule that shifts
 * by one year or one code fails a row that names itself in the trace.
 */
#include "ValidacaoFixture.h"

#include "validation/Conversao.h"

using orb::validation::test::BasesValidacao;

namespace {

// Refusal and conversion error are separate outcomes: F wants the call to return false, Levanta
// wants it to throw. A rule that began to return false for unreadable text would fail its Levanta
// rows.
enum Esperado { V, F, Levanta };

struct Caso {
    const char *verificacao, *uf, *ano, *valor;
    Esperado esperado;
};

// A name other than the first three runs the FONRO validation, so a misspelt name in a table is
// not reported but tested as FONRO.
bool roda(TVerificacoesCadastro &o, const QString &verificacao, const QString &x)
{
    if (verificacao == u"GRUPO")
        return o.VALIDA_GRUPO_FR(x);
    if (verificacao == u"CODIGO")
        return o.VALIDA_CODIGO_FR(x);
    if (verificacao == u"IDUSO")
        return o.VALIDA_IDUSO_FR(x);
    return o.VALIDA_FONRO_FR(x);
}

class PartesFonte : public BasesValidacao {
protected:
    void confere(const Caso *casos, std::size_t n)
    {
        // The framework has already run SetUp before the test body. It runs again here because one
        // test may call confere twice, and each call then starts over before it makes its object.
        SetUp();
        // These two arguments only serve to build the object. The loop replaces both before the
        // first validation, so the rules have to follow the current UF and Mexer, not what was
        // given at construction.
        auto o = objeto(QStringLiteral("QZ"), QStringLiteral("2025"));
        for (std::size_t i = 0; i < n; ++i) {
            const Caso &c = casos[i];
            o->UF = QString::fromUtf8(c.uf);
            o->Mexer = QString::fromUtf8(c.ano);
            const QString v = QString::fromUtf8(c.valor);
            const QString chk = QString::fromUtf8(c.verificacao);
            // The brackets make blanks visible in a failure, and blanks decide rows such as "
            // 500", accepted, against "500 ", which throws.
            SCOPED_TRACE(std::string(c.verificacao) + " " + c.uf + " " + c.ano + " [" + c.valor + "]");
            // Only EConvertError or a type derived from it satisfies a Levanta row. In the other
            // branch the comparison with V turns F into an expected false.
            if (c.esperado == Levanta)
                EXPECT_THROW(roda(*o, chk, v), orb::validation::EConvertError);
            else
                EXPECT_EQ(roda(*o, chk, v), c.esperado == V);
        }
    }
};

TEST_F(PartesFonte, OwnStateGroupsByYear)
{
    // The limits move with the year: 747 passes in 2025 and not in 2024, 720 passes in 2024 and
    // not in 2023. A leading blank or zero is tolerated, a trailing blank raises, and a text of
    // blanks alone is refused without raising. The 2013 row with letters passes, so that year must
    // not convert the text.
    const Caso casos[] = {
        {"GRUPO", "QZ", "2025", "500", V},        {"GRUPO", "QZ", "2025", "0500", V},
        {"GRUPO", "QZ", "2025", " 500", V},       {"GRUPO", "QZ", "2025", "747", V},
        {"GRUPO", "QZ", "2025", "746", F},        {"GRUPO", "QZ", "2025", "", F},
        {"GRUPO", "QZ", "2025", "   ", F},        {"GRUPO", "QZ", "2025", "5a0", Levanta},
        {"GRUPO", "QZ", "2025", "500 ", Levanta}, {"GRUPO", "QZ", "2030", "804", V},
        {"GRUPO", "QZ", "2024", "747", F},        {"GRUPO", "QZ", "2024", "720", V},
        {"GRUPO", "QZ", "2024", "721", V},        {"GRUPO", "QZ", "2023", "720", F},
        {"GRUPO", "QZ", "2023", "719", V},        {"GRUPO", "QZ", "2022", "760", F},
        {"GRUPO", "QZ", "2022", "761", V},        {"GRUPO", "QZ", "2013", "abc", V},
        {"GRUPO", "QZ", "2013", "", V},           {"GRUPO", "QZ", "2014", "11", V},
        {"GRUPO", "QZ", "2017", "12", F},         {"GRUPO", "QZ", "2017", "911", V},
        {"GRUPO", "QZ", "2018", "111", F},        {"GRUPO", "QZ", "2018", "112", V},
        {"GRUPO", "QZ", "2021", "129", V},
    };
    confere(casos, std::size(casos));
}

TEST_F(PartesFonte, OwnStateOtherParts)
{
    // FONRO takes free text in 2022 and checks codes from 2023 on: 7005 is refused in 2023 and
    // accepted in 2025, and 3101 is refused in 2024 and accepted in 2025.
    const Caso casos[] = {
        {"FONRO", "QZ", "2022", "", V},       {"FONRO", "QZ", "2022", "qualquer", V},
        {"FONRO", "QZ", "2023", "7004", V},   {"FONRO", "QZ", "2023", "7005", F},
        {"FONRO", "QZ", "2025", "7005", V},   {"FONRO", "QZ", "2025", "  ", F},
        {"FONRO", "QZ", "2024", "3101", F},   {"FONRO", "QZ", "2025", "3101", V},
        {"IDUSO", "QZ", "2020", "", Levanta}, {"IDUSO", "QZ", "2020", "9", F},
        {"IDUSO", "QZ", "2020", "2", V},      {"IDUSO", "QZ", "2022", "9", V},
        {"IDUSO", "QZ", "2022", "", F},       {"IDUSO", "QZ", "2018", "1", F},
        {"CODIGO", "QZ", "2025", "abc", V},   {"CODIGO", "QZ", "2010", "", V},
    };
    confere(casos, std::size(casos));
}

TEST_F(PartesFonte, OtherStatesDifferences)
{
    // The CE row 5794967296 is 1500000000 plus 4294967296, two to the power 32. Cut to 32 bits it
    // would become the accepted code 1500000000, so its refusal proves the full width is compared.
    // Elsewhere the form of the text counts as much as its value: MS accepts "0000" and refuses
    // "0", PB accepts "1" and refuses "01".
    const Caso casos[] = {
        {"GRUPO", "SP", "2021", "19", V},
        {"GRUPO", "SP", "2021", "9", F},
        {"GRUPO", "SP", "2020", "19", F},
        {"GRUPO", "SP", "2020", "98", V},
        // RS from 2023: the exact texts, no conversion.
        {"GRUPO", "RS", "2023", "1", V},
        {"GRUPO", "RS", "2023", "01", F},
        {"GRUPO", "RS", "2023", " 9", F},
        {"GRUPO", "RS", "2022", "x", V},
        {"CODIGO", "RS", "2023", "0500", V},
        {"CODIGO", "RS", "2023", "500", F},
        {"CODIGO", "RS", "2023", "   ", F},
        {"CODIGO", "RS", "2025", "1500", V},
        {"CODIGO", "RS", "2025", "3500", F},
        {"CODIGO", "RS", "2025", "0500", F},
        {"FONRO", "RS", "2023", "", V},
        {"FONRO", "RS", "2023", "0", V},
        {"FONRO", "RS", "2023", "12", F},
        {"FONRO", "RS", "2023", "1001", V},
        {"FONRO", "RS", "2023", "3101", F},
        {"FONRO", "RS", "2024", "3101", V},
        // CE's ten-digit codes are whole 64-bit numbers.
        {"FONRO", "CE", "2022", "1500000000", V},
        {"FONRO", "CE", "2022", "5794967296", F},
        {"FONRO", "CE", "2022", "15000x0000", Levanta},
        {"FONRO", "AL", "2022", "15001001", V},
        {"FONRO", "AL", "2022", "35001001", F},
        {"FONRO", "AL", "2022", "1500abcd", F},
        {"FONRO", "AL", "2022", "x5001001", Levanta},
        {"FONRO", "AL", "2022", "1500100", F},
        {"FONRO", "PA", "2018", "1001", V},
        {"FONRO", "PA", "2018", "20012017", V},
        {"FONRO", "PA", "2018", "20012018", F},
        {"FONRO", "PA", "2018", "2001    ", F},
        {"GRUPO", "RN", "2021", "1", V},
        {"GRUPO", "RN", "2021", "090", V},
        {"GRUPO", "RN", "2021", "091", F},
        {"GRUPO", "RN", "2022", "50", F},
        {"GRUPO", "RN", "2022", "500", V},
        {"CODIGO", "RN", "2021", "   ", V},
        {"CODIGO", "RN", "2021", "", F},
        {"CODIGO", "RN", "2021", " 0040 ", V},
        {"CODIGO", "RN", "2021", "40", F},
        {"CODIGO", "MS", "2023", " 1001", V},
        {"CODIGO", "MS", "2023", "0", F},
        {"CODIGO", "MS", "2023", "0000", V},
        {"IDUSO", "MS", "2022", " ", F},
        {"IDUSO", "MS", "2021", " ", V},
        {"IDUSO", "MS", "2021", " 5 ", V},
        {"IDUSO", "RO", "2024", "12345", F},
        {"IDUSO", "RO", "2024", "abcd", V},
        {"CODIGO", "RO", "2018", "-5", V},
        {"CODIGO", "RO", "2018", "27", F},
        {"CODIGO", "RO", "2018", "93", V},
        {"CODIGO", "AM", "2025", " 1001 ", V},
        {"CODIGO", "AM", "2025", "001", F},
        {"GRUPO", "PB", "2019", "1", V},
        {"GRUPO", "PB", "2019", "01", F},
        {"IDUSO", "PB", "2022", "", Levanta},
        {"FONRO", "MA", "2021", "1001", V},
        {"FONRO", "MA", "2021", "3000", F},
        {"FONRO", "PE", "2020", "10010000", F},
    };
    confere(casos, std::size(casos));
}

TEST_F(PartesFonte, DetailingByTheListsOfTheStandardTables)
{
    // The same code can change outcome when the list gives way to a range: CE refuses 1001000001
    // in 2019 and accepts it in 2020, PA refuses 15000001 in 2022 and accepts it in 2023.
    const Caso casos[] = {
        // Listed codes pass; a number between two listed codes does not.
        {"FONRO", "CE", "2019", "1001000000", V},
        {"FONRO", "CE", "2019", "1990000003", V},
        {"FONRO", "CE", "2015", "1111000000", V},
        {"FONRO", "CE", "2019", "1001000001", F},
        {"FONRO", "CE", "2019", "", F},
        {"FONRO", "MA", "2021", "1090", V},
        {"FONRO", "MA", "2021", "1115", V},
        {"FONRO", "MA", "2021", "2990", V},
        {"FONRO", "MA", "2021", "1089", F},
        {"FONRO", "PA", "2022", "15000000", V},
        {"FONRO", "PA", "2022", "15001001", V},
        {"FONRO", "PA", "2022", "28990000", V},
        {"FONRO", "PA", "2022", "15000001", F},
        {"FONRO", "PA", "2022", "28000001", F},
        {"FONRO", "SE", "2020", "10010000", V},
        {"FONRO", "SE", "2021", "10019919", V},
        {"FONRO", "SE", "2021", "29903120", V},
        {"FONRO", "SE", "2020", "10010001", F},
        {"FONRO", "SE", "2022", "15000000", V},
        {"FONRO", "SE", "2022", "98800000", V},
        {"FONRO", "SE", "2022", "15000001", F},
        {"FONRO", "SE", "2022", "50000000", F},
        {"FONRO", "SE", "2023", "98981401", V},
        {"FONRO", "SE", "2030", "15001002", V},
        {"FONRO", "SE", "2023", "15001003", F},
        {"FONRO", "SE", "2023", "1500100x", Levanta},
        // No list at hand: a whole number between the first and last codes.
        {"FONRO", "CE", "2020", "1001000001", V},
        {"FONRO", "CE", "2020", "3000000000", F},
        {"FONRO", "PA", "2023", "15000001", V},
        {"FONRO", "PE", "2022", "50000000", V},
        {"FONRO", "MT", "2021", "1", V},
    };
    confere(casos, std::size(casos));
}

TEST_F(PartesFonte, StateWithoutRulesAcceptsAnything)
{
    // One row has the year "x" and still passes, so for this state the year must not raise either.
    const Caso casos[] = {
        {"GRUPO", "SC", "2025", "zz", V},
        {"CODIGO", "SC", "2025", "", V},
        {"IDUSO", "SC", "x", "zz", V},
        {"FONRO", "SC", "2025", " ", V},
    };
    confere(casos, std::size(casos));
}

TEST_F(PartesFonte, ExemptedMinasChamberUpTo2017)
{
    // The variable is in place before confere builds its object. With it MG accepts group 999 in
    // 2017 but still refuses it in 2018, so the exemption ends with the year and not with the
    // variable.
    qputenv("ORBQZ_CNPJ_CAMARA_EXCECAO_MG", "11.111.111/0001-11");
    const Caso casos[] = {
        {"GRUPO", "MG", "2017", "999", V}, {"CODIGO", "MG", "2017", "7", V}, {"IDUSO", "MG", "2017", "8", V},
        {"GRUPO", "MG", "2018", "999", F}, {"GRUPO", "MG", "2018", "14", V}, {"CODIGO", "MG", "2018", "3", F},
        {"CODIGO", "MG", "2017", "", F},
    };
    confere(casos, std::size(casos));
    // The environment belongs to the whole process, so the variable has to go before the next run
    // and before later tests.
    qunsetenv("ORBQZ_CNPJ_CAMARA_EXCECAO_MG");
    // The counterpart without the variable: group 999 of 2017 is now refused. The two 2023 rows
    // show that a code needs its zeros, "007" against "7".
    const Caso semExcecao[] = {
        {"GRUPO", "MG", "2017", "999", F}, {"CODIGO", "MG", "2023", "007", V}, {"CODIGO", "MG", "2023", "7", F}};
    confere(semExcecao, std::size(semExcecao));
}

} // namespace
