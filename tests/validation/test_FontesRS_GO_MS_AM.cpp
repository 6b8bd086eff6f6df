// The funding-source tables of RS, GO, MS and AM: rows written by year and
// by what the client's tables already hold, failures in the middle of a
// step, and clients kept apart.

#include "FontesEstadosFixture.h"

using namespace orb::validation::test;
using orb::Value;

namespace {

// Uses, groups, source codes, detailed sources, application groups and codes.
const QStringList kTabelas{QStringLiteral("FONINDUSO"), QStringLiteral("FONGRUPO"), QStringLiteral("FONCODIGO"),
                           QStringLiteral("FONRO"),     QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO")};

// One state and year with the row counts expected afterwards. The six numbers follow the order of
// kTabelas, so {0, 2, 56, 0, 59, 59} means 2 groups, 56 source codes and 59 each of application
// groups and codes.
struct PorAno {
    const char *uf, *ano;
    std::vector<int> linhas;
};

// Starts each case from empty tables, so the counts are those of a first call. Cases that write
// nothing matter as much as the others, as they mark where the years of a state begin or end.
TEST_F(FontesEstados, LinhasPorAnoRsGoMsAm)
{
    // RS writes in 2023 and 2024 and nothing in the years on either side. GO starts in 2021, MS in
    // 2019 and AM in 2025, and their later cases, up to 2030 for AM, show that the last list stays
    // in use. In MS the long list moves from the source codes to the groups in 2023: 61 codes and
    // 2 groups become 17 codes and 86 groups.
    const PorAno casos[] = {
        {"RS", "2022", {0, 0, 0, 0, 0, 0}},    {"RS", "2023", {0, 3, 86, 28, 0, 0}},
        {"RS", "2024", {0, 3, 89, 36, 0, 0}},  {"RS", "2025", {0, 0, 0, 0, 0, 0}},
        {"GO", "2020", {0, 0, 0, 0, 0, 0}},    {"GO", "2021", {0, 2, 56, 0, 59, 59}},
        {"GO", "2022", {0, 2, 69, 0, 71, 71}}, {"GO", "2023", {0, 2, 70, 0, 71, 71}},
        {"GO", "2026", {0, 2, 70, 0, 71, 71}}, {"MS", "2018", {0, 0, 0, 0, 0, 0}},
        {"MS", "2019", {0, 2, 56, 0, 46, 46}}, {"MS", "2020", {0, 2, 61, 0, 67, 67}},
        {"MS", "2021", {0, 2, 58, 0, 65, 65}}, {"MS", "2022", {0, 2, 61, 0, 65, 65}},
        {"MS", "2023", {2, 86, 17, 0, 0, 0}},  {"MS", "2024", {2, 88, 16, 0, 0, 0}},
        {"MS", "2025", {2, 93, 44, 0, 0, 0}},  {"MS", "2026", {2, 93, 44, 0, 0, 0}},
        {"AM", "2024", {0, 0, 0, 0, 0, 0}},    {"AM", "2025", {3, 93, 40, 1, 0, 0}},
        {"AM", "2030", {3, 93, 40, 1, 0, 0}},
    };
    for (const PorAno &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.uf, c.ano).toStdString());
        SetUp();
        roda(q(c.uf), q(c.ano));
        EXPECT_EQ(linhas(kTabelas), c.linhas);
        // A failing step reports through a dialog, so this separates a year that has nothing to
        // write from one whose rows were undone after an error.
        EXPECT_TRUE(dialogos.messages().empty());
    }
}

