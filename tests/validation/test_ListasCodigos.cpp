// The checks whose rules are fixed code lists by state and year: STN sources
// and complements, functions and subfunctions, application groups and codes,
// the MA compositions, the extra-budget sources of SP and the OCA areas.

#include "ValidacaoFixture.h"

#include "validation/Conversao.h"

using orb::Value;
using orb::validation::EConvertError;
using orb::validation::test::BasesValidacao;
using orb::validation::test::q;

namespace {

// Fixture that gives each test its own checking object, built in SetUp. The tests repoint that one
// object at a state and year through em() and compare its answers with tables of expected results,
// mostly picked on both sides of a year in which a list changes.
class ListasCodigos : public BasesValidacao {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base one has to be called by hand,
        // and here it runs before objeto() is used.
        BasesValidacao::SetUp();
        v = objeto(QStringLiteral("QZ"), QStringLiteral("2025"));
    }
    // The checks read the state, the year and the standard-chart answer.
    TVerificacoesCadastro &em(const char *uf, const char *ano, bool planoPadrao = false)
    {
        // Changes the shared object in place and returns it, so the settings stay in force until
        // the next em() call. A test may therefore call em() as a plain statement and go on
        // through v. The standard-chart flag is written on each call too, so a call that leaves it
        // out puts it back to false.
        v->UF = q(uf);
        v->Mexer = q(ano);
        v->VUtilizaPlanoPadrao = planoPadrao;
        return *v;
    }
    // Owns the object under test; the reference returned by em() points into it and must not
    // outlive the test.
    std::unique_ptr<TVerificacoesCadastro> v;
};

// The list comes back as one string joined with a comma and a blank, so the test splits it to
// count codes. From 2022 on, each base entry appears with the prefixes 1, 2 and 9: 79 entries give
// 237 codes in 2022 and 93 give 279 in 2025. The 2020 and 2021 lists use two prefixes, so 65
// entries give 130 codes.
TEST_F(ListasCodigos, StnSourceListsHoldEachBaseEntryWithEachPrefix)
{
    // The counts pin the size of each year's list and must be changed together with it. The 2031
    // row expects the same 279 codes as 2025, because the newest list stays in force for later
    // years.
    struct Caso {
        const char *ano;
        int codigos;
        const char *inicio;
    } casos[] = {{"2019", 184, "'1.001.0000', '2.001.0000', '1.090.0000'"},
                 {"2020", 130, "'1.001.0000', '2.001.0000'"},
                 {"2021", 142, "'1.001.0000', '2.001.0000'"},
                 {"2022", 237, "'1.500', '2.500', '9.500', '1.501'"},
                 {"2023", 258, "'1.500', '2.500', '9.500'"},
                 {"2024", 267, "'1.500', '2.500', '9.500'"},
                 {"2025", 279, "'1.500', '2.500', '9.500'"},
                 {"2031", 279, "'1.500', '2.500', '9.500'"}};
    for (const Caso &c : casos) {
        const QString lista = em("SP", c.ano).RETORNA_LISTA_FONTE_STN();
        EXPECT_EQ(lista.split(QStringLiteral(", ")).size(), c.codigos) << c.ano;
        EXPECT_TRUE(lista.startsWith(q(c.inicio))) << c.ano << " " << lista.left(60).toStdString();
        // removeDuplicates() returns how many items it dropped, so 0 means that no code is
        // repeated. It works on a fresh split and leaves the list itself alone.
        EXPECT_EQ(lista.split(QStringLiteral(", ")).removeDuplicates(), 0) << c.ano;
    }
    // Tested with isEmpty() and not by counting, since splitting an empty string still gives one
    // empty item.
    EXPECT_TRUE(em("SP", "2018").RETORNA_LISTA_FONTE_STN().isEmpty());
}

