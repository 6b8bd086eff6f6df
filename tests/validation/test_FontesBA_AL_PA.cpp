// The funding-source tables of BA, AL and PA: rows written by year and by
// what the client's tables already hold, the twin rows of PA, failures in
// the middle of a step, and clients kept apart.

#include "FontesEstadosFixture.h"

using namespace orb::validation::test;
using orb::Value;

namespace {

// The order of these names fixes the order of the counts in every expected vector below. AL and PA
// fill just the last table, so their vectors start with three zeros.
const QStringList kBa{QStringLiteral("FONCODIGO"), QStringLiteral("FONINDUSO"), QStringLiteral("FONGRUPO"),
                      QStringLiteral("FONRO")};

// ---- BA -----------------------------------------------------------------

TEST_F(FontesEstados, BaLinhasPorAno)
{
    struct Caso {
        const char *ano;
        std::vector<int> linhas; // source code, uses, groups, complements
    };
    // The steps come in by year: the source code from 2020, uses, groups and complements from
    // 2023, two more groups in 2024 and two more complements in 2025. 2026 repeats 2025, which
    // shows that the last step has no upper year.
    const Caso casos[] = {{"2019", {0, 0, 0, 0}},   {"2020", {1, 0, 0, 0}},   {"2022", {1, 0, 0, 0}},
                          {"2023", {1, 3, 86, 28}}, {"2024", {1, 3, 88, 28}}, {"2025", {1, 3, 88, 30}},
                          {"2026", {1, 3, 88, 30}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        // The framework calls SetUp once per test, so each year calls it again to start from empty
        // tables; otherwise the rows of the year before would be counted too.
        SetUp();
        roda(QStringLiteral("BA"), q(c.ano));
        EXPECT_EQ(linhas(kBa), c.linhas);
        EXPECT_TRUE(dialogos.messages().empty());
    }
    // The tables still hold the rows of the last year, 2026. The leading "PN" is the TIPO and
    // VINCULADO columns joined in front of the description.
    EXPECT_EQ(texto(QStringLiteral("SELECT TIPO || VINCULADO || FONCODIGODESC FROM FONCODIGO")),
              q("PNTRANSFERÊNCIA ESPECIAL DA UNIÃO - EMENDAS"));
    // The comparison is exact, so the long dash and the two spaces after "Lei" are part of the
    // expected text.
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '721'")),
              q("Transferências da União Referentes a Cessão Onerosa de Petróleo – Lei  nº 13.885/2019"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONTIPO IS NOT NULL")), 0);
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = 0")), q("Não se Aplica"));
}

TEST_F(FontesEstados, BaSegundaRodadaSoReescreveOsComplementos)
{
    // roda replaces the client row but leaves the code tables alone, so the second run below meets
    // the rows of this one, with their descriptions changed.
    roda(QStringLiteral("BA"), QStringLiteral("2023"));
    sql(QStringLiteral("UPDATE FONCODIGO SET FONCODIGODESC = 'meu'"));
    sql(QStringLiteral("UPDATE FONINDUSO SET DESCRICAO = 'meu'"));
    sql(QStringLiteral("UPDATE FONGRUPO SET FONGRUPODESC = 'meu'"));
    sql(QStringLiteral("UPDATE FONRO SET DESCRICAO = 'meu'"));
    roda(QStringLiteral("BA"), QStringLiteral("2023"));
    // Equal counts show that the rewritten complements replaced the old rows: had they been added,
    // the last count would be 56 and not 28.
    EXPECT_EQ(linhas(kBa), (std::vector<int>{1, 3, 86, 28}));
    // The complements' marker is a code the block never writes: they are written again.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE DESCRICAO = 'meu'")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPODESC = 'meu'")), 86);
    EXPECT_EQ(texto(QStringLiteral("SELECT FONCODIGODESC FROM FONCODIGO")), QStringLiteral("meu"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONINDUSO WHERE DESCRICAO = 'meu'")), 3);
}

TEST_F(FontesEstados, BaCadeiaDosGruposEMarcadorDosComplementos)
{
    // 605 there and 704 missing: 2023 looks at 605 only, 2024 goes on to 704.
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (1, '605', 1)"));
    // This is the complements' marker for 2023 and 2024. Both inserted rows carry DB 1 while roda
    // works with -1, and they still count as markers.
    sql(QStringLiteral("INSERT INTO FONRO (PK_FONRO, FONRO, DB) VALUES (1, 7000, 1)"));
    roda(QStringLiteral("BA"), QStringLiteral("2023"));
    // Groups and complements stay at the single row inserted above, because each block found its
    // marker; source code and uses are written as usual.
    EXPECT_EQ(linhas(kBa), (std::vector<int>{1, 3, 1, 1}));
    roda(QStringLiteral("BA"), QStringLiteral("2024"));
    // The total is 88, as on an empty table, so the 605 already there was not doubled. The
    // complements still stop at 7000.
    EXPECT_EQ(linhas(kBa), (std::vector<int>{1, 3, 88, 1}));
    // 2025 looks for 3030, which nobody writes.
    roda(QStringLiteral("BA"), QStringLiteral("2025"));
    // The 30 complements of 2025 join the 7000 row, which is kept, making 31.
    EXPECT_EQ(linhas(kBa), (std::vector<int>{1, 3, 88, 31}));
}

// ---- AL -----------------------------------------------------------------

TEST_F(FontesEstados, AlEscreveAsDuzentasLinhasACadaChamada)
{
    roda(QStringLiteral("AL"), QStringLiteral("2021"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")), 0);
    for (const char *ano : {"2022", "2030"}) {
        SCOPED_TRACE(ano);
        // This changes nothing before 2022, when the table is empty. Before 2030 it renames all
        // 200 rows, so the original text found afterwards proves a rewrite, and the count of 200
        // proves that no row was doubled.
        sql(QStringLiteral("UPDATE FONRO SET DESCRICAO = 'meu'"));
        roda(QStringLiteral("AL"), q(ano));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")), 200);
        EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = 28990000")),
                  q("Exercícios Anteriores - Outros Recursos Vinculados"));
    }
    struct Linha {
        qint64 codigo;
        const char *descricao; // null: not written
    };
    // Codes starting with 1 and 2 mostly pair up as current and earlier years, with matching
    // prefixes in the text. 1707 breaks the pattern: 17070000 goes with 27077071, both without a
    // prefix, and the regular twins 27070000 and 17077071 must be absent.
    const Linha esperadas[] = {
        {15000000, "Exercício Corrente - Recursos não Vinculados de Impostos"},
        {17070000, "Transferências da União – inciso I do art. 5º da Lei Complementar 173/2020"},
        {27077071, "Transferências da União – inciso I do art. 5º da Lei Complementar 173/2020"},
        {17077071, nullptr},
        {27070000, nullptr},
        {18980000, "Exercício Corrente - Recursos não classificados – a classificar"},
        {18990000, "Exercício Corrente - Outros Recursos Vinculados"},
        {28990000, "Exercícios Anteriores - Outros Recursos Vinculados"},
        {25500000, "Exercícios Anteriores - Transferência do Salário-Educação"},
        {15993110, "Exercício Corrente - Transferências da União decorrentes de emendas parlamentares individuais."},
    };
    for (const Linha &l : esperadas)
        confereFonro(l.codigo, l.descricao);
}

// ---- PA -----------------------------------------------------------------

TEST_F(FontesEstados, PaLinhasPorAnoUmaVezSo)
{
    struct Caso {
        const char *ano;
        int linhas;
        qint64 marcador;
    };
    // The lists belong to year ranges: 2018 has one of its own and 2019 writes nothing, 2023 and
    // 2024 share one, and so do 2025 and 2026. The marker must be present exactly once whenever
    // rows are written.
    const Caso casos[] = {{"2017", 0, 0},          {"2018", 86, 29902017},  {"2019", 0, 0},
                          {"2020", 151, 99999999}, {"2021", 185, 29400002}, {"2022", 189, 28990000},
                          {"2023", 222, 16050000}, {"2024", 222, 16050000}, {"2025", 259, 28995001},
                          {"2026", 259, 28995001}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        SetUp();
        roda(QStringLiteral("PA"), q(c.ano));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")), c.linhas);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE FONRO = %1").arg(c.marcador)),
                  c.linhas ? 1 : 0);
        // Only 2018 tells the user.
        const bool avisa = q(c.ano) == u"2018";
        ASSERT_EQ(dialogos.messages().size(), avisa ? 1u : 0u);
        if (avisa) {
            EXPECT_EQ(dialogos.last().text, q("TABELA DE FONTE DE RECURSO FOI ATUALIZADA DE ACORDO COM O EDAZARU!"));
            EXPECT_EQ(dialogos.last().icon, MsgIcon::Information);
        }
        // Unlike AL, a second run must find the marker and write nothing, so every renamed row
        // keeps its "meu".
        sql(QStringLiteral("UPDATE FONRO SET DESCRICAO = 'meu'"));
        roda(QStringLiteral("PA"), q(c.ano));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE DESCRICAO = 'meu'")), c.linhas);
        // The messages were not cleared between the runs, so a count still at one for 2018 means
        // the second run announced nothing.
        EXPECT_EQ(dialogos.messages().size(), avisa ? 1u : 0u);
    }
}

TEST_F(FontesEstados, PaGemeosComAsExcecoesDasListas)
{
    struct Caso {
        const char *ano;
        qint64 codigo;
        const char *descricao; // null: not written
    };
    // A code's text depends on the year: 25400000 is about oil royalties in 2021 and FUNDEB in
    // 2022. Twins may differ too, as 17511090 and 27511090 do in 2025, and 26050000 is absent in
    // 2023 but written in 2025.
    const Caso casos[] = {
        {"2018", 20012017, "Recursos Ordinários - Exerc.Ant."},
        {"2018", 29902017, "Outras Destinações Vinculadas de Recursos - Exerc.Ant."},
        {"2020", 21120000, "Transferências do FUNDEB 60%"},
        {"2020", 21160060, "Transferências do FUNDEB - Destinação 60%"},
        {"2020", 21111111, nullptr},
        {"2020", 99999999, "Inválido!"},
        {"2021", 21120000, "Transferências do FUNDEB - Impostos 70%"},
        {"2021", 14100000, "Recursos vinculados ao RPPS - Plano Previdenciário - Entrada de Recursos"},
        {"2021", 24100000, "Recursos vinculados ao RPPS - Fundo em Capitalização (Plano Previdenciário)"},
        {"2021", 25400000, "Transferência dos Estados Referente a Royalties do Petróleo"},
        {"2021", 20011111, nullptr},
        {"2021", 22152100, ""},
        {"2021", 29400002, "Transferência Lei 14.017/2020 – Lei Aldir Blanc"},
        {"2022", 25400000, "Transferências do FUNDEB - Impostos e Transferências de Impostos"},
        {"2022", 25000000, nullptr},
        {"2023", 17190000, "Outras vinculações de transferências"},
        {"2023", 27190000, "Transferências da Política Nacional Aldir Blanc de Fomento à Cultura - Lei nº 14.399/2022"},
        {"2023", 26050000, nullptr},
        {"2023", 27003210, nullptr},
        {"2025", 17511090,
         "Recursos da Contribuição para o Custeio do Serviço de Iluminação Pública – COSIP – Artigo 76-B, EC nº "
         "132/2023"},
        {"2025", 27511090,
         "Recursos da Contribuição para o Custeio do Serviço de Iluminação Pública – COSIP – Artigo 76-B, EC nº "
         "93/2016"},
        {"2025", 26050000,
         "Assistência financeira da União destinada à complementação ao pagamento dos pisos salariais para "
         "profissionais da "
         "enfermagem."},
    };
    QString ano;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        // The tables are rebuilt when the year changes, so cases of one year should stay together:
        // the list then needs six runs instead of one per case.
        if (ano != q(c.ano)) {
            SetUp();
            ano = q(c.ano);
            roda(QStringLiteral("PA"), ano);
        }
        confereFonro(c.codigo, c.descricao);
    }
}

// ---- Failures and clients ------------------------------------------------

TEST_F(FontesEstados, FalhaNoMeioDoPassoBaAlEPa)
{
    struct Caso {
        const char *uf, *ano, *restricao, *mensagem;
        std::vector<int> linhas, depois; // after the failure, after the next call
    };
    // PA has its own message; BA and AL end the whole update. The markers of
    // PA 2021 and 2023 come early in their lists (rows 177 and 38).
    const char *edazaru =
        "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o EDAZARU ! \r\rERRO:";
    // Each restriction refuses one code inside the FONRO list. The failing step must leave no
    // rows, while BA keeps the 1, 3 and 86 rows of the steps finished before it. If PA kept the
    // rows written before the refusal, its marker would be among them and the next call would take
    // the list as complete.
    const Caso casos[] = {
        {"PA", "2021", "FONRO <> 29900000", edazaru, {0, 0, 0, 0}, {0, 0, 0, 185}},
        {"PA", "2023", "FONRO <> 28990000", edazaru, {0, 0, 0, 0}, {0, 0, 0, 222}},
        {"BA", "2023", "FONRO <> 3220", "Atualizando Fontes \rErro: ", {1, 3, 86, 0}, {1, 3, 86, 28}},
        {"AL", "2022", "FONRO <> 28990000", "Atualizando Fontes \rErro: ", {0, 0, 0, 0}, {0, 0, 0, 200}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.uf);
        SetUp();
        EXPECT_EQ(comRecusa(q(c.uf), q(c.ano), QStringLiteral("FONRO"), q(c.restricao), kBa, q(c.mensagem)), c.linhas);
        // The restriction is gone by now, so this call must write the whole list that failed
        // before.
        roda(q(c.uf), q(c.ano));
        EXPECT_EQ(linhas(kBa), c.depois);
    }
}

TEST_F(FontesEstados, SegundoClienteRecebeSuasLinhasBaAlEPa)
{
    struct Caso {
        const char *uf, *ano;
        std::vector<int> linhas; // of client 1
    };
    const Caso casos[] = {{"BA", "2024", {1, 3, 88, 28}},
                          {"AL", "2022", {0, 0, 0, 200}},
                          {"PA", "2018", {0, 0, 0, 86}},
                          {"PA", "2023", {0, 0, 0, 222}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.uf);
        SetUp();
        // Client 2 holds every marker of the year, 7000 and "any row" included.
        sql(QStringLiteral("INSERT INTO FONRO (PK_FONRO, DB, FONRO) VALUES (1, 2, 7000)"));
        // Client 1 must get the counts of an empty database although client 2 already holds the
        // markers, so markers are looked up per client. BA and AL rewrite complements on each run,
        // and the helper checks that this leaves client 2's renamed rows untouched.
        EXPECT_EQ(depoisDoOutroCliente(q(c.uf), q(c.ano), QStringLiteral("FONRO"), QStringLiteral("DESCRICAO"), kBa),
                  c.linhas);
    }
}

} // namespace