// A second call after the client's own rows were renamed "meu": which
// blocks ran again, seen on one row of each table.
TEST_F(FontesEstados, SegundaChamadaRsGoMsAm)
{
    // The flag reescrito says whether the second call is expected to run the block again and put
    // its own text back over the client's.
    struct Caso {
        const char *uf, *ano;
        const char *tabela, *onde, *coluna;
        bool reescrito;
    };
    // Blocks of one year can differ: in MS 2023 the groups are left alone on the second call while
    // the source codes are written again. That is why a case names a table and not just a state
    // and year.
    const Caso casos[] = {
        {"RS", "2023", "FONCODIGO", "FONCODIGO = '0500'", "FONCODIGODESC", false},
        {"RS", "2023", "FONRO", "FONRO = 1001", "DESCRICAO", false},
        // 0999 and 3130 are in no list of 2024.
        {"RS", "2024", "FONCODIGO", "FONCODIGO = '0500'", "FONCODIGODESC", true},
        {"RS", "2024", "FONRO", "FONRO = 1001", "DESCRICAO", true},
        {"GO", "2021", "FONCODIGO", "FONCODIGO = '00'", "FONCODIGODESC", true},
        {"GO", "2022", "FONCODIGO", "FONCODIGO = '00'", "FONCODIGODESC", false},
        // 87 is written, group 098 never.
        {"GO", "2023", "FONCODIGO", "FONCODIGO = '00'", "FONCODIGODESC", true},
        {"MS", "2021", "FONCODIGO", "FONCODIGO = '19'", "FONCODIGODESC", false},
        {"MS", "2021", "VINGRUPO", "VINGRUPO = '002'", "VINGRUPONOME", false},
        {"MS", "2023", "FONGRUPO", "FONGRUPO = '500'", "FONGRUPODESC", false},
        {"MS", "2023", "FONCODIGO", "FONCODIGO = '1001'", "FONCODIGODESC", true},
        {"MS", "2024", "FONGRUPO", "FONGRUPO = '500'", "FONGRUPODESC", false},
        {"MS", "2024", "FONCODIGO", "FONCODIGO = '1001'", "FONCODIGODESC", true},
        {"MS", "2025", "FONCODIGO", "FONCODIGO = '1001'", "FONCODIGODESC", false},
        {"AM", "2025", "FONGRUPO", "FONGRUPO = '500'", "FONGRUPODESC", false},
        {"AM", "2025", "FONRO", "FONRO = 0", "DESCRICAO", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.uf, c.ano, c.tabela).toStdString());
        SetUp();
        roda(q(c.uf), q(c.ano));
        const std::vector<int> antes = linhas(kTabelas);
        const QString onde = QStringLiteral(" WHERE ") + q(c.onde);
        const QString escrito = texto(QStringLiteral("SELECT %1 FROM %2").arg(q(c.coluna), q(c.tabela)) + onde);
        // A condition that matches no row would make the UPDATE below change nothing and the test
        // compare empty texts. Stopping here exposes a wrong code in the case table.
        ASSERT_FALSE(escrito.isEmpty());
        sql(QStringLiteral("UPDATE %1 SET %2 = 'meu'").arg(q(c.tabela), q(c.coluna)) + onde);
        roda(q(c.uf), q(c.ano));
        // Holds for both outcomes: a block that runs again must not leave a second copy of its
        // codes.
        EXPECT_EQ(linhas(kTabelas), antes);
        // For RS 2024 the second call restores the text saved in escrito; for RS 2023 the row
        // still reads meu, which proves that the block was skipped.
        EXPECT_EQ(texto(QStringLiteral("SELECT %1 FROM %2").arg(q(c.coluna), q(c.tabela)) + onde),
                  c.reescrito ? escrito : QStringLiteral("meu"));
    }
}

// Plants one row before the first call to learn which code stops which block. The planted row is
// part of the expected counts, so a table whose block was skipped shows 1, not 0.
TEST_F(FontesEstados, MarcadoresDaTabelaDoCliente)
{
    struct Caso {
        const char *uf, *ano;
        const char *antes; // rows the client holds before the call
        std::vector<int> linhas;
    };
    // The counts tell how far each code reaches. In RS 2023, 0502 stops nothing and is not
    // doubled, as the total stays at 86. In MS 2024, group 720 stops the uses and the groups but
    // not the 16 source codes. In AM 2025, 3130 stops the source codes and the detailed source
    // together. In GO 2023, 098 alone stops nothing and adds to the 71 groups, making 72.
    const Caso casos[] = {
        {"RS",
         "2023",
         "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, DB) VALUES (1, '0502', 1)",
         {0, 3, 86, 28, 0, 0}},
        {"RS", "2024", "INSERT INTO FONRO (PK_FONRO, FONRO, DB) VALUES (1, 3130, 1)", {0, 3, 89, 1, 0, 0}},
        {"GO", "2023", "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, DB) VALUES (1, '098', 1)", {0, 2, 70, 0, 72, 71}},
        {"MS", "2024", "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (1, '720', 1)", {0, 1, 16, 0, 0, 0}},
        {"MS",
         "2025",
         "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, DB) VALUES (1, '3130', 1)",
         {2, 93, 1, 0, 0, 0}},
        {"AM", "2025", "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (1, '804', 1)", {0, 1, 40, 1, 0, 0}},
        {"AM",
         "2025",
         "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, DB) VALUES (1, '3130', 1)",
         {3, 93, 1, 0, 0, 0}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.antes);
        SetUp();
        sql(q(c.antes));
        roda(q(c.uf), q(c.ano));
        EXPECT_EQ(linhas(kTabelas), c.linhas);
    }
    // GO 2023 on a client that has 87 and group 098: nothing.
    SetUp();
    // Both rows are needed to stop GO 2023. With 098 alone the case above still writes everything,
    // and with 87 alone, the state a first call leaves, the second call rewrites.
    sql(QStringLiteral("INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, DB) VALUES (1, '87', 1)"));
    sql(QStringLiteral("INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, DB) VALUES (1, '098', 1)"));
    roda(QStringLiteral("GO"), QStringLiteral("2023"));
    // The two ones are the planted rows themselves.
    EXPECT_EQ(linhas(kTabelas), (std::vector<int>{0, 0, 1, 0, 1, 0}));
}