// Each text goes through both the source check and the complement check. No row passes both, so
// the table also shows that the two code sets are kept apart.
TEST_F(ListasCodigos, StnSourceAndComplementChecks)
{
    // Punctuation does not count: 9500 and 2-719 pass as sources just as 1.500 does, and 3.1.01
    // passes as a complement like 3101. Rows come in pairs around a change, such as 1.804, refused
    // in 2024 and accepted in 2025, or complement 5001 with the same two years. For 2018, which
    // has no source list, any text passes as a source, but the complement check still refuses it.
    struct Caso {
        const char *ano, *fonte;
        bool fonteValida, complementoValido;
    } casos[] = {
        {"2023", "1.500", true, false},       {"2023", "9500", true, false},
        {"2023", "2-719", true, false},       {"2023", "3.500", false, false},
        {"2023", "1.720", false, false},      {"2023", "", false, false},
        {"2024", "1.720", true, false},       {"2024", "1.804", false, false},
        {"2025", "1.804", true, false},       {"2024", "9.747", false, false},
        {"2030", "9.747", true, false},       {"2021", "1.129.0040", true, false},
        {"2021", "21290060", true, false},    {"2021", "1.500", false, false},
        {"2020", "1.129.0040", false, false}, {"2020", "2.214.2100", true, false},
        {"2019", "1.214.2100", false, false}, {"2019", "1.410.0222", true, false},
        {"2019", "1.420.0222", false, false}, {"2018", "anything", true, false},
        {"2019", "1111", false, false},       {"2020", "1111", false, true},
        {"2021", "2.1.25", false, true},      {"2021", "1001", false, false},
        {"2022", "1001", false, true},        {"2022", "3210", false, false},
        {"2023", "3210", false, true},        {"2024", "3101", false, true},
        {"2024", "3.1.01", false, true},      {"2024", "5001", false, false},
        {"2025", "5001", false, true},        {"2026", "3140", false, true},
    };
    for (const Caso &c : casos) {
        // The returned reference is dropped on purpose, as both checks below run on v with the
        // same year.
        em("QZ", c.ano);
        EXPECT_EQ(v->VALIDA_FONTESTN(q(c.fonte)), c.fonteValida) << c.ano << " " << c.fonte;
        EXPECT_EQ(v->VALIDA_COMPL_FONTESTN(q(c.fonte)), c.complementoValido) << c.ano << " " << c.fonte;
    }
    // 2147483648 is one more than a 32-bit int can hold, so the conversion raises an error instead
    // of the check answering false. Callers must expect both outcomes.
    EXPECT_THROW(em("QZ", "2023").VALIDA_FONTESTN(QStringLiteral("2147483648")), EConvertError);
    EXPECT_THROW(em("QZ", "2023").VALIDA_COMPL_FONTESTN(QStringLiteral("99999999999")), EConvertError);
}

