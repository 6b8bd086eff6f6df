/*
 * Checks which pairs of codes two rule methods accept in a given year, and the exact text they
 * give on refusal. The fixture builds one rules object per test, starting at 2025, and the tests
 * move it to another year by setting Mexer before a call. The table-driven tests run one call per
 * row and expect an empty message exactly when the pair is accepted. The message tests then
 * compare whole texts. Mexer keeps its value between calls, so the order of the steps within a
 * test matters.
 */
#include "ValidacaoFixture.h"

using orb::validation::test::BasesValidacao;

namespace {

// Fixed openings of the two refusal messages. Each test adds the quoted code and the list, so the
// blank at the end is needed.
const QString kInicioCompl =
    QStringLiteral("Conforme tabela auxiliar do VIDUDE as possíveis combinações corretas para o complemento de fonte ");
const QString kInicioGrupo =
    QStringLiteral("Conforme tabela auxiliar do VIDUDE as possíveis combinações corretas para a Fonte ");

// Codes are kept as text so that the rows can carry leading zeros, blanks, empty values and
// letters.
struct CasoCompl {
    const char *ano, *fongrupo, *fonro, *tipo;
    bool aceito;
};

class ParesTribunal : public BasesValidacao {
protected:
    void SetUp() override
    {
        BasesValidacao::SetUp();
        // Tests that do not set Mexer rely on this year.
        o = objeto(QStringLiteral("QZ"), QStringLiteral("2025"));
    }
    std::unique_ptr<TVerificacoesCadastro> o;
};

TEST_F(ParesTribunal, ComplementsAndSourceGroupsByYear)
{
    // Many rows come in pairs that differ in one value. Source 800 with 3101 is refused for type 1
    // and accepted for type 8, while 500 is the reverse, and " 8 " counts as 8 despite the blanks.
    // Years work the same way: 705 with 9120 is refused in 2023 and accepted in 2024. "0500"
    // passes as 500, and "abc" passes when the complement is empty, so in that case the source is
    // not checked as a number.
    const CasoCompl casos[] = {
        {"2025", "abc", "", "1", true},
        {"2025", "123", "0000", "1", true},
        {"2025", "1", "9999", "1", true},
        {"2025", "800", "3101", "1", false},
        {"2025", "800", "3101", "8", true},
        {"2025", "500", "3101", "1", true},
        {"2025", "500", "3101", " 8 ", false},
        {"2025", "706", "3111", "1", true},
        {"2025", "545", "7005", "1", true},
        {"2025", "0500", "1111", "1", true},
        {"2030", "761", "5001", "1", true},
        {"2025", "762", "5001", "1", false},
        {"2022", "604", "3111", "1", true},
        {"2022", "605", "3111", "1", false},
        {"2022", "801", "9999", "1", false},
        {"2020", "410", "9999", "1", false},
        {"2020", "500", "9999", "1", true},
        {"2020", "001", "1111", "1", true},
        {"2021", "214", "2100", "1", true},
        {"2020", "214", "2100", "1", false},
        {"2023", "569", "3111", "1", false},
        {"2023", "705", "9120", "1", false},
        {"2024", "705", "9120", "1", true},
        // Codes that are not whole numbers are refused, never raised.
        {"2025", "5x0", "1111", "1", false},
        {"2025", "500", "11a1", "1", false},
        {"2025", "", "1111", "1", false},
        {"2025", "500", "3101", "", false},
    };
    for (const CasoCompl &c : casos) {
        o->Mexer = QString::fromUtf8(c.ano);
        // Starting from old text shows that acceptance clears the message. On refusal this check
        // only asks for some text; the wording is compared in the next test.
        QString msg = QStringLiteral("old");
        const bool r = o->VALIDA_COMPL_FONTE_VIDUDE_QZ(QString::fromUtf8(c.fongrupo), QString::fromUtf8(c.fonro), msg,
                                                       QString::fromUtf8(c.tipo));
        EXPECT_EQ(r, c.aceito) << c.ano << " " << c.fongrupo << " " << c.fonro << " " << c.tipo;
        EXPECT_EQ(msg.isEmpty(), c.aceito);
    }
}

TEST_F(ParesTribunal, ComplementRefusalMessages)
{
    // Reused by all the calls below, so each comparison also shows that a refusal replaces the
    // earlier text and does not add to it.
    QString msg;
    EXPECT_FALSE(
        o->VALIDA_COMPL_FONTE_VIDUDE_QZ(QStringLiteral("800"), QStringLiteral("3101"), msg, QStringLiteral("1")));
    EXPECT_EQ(msg,
              kInicioCompl + QStringLiteral("\"3101\" seriam apenas as Fontes Todas as fontes, exceto: \"800, 801\""));
    EXPECT_FALSE(
        o->VALIDA_COMPL_FONTE_VIDUDE_QZ(QStringLiteral("500"), QStringLiteral("3101"), msg, QStringLiteral("8")));
    EXPECT_EQ(msg,
              kInicioCompl
                  + QStringLiteral("\"3101\" seriam apenas as Fontes Todas as fontes, exceto: \"500, 501, 749, 755, "
                                   "756, 799, 899\""));
    EXPECT_FALSE(
        o->VALIDA_COMPL_FONTE_VIDUDE_QZ(QStringLiteral("600"), QStringLiteral("1111"), msg, QStringLiteral("1")));
    EXPECT_EQ(msg, kInicioCompl
                       + QStringLiteral("\"1111\" seriam apenas as Fontes \"500, 501, 749, 755, 756, 799, 800, 899\""));
    o->Mexer = QStringLiteral("2023");
    EXPECT_FALSE(
        o->VALIDA_COMPL_FONTE_VIDUDE_QZ(QStringLiteral("600"), QStringLiteral(" 3111"), msg, QStringLiteral("1")));
    // The complement is quoted as it was given, leading blank included, and no source follows the
    // opening here.
    EXPECT_EQ(msg, kInicioCompl + QStringLiteral("\" 3111\" seriam apenas as Fontes "));
    o->Mexer = QStringLiteral("2022");
    EXPECT_FALSE(o->VALIDA_COMPL_FONTE_VIDUDE_QZ(QStringLiteral("800"), QStringLiteral("9999"), msg, QString()));
    EXPECT_EQ(msg, kInicioCompl + QStringLiteral("\"9999\" seriam apenas as Fontes \"800 e 801\""));
}

struct CasoGrupo {
    const char *ano, *fongrupo, *vingrupo;
    bool aceito;
};

TEST_F(ParesTribunal, SourceGroupsAndApplicationGroupsByYear)
{
    // A pair can lose and regain acceptance: 804 with 999 passes in 2023, fails in 2024 and passes
    // again in 2025, so no row can be inferred from its neighbours. For 970 in 2019, "0", "00" and
    // "000" are equal, while "100" is refused. Source 898 accepts even "x" in 2025, although "1a0"
    // is refused for 500.
    const CasoGrupo casos[] = {
        {"2025", "500", "150", true},  {"2025", "500", "110", false}, {"2025", "0500", "150", true},
        {"2025", "898", "42", true},   {"2025", "898", "x", true},    {"2025", "503", "999", true},
        {"2024", "503", "999", false}, {"2024", "804", "999", false}, {"2023", "804", "999", true},
        {"2025", "804", "999", true},  {"2023", "720", "999", false}, {"2024", "720", "999", true},
        {"2019", "970", "000", true},  {"2019", "970", "0", true},    {"2019", "970", "00", true},
        {"2019", "970", "100", false}, {"2017", "908", "220", true},  {"2010", "908", "230", false},
        {"2018", "113", "280", true},  {"2020", "119", "215", false}, {"2021", "119", "215", true},
        {"2021", "129", "270", true},  {"2022", "718", "200", true},  {"2022", "500", "315", true},
        {"2025", "999", "999", false}, {"2025", "5o0", "999", false}, {"2025", "500", "1a0", false},
    };
    for (const CasoGrupo &c : casos) {
        // Set for each row, because the object still holds the year of the row before.
        o->Mexer = QString::fromUtf8(c.ano);
        QString msg = QStringLiteral("old");
        EXPECT_EQ(o->VALIDA_VINGRUPO_VIDUDE_QZ(QString::fromUtf8(c.fongrupo), QString::fromUtf8(c.vingrupo), msg),
                  c.aceito)
            << c.ano << " " << c.fongrupo << " " << c.vingrupo;
        EXPECT_EQ(msg.isEmpty(), c.aceito);
    }
}

TEST_F(ParesTribunal, ApplicationGroupRefusalMessages)
{
    QString msg;
    EXPECT_FALSE(o->VALIDA_VINGRUPO_VIDUDE_QZ(QStringLiteral("500"), QStringLiteral("110"), msg));
    // The list has 150, accepted for 500 in the table above, and lacks 110, so the two tests must
    // change together.
    EXPECT_EQ(msg,
              kInicioGrupo
                  + QStringLiteral("\"500\" seriam apenas os grupos de código de aplicação \"120, 150, 200, 215, 220, "
                                   "300, 315, 999\""));
    EXPECT_FALSE(o->VALIDA_VINGRUPO_VIDUDE_QZ(QStringLiteral("999"), QStringLiteral("110"), msg));
    // With no group to offer for 999, the message ends right after the opening words and their
    // blank.
    EXPECT_EQ(msg, kInicioGrupo + QStringLiteral("\"999\" seriam apenas os grupos de código de aplicação "));
    // An empty application group is refused before the year is read.
    for (const char *ano : {"2017", "2022", "2025", "nao"}) {
        // "nao" is not a year at all, yet it has to give the same message as the real ones.
        o->Mexer = QString::fromUtf8(ano);
        // Two blanks count as empty. The message differs from the list text and quotes the source
        // with its leading blank.
        EXPECT_FALSE(o->VALIDA_VINGRUPO_VIDUDE_QZ(QStringLiteral(" 500"), QStringLiteral("  "), msg));
        EXPECT_EQ(msg, QStringLiteral("Fonte de recurso \" 500\" inválido para o VIDUDE!"));
    }
}

} // namespace