// Checks the order and the conditions of the MS lists that belong to a single year, first by their
// texts in 2021 and then by what a 2020 client already holds.
TEST_F(FontesEstados, Ms2019a2022ListasDeUmAnoEContagens)
{
    // 2021: the common list writes 18 with 60%, the list of the year rewrites it.
    roda(QStringLiteral("MS"), QStringLiteral("2021"));
    EXPECT_EQ(texto(QStringLiteral("SELECT FONCODIGODESC || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '18'")),
              q("Transferências do FUNDEB - Impostos 70%S"));
    EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '339'")),
              q("Recursos para aplicação em ações emergenciais destinadas ao setor cultural (Lei nº 14.017/2020)"));
    // The brackets make an empty text visible and tell it from NULL, since joining NULL to a text
    // gives NULL in SQL and not a pair of brackets.
    EXPECT_EQ(texto(QStringLiteral("SELECT '[' || VINCULADO || ']' FROM FONCODIGO WHERE FONCODIGO = '00'")),
              QStringLiteral("[]"));

    // 2020: the year's lists run while some of their codes are missing.
    struct Caso {
        const char *codigos, *grupos;
        bool codigosReescritos, gruposReescritos;
    };
    // The first client lacks 68 and most of the groups, so both lists run and overwrite its 07 and
    // 083. The second holds the three codes and all 21 groups, so its own texts stay. A partly
    // filled client therefore gets its existing rows rewritten too.
    const Caso casos[] = {
        {"'07', '65'", "'083'", true, true},
        {"'07', '65', '68'",
         "'083', '084', '085', '086', '087', '111', '121', '211', '212', '310', '311', '312', '331', '332', '333', "
         "'334', '335', '336', '337', '338', '339'",
         false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigos);
        SetUp();
        // One counter serves both tables. Keys have to be unique within a table, so it can simply
        // run on from the codes to the groups.
        int chave = 0;
        // The pieces keep their single quotes and go into the INSERT as ready SQL literals, which
        // is why %2 has no quotes around it. The trim removes the blank that follows each comma.
        for (const QString &cod : q(c.codigos).split(u','))
            sql(QStringLiteral(
                    "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC, DB) VALUES (%1, %2, 'meu', 1)")
                    .arg(++chave)
                    .arg(cod.trimmed()));
        for (const QString &g : q(c.grupos).split(u','))
            sql(QStringLiteral(
                    "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME, DB) VALUES (%1, %2, 'meu', 1)")
                    .arg(++chave)
                    .arg(g.trimmed()));
        roda(QStringLiteral("MS"), QStringLiteral("2020"));
        EXPECT_EQ(texto(QStringLiteral("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '07'")),
                  c.codigosReescritos ? q("Precatórios do Fundef") : QStringLiteral("meu"));
        EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '083'")),
                  c.gruposReescritos ? q("Programa Nacional de Inclusão de Jovens – Projovem Urbano")
                                     : QStringLiteral("meu"));
    }
}

// Compares texts character by character, including blanks and characters that are hard to see.
// Tidying up an expected text here would break the match with what the tables give.
TEST_F(FontesEstados, TextosComoAsTabelasOsDao)
{
    struct Caso {
        const char *uf, *ano, *consulta, *esperado;
    };
    // A bar added after the column shows where the text ends: 95 in GO keeps a trailing blank, 898
    // in MS has none. Other queries join columns, so 91 in front is the type and PN at the end is
    // TIPO and VINCULADO. The bytes c2 a0 are a no-break space in UTF-8, and the hex escapes end
    // where the next letter is not a hex digit.
    const Caso casos[] = {
        {"GO", "2022", "SELECT FONTIPO || FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '2'",
         "91Recursos do Tesouro - Exercícios Anteriores"},
        {"GO", "2022", "SELECT FONCODIGODESC || '|' FROM FONCODIGO WHERE FONCODIGO = '95'",
         "Piso de Atenção Primária em Saúde |"},
        {"GO", "2023", "SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '87'",
         "Transferências do FUNDEB  - Complementação da União - VAAR"},
        {"RS", "2024", "SELECT FONCODIGODESC || TIPO || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '0721'",
         "Transferências da União Referentes a Cessão Onerosa de Petróleo – Lei nº 13.885/2019PN"},
        {"MS", "2023", "SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '7350'",
         "Transferência da União referente à Cessão Onerosa – Pré\x02Sal – Lei nº 13.885/2019"},
        {"MS", "2025", "SELECT FONGRUPODESC || '|' FROM FONGRUPO WHERE FONGRUPO = '898'", "Recursos a Classificar|"},
        {"AM", "2025", "SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '753'",
         "\xc2\xa0Recursos Provenientes de Taxas, Contribuições e Preços Públicos"},
        {"AM", "2025", "SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '0000'", "Não se aplica"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.consulta);
        SetUp();
        roda(q(c.uf), q(c.ano));
        EXPECT_EQ(texto(q(c.consulta)), q(c.esperado));
    }
}