TEST_F(ListasCodigos, FunctionsByState)
{
    // Function 77 passes in MT but not in SP or RR. Function 29 passes in RR up to 2013, and from
    // 2014 only with the standard chart; the SP row shows that the flag does not open 29 there.
    // Text without digits is refused without an error, while 1-0 is read as 10. The QZ row with
    // year x passes because the year is not converted for that state.
    struct Caso {
        const char *uf, *ano;
        bool plano;
        const char *funcao;
        bool valida;
    } casos[] = {
        {"QZ", "2025", false, "10", true},  {"SP", "2025", false, "10", true}, {"MT", "2025", false, "10", true},
        {"RR", "2020", false, "10", true},  {"MT", "2025", false, "77", true}, {"SP", "2025", false, "77", false},
        {"RR", "2025", false, "77", false}, {"RR", "2013", false, "29", true}, {"RR", "2014", false, "29", false},
        {"RR", "2014", true, "29", true},   {"SP", "2010", true, "29", false}, {"QZ", "2025", false, "abc", false},
        {"QZ", "2025", false, "1-0", true}, {"QZ", "2025", false, "99", true}, {"QZ", "2025", false, "0", false},
        {"QZ", "2025", false, "28", true},  {"QZ", "x", false, "28", true},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(em(c.uf, c.ano, c.plano).VALIDA_FUNCAO(q(c.funcao)), c.valida) << c.uf << c.ano << " " << c.funcao;
    // Only RR reads the year.
    EXPECT_THROW(em("RR", "x").VALIDA_FUNCAO(QStringLiteral("10")), EConvertError);
}

TEST_F(ListasCodigos, SubfunctionsByStateAndYearAtTheBandEdges)
{
    // Most rows sit on the last year of one band or the first of the next. In MT, for example, 368
    // is valid in 2015 and refused in 2016, while 608 goes the other way. Codes are compared as
    // numbers after punctuation is dropped, so 0122 and 12.2 both mean 122. Empty text and abc are
    // refused without an error.
    struct Caso {
        const char *uf, *ano;
        const char *subfuncao;
        bool valida;
    } casos[] = {
        {"SP", "2022", "604", true},  {"SP", "2024", "604", true},  {"SP", "2025", "604", false},
        {"SP", "2022", "601", true},  {"SP", "2023", "601", false}, {"MT", "2015", "368", true},
        {"MT", "2016", "368", false}, {"MT", "2015", "608", false}, {"MT", "2016", "608", true},
        {"MT", "2025", "779", true},  {"MT", "2025", "847", false}, {"PA", "2017", "997", false},
        {"PA", "2018", "997", true},  {"PA", "2017", "601", true},  {"PA", "2018", "601", false},
        {"RR", "2013", "601", true},  {"RR", "2013", "847", true},  {"RR", "2014", "601", false},
        {"RR", "2014", "847", false}, {"ES", "2013", "602", true},  {"ES", "2014", "602", false},
        {"QZ", "2013", "601", true},  {"QZ", "2013", "602", false}, {"QZ", "2014", "601", false},
        {"MS", "2019", "602", true},  {"MS", "2020", "602", false}, {"MS", "2025", "601", true},
        {"PE", "2013", "608", false}, {"PE", "2014", "608", true},  {"PE", "2014", "847", false},
        {"RJ", "2014", "601", true},  {"RJ", "2015", "601", false}, {"RJ", "2015", "847", false},
        {"GO", "2024", "603", true},  {"GO", "2025", "603", true},  {"MG", "2019", "368", true},
        {"MG", "2020", "368", false}, {"MG", "2019", "601", true},  {"MG", "2020", "601", false},
        {"CE", "2013", "601", false}, {"BA", "2013", "601", true},  {"BA", "2014", "601", false},
        {"QZ", "2025", "0122", true}, {"QZ", "2025", "12.2", true}, {"QZ", "2025", "100", false},
        {"QZ", "2025", "", false},    {"QZ", "2025", "abc", false},
    };
    // The empty second argument makes the check fall back on the year set by em().
    for (const Caso &c : casos)
        EXPECT_EQ(em(c.uf, c.ano).VALIDA_SUBFUNCAO(q(c.subfuncao), QString()), c.valida)
            << c.uf << c.ano << " " << c.subfuncao;
    // 245 and 246 from 2025 in every state.
    for (const char *uf : {"QZ", "CE", "RR", "ES", "MS", "PA", "MT", "PE", "RJ", "SP", "GO", "MG", "BA"}) {
        // The two probes use different codes: 245 for the year before the change and 246 for the
        // first year after it.
        EXPECT_FALSE(em(uf, "2024").VALIDA_SUBFUNCAO(QStringLiteral("245"), QString())) << uf;
        EXPECT_TRUE(em(uf, "2025").VALIDA_SUBFUNCAO(QStringLiteral("246"), QString())) << uf;
    }
    // RR with the standard chart takes any code from 2014.
    EXPECT_TRUE(em("RR", "2014", true).VALIDA_SUBFUNCAO(QStringLiteral("245"), QString()));
    EXPECT_TRUE(em("RR", "2020", true).VALIDA_SUBFUNCAO(QStringLiteral("1"), QString()));
    // The flag has no such effect in 2013: code 1, accepted in 2020 with the same flag, is refused
    // here.
    EXPECT_FALSE(em("RR", "2013", true).VALIDA_SUBFUNCAO(QStringLiteral("1"), QString()));
    // The year asked wins over the object's.
    EXPECT_TRUE(em("SP", "2024").VALIDA_SUBFUNCAO(QStringLiteral("245"), QStringLiteral("2025")));
    // The same rule the other way round: the object's 2025 would allow 245, but the 2024 passed in
    // refuses it.
    EXPECT_FALSE(em("SP", "2025").VALIDA_SUBFUNCAO(QStringLiteral("245"), QStringLiteral("2024")));
    // With no year passed, the object's year has to be a number. A code too large for an int
    // raises the same error, unlike abc, which is just refused.
    EXPECT_THROW(em("SP", "20x5").VALIDA_SUBFUNCAO(QStringLiteral("245"), QString()), EConvertError);
    EXPECT_THROW(em("SP", "2025").VALIDA_SUBFUNCAO(QStringLiteral("99999999999"), QString()), EConvertError);
}

TEST_F(ListasCodigos, ApplicationGroupsByStateAndYear)
{
    // What an empty group means depends on state and year: it passes in QZ, SP and RN in their
    // latest rows, fails in GO, RS and ES, and changes from refused to accepted in MG between 2022
    // and 2023. Some bands have gaps, as with 250 in QZ, refused in 2016 only among the years
    // tried. CE and BA take any text here, and BA does so even with a year that is not a number.
    struct Caso {
        const char *uf, *ano, *grupo;
        bool valido;
    } casos[] = {
        {"QZ", "2016", "250", false}, {"QZ", "2015", "250", true},  {"QZ", "2017", "250", true},
        {"QZ", "2016", "260", true},  {"QZ", "2025", "999", true},  {"QZ", "2025", "100", false},
        {"QZ", "2025", "", true},     {"QZ", "2013", "abc", true},  {"QZ", "2017", "115", false},
        {"QZ", "2018", "115", true},  {"QZ", "2021", "129", true},  {"QZ", "2022", "129", false},
        {"QZ", "2018", "015", false}, {"QZ", "2022", "0120", true}, {"GO", "2019", "600", true},
        {"GO", "2025", "600", true},  {"GO", "2025", "90", false},  {"GO", "2022", "97", false},
        {"GO", "2023", "97", true},   {"GO", "2019", "81", false},  {"GO", "2020", "81", true},
        {"GO", "2025", "", false},    {"GO", "2025", "-1", false},  {"RS", "2025", "0", true},
        {"RS", "2025", "9", true},    {"RS", "2025", "10", false},  {"RS", "2025", "", false},
        {"MG", "2019", "60", true},   {"MG", "2019", "59", false},  {"MG", "2020", "59", true},
        {"MG", "2023", "", true},     {"MG", "2023", "59", true},   {"MG", "2022", "", false},
        {"SP", "2017", "0", true},    {"SP", "2018", "0", false},   {"SP", "2018", "306", true},
        {"SP", "2019", "306", false}, {"SP", "2021", "275", true},  {"SP", "2022", "275", false},
        {"SP", "2022", "610", true},  {"SP", "2023", "610", false}, {"SP", "2024", "803", false},
        {"SP", "2025", "803", true},  {"SP", "2014", "140", false}, {"SP", "2015", "140", true},
        {"SP", "2025", "", true},     {"RN", "2018", "x", true},    {"RN", "2019", "961", false},
        {"RN", "2020", "961", true},  {"RN", "2021", "", true},     {"ES", "2025", "460", true},
        {"ES", "2025", "461", false}, {"ES", "2025", "  ", false},  {"ES", "2025", "", false},
        {"MS", "2013", "x", true},    {"MS", "2018", "38", false},  {"MS", "2019", "38", true},
        {"MS", "2020", "", false},    {"MS", "2023", "", true},     {"RR", "2021", "0", true},
        {"RR", "2022", "0", false},   {"RR", "2022", "116", true},  {"CE", "2025", "abc", true},
        {"BA", "x", "xyz", true},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(em(c.uf, c.ano).VERIFICA_GRUPO_VINCULO(q(c.grupo)), c.valido)
            << c.uf << c.ano << " '" << c.grupo << "'";
    // RN converts the group to a number in 2019, so an empty one raises an error, although the
    // 2021 row accepts it.
    EXPECT_THROW(em("RN", "2019").VERIFICA_GRUPO_VINCULO(QString()), EConvertError);
    // A blank inside the number is a conversion error, not a refusal.
    EXPECT_THROW(em("SP", "2025").VERIFICA_GRUPO_VINCULO(QStringLiteral("1 0")), EConvertError);
    EXPECT_THROW(em("SP", "x").VERIFICA_GRUPO_VINCULO(QStringLiteral("100")), EConvertError);
    // This check asks for a group that is not blank, whatever the state's list says: QZ in 2025
    // refuses an empty group here, though VERIFICA_GRUPO_VINCULO accepts it. Any other text, such
    // as x in BA, passes.
    EXPECT_FALSE(em("BA", "2025").VALIDA_VINGRUPO(QStringLiteral("  ")));
    EXPECT_TRUE(em("BA", "2025").VALIDA_VINGRUPO(QStringLiteral("x")));
    EXPECT_FALSE(em("QZ", "2025").VALIDA_VINGRUPO(QString()));
    EXPECT_TRUE(em("QZ", "2025").VALIDA_FUNCAOSUBFUNCAO(QStringLiteral("x"), QString()));
}

TEST_F(ListasCodigos, TheExemptedMgChamberTakesAnyGroupUpTo2017)
{
    // Environment variables belong to the whole process, so the value must be removed again before
    // other tests run. The checks in between are EXPECT and not ASSERT, so a failed one does not
    // skip the removal.
    qputenv("ORBQZ_CNPJ_CAMARA_EXCECAO_MG", "11.111.111/0001-11");
    EXPECT_TRUE(em("MG", "2017").VERIFICA_GRUPO_VINCULO(QStringLiteral("59")));
    EXPECT_TRUE(em("MG", "2017").VERIFICA_GRUPO_VINCULO(QString()));
    EXPECT_FALSE(em("MG", "2018").VERIFICA_GRUPO_VINCULO(QStringLiteral("59")));
    qunsetenv("ORBQZ_CNPJ_CAMARA_EXCECAO_MG");
    // The same object now refuses what it accepted a few lines above, which shows that the
    // variable is read at the time of the check and not kept from construction.
    EXPECT_FALSE(em("MG", "2017").VERIFICA_GRUPO_VINCULO(QStringLiteral("59")));
}

TEST_F(ListasCodigos, ApplicationCodesBySpEsRnRr)
{
    // The codes allowed depend on the group as well as the year: in SP, group 261 takes 3 in 2023,
    // only up to 2 in 2021, and not even 2 in 2020. Codes are compared by value in SP, so 0001
    // passes as 1. RN checks the 2019 and 2020 rows but lets x and y through in 2018 and 2021. In
    // RR, group 345 with code 1 passes in 2022 and fails in the years on either side.
    struct Caso {
        const char *uf, *ano, *grupo, *codigo;
        bool valido;
    } casos[] = {
        {"SP", "2023", "261", "3", true},    {"SP", "2023", "261", "4", false},   {"SP", "2023", "261", "000", true},
        {"SP", "2023", "100", "0001", true}, {"SP", "2023", "610", "000", false}, {"SP", "2022", "610", "000", true},
        {"SP", "2022", "610", "1", false},   {"SP", "2021", "261", "3", false},   {"SP", "2021", "261", "2", true},
        {"SP", "2020", "261", "2", false},   {"SP", "2018", "100 ", "1", true},   {"SP", "2017", "301", "1", false},
        {"SP", "2018", "301", "1", true},    {"SP", "2023", "600", "1", false},   {"SP", "2022", "600", "1", true},
        {"SP", "2025", "113", "7", true},    {"SP", "2024", "113", "7", false},   {"SP", "2023", "", "1", false},
        {"SP", "2023", "100", " ", false},   {"ES", "2025", "151", "30", true},   {"ES", "2025", "151", "40", false},
        {"ES", "2025", "151", "0", false},   {"ES", "2025", "111", "0", true},    {"ES", "2025", "920", "20", true},
        {"ES", "2025", "390", "90", true},   {"ES", "2025", "214", "211", false}, {"ES", "2025", "125", "5", true},
        {"ES", "2025", "2", "0", false},     {"RN", "2020", "410", "040", true},  {"RN", "2020", "410", "116", false},
        {"RN", "2019", "410", "420", true},  {"RN", "2019", "410", "000", true},  {"RN", "2019", "410", "5", false},
        {"RN", "2019", "560", "000", false}, {"RN", "2020", "560", "000", true},  {"RN", "2021", "x", "y", true},
        {"RN", "2018", "x", "y", true},      {"RR", "2022", "345", "1", true},    {"RR", "2022", "101", "1", false},
        {"RR", "2023", "345", "1", false},   {"RR", "2021", "345", "1", false},   {"QZ", "2025", "", "", true},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(em(c.uf, c.ano).VALIDA_APLICACAO(q(c.grupo), q(c.codigo)), c.valido)
            << c.uf << c.ano << " '" << c.grupo << "' '" << c.codigo << "'";
    // From 2019 the group is read as given, trailing blank included.
    EXPECT_THROW(em("SP", "2019").VALIDA_APLICACAO(QStringLiteral("100 "), QStringLiteral("1")), EConvertError);
    // A code that is not a number raises an error once its group has a code list to compare with,
    // while a blank code is only refused.
    EXPECT_THROW(em("SP", "2023").VALIDA_APLICACAO(QStringLiteral("261"), QStringLiteral("x")), EConvertError);
}

TEST_F(ListasCodigos, MaCompositionsPadTheCallersPartsAndFindTheYearsList)
{
    // Sizes of the yearly lists. An entry joins four parts with dots, for example
    // 0.1.22.122000054; the last part has six digits in 2018 and 2019 and nine in 2020.
    struct Caso {
        const char *ano;
        int entradas;
    } listas[] = {{"2018", 56}, {"2019", 57}, {"2020", 73}, {"2021", 73}};
    for (const Caso &c : listas) {
        const auto lista = em("MA", c.ano).Composicoes(QStringLiteral("MA"));
        // ASSERT stops the test here if there is no list, because the next lines dereference the
        // result.
        ASSERT_TRUE(lista) << c.ano;
        EXPECT_EQ(lista->size(), c.entradas) << c.ano;
        // Compares the list with a sorted copy of itself, so new entries must be put in at their
        // sorted place.
        QStringList ordenada = *lista;
        ordenada.sort();
        EXPECT_EQ(*lista, ordenada);
    }
    EXPECT_FALSE(em("MA", "2017").Composicoes(QStringLiteral("MA")));
    // The state comes from the argument and not from the object, which is set to MA here; the year
    // does come from the object.
    EXPECT_FALSE(em("MA", "2019").Composicoes(QStringLiteral("SP")));
    EXPECT_TRUE(em("MA", "2020").Composicoes(QStringLiteral("MA"))->contains(QStringLiteral("0.1.22.122000054")));

    // In 2018, code 5 and last part 15 become 05 and 000015, and 0.1.05.000015 is in the list. In
    // 2020 the last part is filled to nine digits, so 15 becomes 000000015 and is not found, while
    // 105000015 is. The padded text is written back to the caller even when the answer is false.
    // For 2017 and 2021 the parts are accepted and left as they came.
    struct Partes {
        const char *ano, *iduso, *grupo, *codigo, *fonro;
        bool valida;
        const char *codigoDepois, *fonroDepois;
    } casos[] = {
        {"2018", "0", "1", "5", "15", true, "05", "000015"},
        {"2018", "0", "1", "14", "8", true, "14", "000008"},
        {"2019", "0", "1", "14", "8", false, "14", "000008"},
        {"2020", "0", "1", "5", "15", false, "05", "000000015"},
        {"2020", "0", "1", "5", "105000015", true, "05", "105000015"},
        {"2017", "0", "1", "5", "15", true, "5", "15"},
        {"2021", "0", "1", "5", "15", true, "5", "15"},
    };
    for (const Partes &c : casos) {
        // The check rewrites its arguments, so each row needs fresh variables that it can change.
        QString iduso = q(c.iduso), grupo = q(c.grupo), codigo = q(c.codigo), fonro = q(c.fonro);
        EXPECT_EQ(em("MA", c.ano).Composicao_valida(iduso, grupo, codigo, fonro), c.valida) << c.ano << c.fonro;
        EXPECT_EQ(codigo, q(c.codigoDepois));
        EXPECT_EQ(fonro, q(c.fonroDepois));
    }
    QString iduso = QStringLiteral("0"), grupo = QStringLiteral("1"), codigo = QStringLiteral("5"),
            fonro = QStringLiteral("15");
    // Outside MA the composition is accepted without a lookup, and the code keeps its single
    // digit.
    EXPECT_TRUE(em("SP", "2018").Composicao_valida(iduso, grupo, codigo, fonro));
    EXPECT_EQ(codigo, QStringLiteral("5"));
    QString longo = QStringLiteral("12345");
    // Padding only adds zeros: text already longer than the width, here five digits against three,
    // is not cut.
    EXPECT_EQ(TVerificacoesCadastro::CompletaZerosEsquerda(longo, 3), QStringLiteral("12345"));
}

TEST_F(ListasCodigos, MaCompositionTextBreaksAfterFiveEntriesExamined)
{
    // The argument filters entries by text, but the line breaks count the entries looked at, not
    // those printed. That is why a break comes first and only two matches stand on a line. Each
    // entry printed is followed by two blanks.
    EXPECT_EQ(em("MA", "2019").Composicao_valida_string(QStringLiteral("000054")),
              QStringLiteral("\r0.1.22.000054  0.1.23.000054  \r0.1.24.000054  0.1.25.000054  "));
    const QString todas = em("MA", "2018").Composicao_valida_string(QString());
    const QStringList linhas = todas.split(u'\r');
    // An ASSERT, so that the first and last lines are only compared once the split is known to be
    // right. 56 entries make eleven lines of five and a twelfth with one.
    ASSERT_EQ(linhas.size(), 12); // 56 entries, five a line
    EXPECT_EQ(linhas.front(),
              QStringLiteral("0.1.00.000000  0.1.01.000000  0.1.02.000000  0.1.05.000015  0.1.05.000016  "));
    EXPECT_EQ(linhas.back(), QStringLiteral("0.2.93.000000  "));
    EXPECT_TRUE(em("MA", "2021")
                    .Composicao_valida_string(QStringLiteral("224000055"))
                    .contains(QStringLiteral("0.2.24.224000055")));
    // With no list for the year, or for a state other than MA, the text is empty and no error is
    // raised.
    EXPECT_TRUE(em("MA", "2017").Composicao_valida_string(QString()).isEmpty());
    EXPECT_TRUE(em("SP", "2019").Composicao_valida_string(QString()).isEmpty());
}

TEST_F(ListasCodigos, ExtraBudgetRecordsOfSaoPaulo)
{
    // Leaves exactly one setting row in the table. Clearing it first lets the insert reuse key 1
    // and keeps a value from an earlier row of the test from being read.
    const auto config = [](const char *valor) {
        nuve().execute(QStringLiteral("DELETE FROM CONFIG_NUVE"));
        nuve().execute(QStringLiteral("INSERT INTO CONFIG_NUVE (PK_CONFIG_NUVE, DB, MODULO, PARAMETRO, VALOR) "
                                      "VALUES (1, 1, 'DAZARU', 'CONTROLE_EXTRA', :V)"),
                       {{QStringLiteral("V"), Value(q(valor))}});
    };
    // With the setting at S in SP, an extra record must have source group 19 and application
    // 190/000. The message tells which part failed and is worded for the record type, which is
    // matched without regard to case, as ficha shows. A type with no wording, OUTRO, is still
    // refused but leaves the message empty. With the setting at N, or in RJ, the same kind of
    // mismatch passes.
    struct Caso {
        const char *uf, *config, *grupo, *vingrupo, *vincodigo, *tipo;
        bool valida;
        const char *mensagem;
    } casos[] = {
        {"SP", "S", "19", "190", "000", "FICHA", true, ""},
        {"SP", "S", "19", "190", "001", "FICHA", false,
         "Conforme parametrizado, nas fichas extras deve ser informado o Código de Aplicação Extra!\r"
         "C.A.Grupo Extra: 190 e C.A.Código Extra: 000"},
        {"SP", "S", "15", "190", "000", "ficha", false,
         "Conforme parametrizado, nas fichas extras deve ser informado o Grupo da Fonte de Recurso Extra!\r"
         "F.R.Grupo Extra: 19"},
        {"SP", "S", "19", "191", "000", "RECEITA", false,
         "Conforme parametrizado, lançamento de receita extra deve ser realizado em conta bancária com o Código de "
         "Aplicação Extra!\rC.A.Grupo Extra: 190 e C.A.Código Extra: 000"},
        {"SP", "S", "1", "190", "000", "PAGAMENTO", false,
         "Conforme parametrizado, pagamento de empenho extra deve ser realizado em conta bancária com o Grupo da Fonte "
         "de Recurso Extra!\rF.R.Grupo Extra: 19"},
        {"SP", "S", "15", "190", "000", "OUTRO", false, ""},
        {"SP", "N", "15", "1", "1", "FICHA", true, ""},
        {"RJ", "S", "15", "1", "1", "FICHA", true, ""},
    };
    for (const Caso &c : casos) {
        config(c.config);
        // Built after the setting is written, so nothing read for an earlier row can carry over.
        auto o = cria();
        o->UF = q(c.uf);
        o->Mexer = QStringLiteral("2021");
        // Starts with some text so that the rows expecting an empty message prove that the check
        // clears it.
        QString msg = QStringLiteral("antes");
        EXPECT_EQ(o->Valida_Fonte_Extra(QStringLiteral("1"), q(c.grupo), QStringLiteral("01"), QStringLiteral("1"),
                                        q(c.vingrupo), q(c.vincodigo), q(c.tipo), msg),
                  c.valida)
            << c.uf << c.config << c.grupo << c.tipo;
        EXPECT_EQ(msg, q(c.mensagem));
    }

    // The mirror of the extra check: a budget record must not use source group 19 or application
    // group 190. When both are present, the source group is the one reported. The values are
    // compared as text, so 019 and 190 with a trailing blank do not match and pass. The rule
    // starts in 2021; the same values pass in 2020.
    struct Orcamento {
        const char *ano, *grupo, *vingrupo, *tipo;
        bool valida;
        const char *mensagem;
    } orcamentos[] = {
        {"2021", "19", "190", "RECEITA", false,
         "Não é permitido lançar receita orçamentária em conta bancária com Grupo da Fonte de Recurso Extra! \r"
         "F.R.Grupo Extra: 19"},
        {"2021", "15", "190", "Ficha", false,
         "Não é permitido cadastrar ficha orçamentária com Grupo do Código de Aplicação Extra! \rC.A.Grupo Extra: 190"},
        {"2022", "15", "190", "PAGAMENTO", false,
         "Não é permitido realizar pagamento de empenho orçamentário ou restos em conta bancária com Grupo do Código "
         "de "
         "Aplicação Extra! \rC.A.Grupo Extra: 190"},
        {"2021", "15", "191", "RECEITA", true, ""},
        {"2021", "019", "190 ", "RECEITA", true, ""},
        {"2021", "19", "1", "OUTRO", false, ""},
        {"2020", "19", "190", "RECEITA", true, ""},
    };
    // The budget check does not depend on the setting.
    config("N");
    for (const Orcamento &c : orcamentos) {
        // Only the year changes between rows; the check then runs on v, the object made in SetUp.
        em("SP", c.ano);
        QString msg = QStringLiteral("antes");
        EXPECT_EQ(v->Valida_Fonte_Orcam(QStringLiteral("1"), q(c.grupo), QStringLiteral("01"), QStringLiteral("1"),
                                        q(c.vingrupo), QStringLiteral("000"), q(c.tipo), msg),
                  c.valida)
            << c.ano << c.grupo << c.vingrupo << c.tipo;
        EXPECT_EQ(msg, q(c.mensagem));
    }
    QString msg;
    // Both forbidden groups are given, yet RJ accepts them, so the rule applies by state.
    EXPECT_TRUE(em("RJ", "2021")
                    .Valida_Fonte_Orcam(QString(), QStringLiteral("19"), QString(), QString(), QStringLiteral("190"),
                                        QString(), QStringLiteral("FICHA"), msg));
}

TEST_F(ListasCodigos, AreasOfAFunctionAndSubfunctionAndSubAreasOfAnArea)
{
    // The type letter picks the form of the result: D gives code and description, V the code
    // alone, and X an empty list. The function is matched as text, so 4 finds nothing where 04
    // does. Function 04 with 999 still finds 1.10, while 10 with 999 finds nothing, and a blank
    // subfunction gives an empty list even for 04.
    struct Caso {
        const char *funcao, *subfuncao, *tp;
        QStringList esperado;
    } casos[] = {
        {"10",
         "302",
         "D",
         {q("1.1 - Combate à Mortalidade na Infância e Materna"), q("1.2 - Promoção da Saúde"), q("1.3 - Desnutrição"),
          q("1.7 - Combate a Doenças e Agravos")}},
        {"10", "302", "V", {q("1.1"), q("1.2"), q("1.3"), q("1.7")}},
        {"08", "243", "V", {q("3.2"), q("3.3"), q("3.4")}},
        {"12", "361", "V", {q("2.2"), q("2.8"), q("2.9")}},
        {"14", "571", "V", {q("3.6")}},
        {"04", "999", "V", {q("1.10")}},
        {"27", "1", "D", {q("2.12 - Desporto e Lazer")}},
        {"04", "  ", "V", {}},
        {"4", "122", "V", {}},
        {"10", "302", "X", {}},
        {"10", "999", "D", {}},
    };
    // The object keeps the state and year from SetUp, since em() is not called in this test. The
    // order of the areas is compared too.
    for (const Caso &c : casos)
        EXPECT_EQ(v->CarregaComboarea_OCA(q(c.funcao), q(c.subfuncao), q(c.tp), true), c.esperado)
            << c.funcao << "/" << c.subfuncao << " " << c.tp;

    // An area without sub-areas, such as 3.2, gives an empty list, just like an unknown type or a
    // blank area. The area is not trimmed: 2.1 finds two sub-areas, but the same text with a
    // trailing blank finds none.
    struct Sub {
        const char *area, *tp;
        QStringList esperado;
    } subs[] = {
        {"2.1", "D", {q("2.1.1 - Creche"), q("2.1.2 - Educação Pré-Escolar")}},
        {"1.4", "V", {q("1.4.1"), q("1.4.2"), q("1.4.3"), q("1.4.4")}},
        {"3.2", "D", {}},
        {"2.1", "X", {}},
        {" ", "D", {}},
        {"2.1 ", "D", {}},
    };
    for (const Sub &c : subs)
        EXPECT_EQ(v->CarregaComboSubArea_OCA(q(c.area), q(c.tp), false), c.esperado) << c.area << " " << c.tp;
}

} // namespace