// Shows how much work each state loses when a write is refused midway, and that the next call
// completes it. What was kept must not make that call skip the part that was undone.
TEST_F(FontesEstados, FalhaNoMeioDoPassoRsGoMsAm)
{
    struct Caso {
        const char *uf, *ano, *tabela, *restricao, *mensagem;
        std::vector<int> linhas, depois; // after the failure, after the next call
    };
    // The restriction is a condition that rows must meet, so the step fails on reaching the
    // excluded code. RS and GO lose everything. MS 2023 keeps its uses and groups and loses the
    // codes; MS 2020 keeps 46 groups and loses the 21 of the year's own list, 67 less 46. AM fails
    // on its detailed source and loses the 40 codes with it, but keeps 3 uses and 93 groups.
    const Caso casos[] = {
        {"MS",
         "2023",
         "FONCODIGO",
         "FONCODIGO <> '0000'",
         "Ocorreram problemas na atualização das tabelas de FONTE/DESTINAÇÃO DE RECURSOS de acordo com a tabela "
         "disponibilizada pelo SICOM.\rErro: ",
         {2, 86, 0, 0, 0, 0},
         {2, 86, 17, 0, 0, 0}},
        {"MS",
         "2020",
         "VINGRUPO",
         "VINGRUPO <> '339'",
         "Ocorreram problemas na atualização das tabelas de FONTE/DESTINAÇÃO DE RECURSOS de acordo com a tabela "
         "disponibilizada pelo SICOM.\rErro: ",
         {0, 2, 61, 0, 46, 46},
         {0, 2, 61, 0, 67, 67}},
        {"RS",
         "2023",
         "FONRO",
         "FONRO <> 3220",
         "Atualizando Fontes \rErro: ",
         {0, 0, 0, 0, 0, 0},
         {0, 3, 86, 28, 0, 0}},
        {"GO",
         "2022",
         "VINGRUPO",
         "VINGRUPO <> '097'",
         "Atualizando Fontes \rErro: ",
         {0, 0, 0, 0, 0, 0},
         {0, 2, 69, 0, 71, 71}},
        {"AM", "2025", "FONRO", "FONRO <> 0", "Atualizando Fontes \rErro: ", {3, 93, 0, 0, 0, 0}, {3, 93, 40, 1, 0, 0}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.uf);
        SetUp();
        EXPECT_EQ(comRecusa(q(c.uf), q(c.ano), q(c.tabela), q(c.restricao), kTabelas, q(c.mensagem)), c.linhas);
        // Runs without the restriction on the tables as the failure left them, with no SetUp() in
        // between, so the totals include rows kept from the first call.
        roda(q(c.uf), q(c.ano));
        EXPECT_EQ(linhas(kTabelas), c.depois);
    }
}

// The counts are the same as for a first client in the test by year. If the checks for existing
// codes ignored the client, the rows of the first one would make the step skip blocks for the
// second.
TEST_F(FontesEstados, SegundoClienteRecebeSuasLinhasRsGoMsAm)
{
    const PorAno casos[] = {{"RS", "2023", {0, 3, 86, 28, 0, 0}},
                            {"GO", "2022", {0, 2, 69, 0, 71, 71}},
                            {"MS", "2021", {0, 2, 58, 0, 65, 65}},
                            {"MS", "2025", {2, 93, 44, 0, 0, 0}},
                            {"AM", "2025", {3, 93, 40, 1, 0, 0}}};
    for (const PorAno &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.uf, c.ano).toStdString());
        SetUp();
        // FONGRUPO suits all five cases as the table to watch, because each of them writes groups,
        // from 2 in GO to 93 in AM.
        EXPECT_EQ(depoisDoOutroCliente(q(c.uf), q(c.ano), QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPODESC"),
                                       kTabelas),
                  c.linhas);
    }
}

} // namespace
