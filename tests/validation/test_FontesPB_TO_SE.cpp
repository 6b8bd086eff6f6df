// The funding-source tables of PB, TO and SE: rows written per year and
// probe outcome, SE's pairs under each exercise digit, failures inside a
// step and the clients kept apart.

#include "FontesEstadoFixture.h"

#include <QJsonDocument>

using namespace orb::validation::test;
using orb::Value;

namespace {

// Checks what ATUALIZA_FONTES writes for PB, TO and SE, from the row lists in the JSON data to the
// rows stored in the database. A test sets state and year with de(), runs the update and reads the
// tables back; some then change CADCLI.MEXER or delete rows and run again through cria(), to see
// what is kept, rewritten or added. Marker rows decide whether a step runs, so the rows a test
// inserts beforehand steer the result. LinhasPorExercicio, which crosses exercise digits with
// source pairs, is tested directly and needs no database.
class FontesPbToSe : public FontesEstado {};

TEST_F(FontesPbToSe, DadosTemAsLinhasDeCadaBloco)
{
    // SE's totals are pairs times exercise digits: 111 x 3 = 333, 99 x 3 = 297 and 97 x 2 = 194.
    // For PB and TO the third field also filters rows by year: PB's block 2024 gives 28 codes for
    // 2024 and 30 for 2025.
    confereDados({
        {"fontes_pb.json", "2018_2019", 2018, {2, 37}},
        {"fontes_pb.json", "2020_2021", 2021, {2, 58}},
        {"fontes_pb.json", "2022", 2022, {3, 83, 26, 1, 42}},
        {"fontes_pb.json", "2023", 2023, {3, 86, 28, 1, 42}},
        {"fontes_pb.json", "2024", 2024, {3, 88, 28, 1, 42}},
        {"fontes_pb.json", "2024", 2025, {3, 88, 30, 1, 42}},
        {"fontes_to.json", "2022", 2022, {3, 73, 37, 1}},
        {"fontes_to.json", "2023", 2024, {3, 87, 37, 1}},
        {"fontes_to.json", "2023", 2025, {3, 87, 39, 1}},
        // SE: 111, 99 and 97 pairs.
        {"fontes_se.json", "2023", 2023, {333}},
        {"fontes_se.json", "2022", 2022, {297}},
        {"fontes_se.json", "2020_2021", 2020, {194}},
    });
}

// In 2018 and 2021 PB fills just FONGRUPO and FONCODIGO. From 2022 it also writes the use ids, one
// FONRO row, and 42 groups with one code each in VINGRUPO and VINCODIGO.
TEST_F(FontesPbToSe, PbContagensPorAno)
{
    // 2024: the codes' half at every call (its marker 3130 comes from 2025).
    rodaAnos("PB", {{"2017", {0, 0, 0, 0, 0, 0}},
                    {"2018", {0, 2, 37, 0, 0, 0}},
                    {"2021", {0, 2, 58, 0, 0, 0}},
                    {"2022", {3, 83, 26, 1, 42, 42}},
                    {"2023", {3, 86, 28, 1, 42, 42}},
                    {"2024", {3, 88, 28, 1, 42, 42}},
                    {"2025", {3, 88, 30, 1, 42, 42}},
                    {"2026", {3, 88, 30, 1, 42, 42}}});
}

TEST_F(FontesPbToSe, PbAnosSeguintesSobreOsAnteriores)
{
    {
        auto v = de(QStringLiteral("PB"), QStringLiteral("2019"));
        v->ATUALIZA_FONTES();
    }
    EXPECT_EQ(texto(QStringLiteral("SELECT FONTIPO || '|' || FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '2'")),
              q("91|Recursos de Exercícios Anteriores"));
    // 2020 adds its 22 codes; 970 stays.
    sql(QStringLiteral("UPDATE CADCLI SET MEXER = '2020'"));
    {
        auto v = cria();
        v->ATUALIZA_FONTES();
    }
    // Of the 58 codes in the 2020 list, 36 are found among the 37 of 2019 and 22 are new, so 37 +
    // 22 = 59. The extra one is 970, which the new list lacks and the update does not delete.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONCODIGO")), 59);
    EXPECT_EQ(texto(QStringLiteral("SELECT TIPO || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '930'")),
              QStringLiteral("SN"));
    EXPECT_EQ(texto(QStringLiteral("SELECT TIPO || VINCULADO || FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '993'")),
              q("PNRecursos Emergenciais da Cultura – Lei Aldir Blanc"));
    // A text the table does not give: empty on the new row.
    EXPECT_EQ(
        texto(QStringLiteral("SELECT TIPO || VINCULADO || '[' || COALESCE(FONCODIGODESC, '') || ']' FROM FONCODIGO "
                             "WHERE FONCODIGO = '540'")),
        QStringLiteral("PS[]"));
    // 2023 with its marker: nothing.
    SetUp();
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (1, '605', 1)"));
    auto v = de(QStringLiteral("PB"), QStringLiteral("2023"));
    v->ATUALIZA_FONTES();
    // The single group is the row inserted above. In 2023 marker 605 shuts out the codes too, not
    // just the groups.
    EXPECT_EQ(contagens(), (Contagens{0, 1, 0, 0, 0, 0}));
}

TEST_F(FontesPbToSe, PbTextosComoCitados)
{
    auto v = de(QStringLiteral("PB"), QStringLiteral("2024"));
    v->ATUALIZA_FONTES();
    EXPECT_EQ(descricaoGrupo("753"), q("\u00a0Recursos Provenientes de Taxas, Contribuições e Preços Públicos"));
    EXPECT_EQ(descricaoGrupo("721"),
              q("Transferências da União Referentes a Cessão Onerosa de Petróleo – Lei  nº 13.885/2019"));
    EXPECT_EQ(descricaoGrupo("634"), q("Operações de Crédito vinculadas à Saúde"));
    EXPECT_EQ(descricaoFonro("0"),
              q("Recursos do Exercício Corrente ou Recursos de Exercícios Anteriores Comprometidos"));
    EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '560'")),
              QStringLiteral("RPPS - Plano Financeiro"));
}

// 2024 uses the block of 2023. From 2025 two more codes pass the year filter, which takes 37 to
// 39.
TEST_F(FontesPbToSe, ToContagensPorAno)
{
    rodaAnos("TO", {{"2021", {0, 0, 0, 0, 0, 0}},
                    {"2022", {3, 73, 37, 1, 0, 0}},
                    {"2024", {3, 87, 37, 1, 0, 0}},
                    {"2025", {3, 87, 39, 1, 0, 0}},
                    {"2026", {3, 87, 39, 1, 0, 0}}});
}

TEST_F(FontesPbToSe, ToSondasDecidemCadaPasso)
{
    // A use id 9 of another text lets the three in; an old 704 stays.
    sql(QStringLiteral("INSERT INTO FONINDUSO (PK_FONINDUSO, FONINDUSO, DESCRICAO, DB) VALUES (1, '9', 'outro', 1)"));
    sql(QStringLiteral(
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC, DB) VALUES (1, '704', 'antigo', 1)"));
    sql(QStringLiteral("INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO, DB) VALUES (1, 0, 'meu', 1)"));
    auto v = de(QStringLiteral("TO"), QStringLiteral("2023"));
    v->ATUALIZA_FONTES();
    // Use id 9 is found and rewritten, and two more join it to make 3. Group 704 is not among the
    // 87 listed, so it is kept as an extra: 88. FONRO 0 already exists, so nothing is written
    // there and the count stays at 1.
    EXPECT_EQ(contagens(), (Contagens{3, 88, 37, 1, 0, 0}));
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '9'")),
              QStringLiteral("Recursos Condicionados"));
    EXPECT_EQ(descricaoGrupo("704"), QStringLiteral("antigo"));
    EXPECT_EQ(descricaoFonro("0"), QStringLiteral("meu"));
    EXPECT_EQ(descricaoGrupo("604"), q("Transferências provenientes do Governo Federal destinadas ao vencimento dos "
                                       "agentes comunitários de saúde e dos agentes de combate às endemias "));
    EXPECT_EQ(
        texto(QStringLiteral("SELECT TIPO || VINCULADO || FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '9015'")),
        q("PNAuxílio Financeiro ao Setor Cultural em função da COVID 19 - Lei Aldir Blanc "));
    // 2025 probes 3130 and adds the two codes of that year.
    sql(QStringLiteral("UPDATE CADCLI SET MEXER = '2025'"));
    auto w = cria();
    w->ATUALIZA_FONTES();
    EXPECT_EQ(contagens(), (Contagens{3, 88, 39, 1, 0, 0}));
    EXPECT_EQ(texto(QStringLiteral("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '3140'")),
              QStringLiteral("Emendas de Relator"));
}

// Rows come out digit by digit and, within a digit, in the order of the pairs: 2 digits and 4
// pairs give 8 rows. The key joins digit, group and code, so 1, 500 and 0000 make 15000000.
TEST(LinhasPorExercicio, CadaDigitoSobreTodosOsParesComPrefixoEExcecoes)
{
    // The pairs cover the special cases: semPrefixo drops the prefix but keeps the suffix, a null
    // text stays null and gets neither, and de is copied to the row. Digit 1 has no sufixo, so
    // nothing is appended to its texts.
    const QJsonObject regra = QJsonDocument::fromJson(R"({
        "exercicios": [{"digito": "1", "prefixo": "A - "}, {"digito": "2", "prefixo": "B - ", "sufixo": "."}],
        "pares": [["500", "0000", "Livres"],
                  {"valores": ["550", "0000", "Sal"], "semPrefixo": true},
                  ["501", "1001", null],
                  {"valores": ["502", "0000", "Novo"], "de": 2025}]
    })")
                                  .object();
    const QJsonArray esperado = QJsonDocument::fromJson(R"([
        {"valores": ["15000000", "A - Livres"]}, {"valores": ["15500000", "Sal"]},
        {"valores": ["15011001", null]}, {"valores": ["15020000", "A - Novo"], "de": 2025},
        {"valores": ["25000000", "B - Livres."]}, {"valores": ["25500000", "Sal."]},
        {"valores": ["25011001", null]}, {"valores": ["25020000", "B - Novo."], "de": 2025}
    ])")
                                    .array();
    // QJsonArray compares element by element, so the order of the rows is checked along with their
    // content.
    EXPECT_EQ(orb::validation::LinhasPorExercicio(regra), esperado);
}

TEST_F(FontesPbToSe, SeContagensPorAno)
{
    // 2023 and later once (marker 16593220); 2020 to 2022 at every call.
    rodaAnos("SE", {{"2019", {0, 0, 0, 0, 0, 0}},
                    {"2020", {0, 0, 0, 194, 0, 0}},
                    {"2021", {0, 0, 0, 194, 0, 0}},
                    {"2022", {0, 0, 0, 297, 0, 0}},
                    {"2023", {0, 0, 0, 333, 0, 0}},
                    {"2026", {0, 0, 0, 333, 0, 0}}});
}

TEST_F(FontesPbToSe, SePrefixosDoDigitoDeExercicio)
{
    struct Linha {
        const char *ano, *fonro, *descricao;
    };
    // Entries of the same year stand together so that the loop prepares the database once per
    // year. Years cannot share one, since a key can change meaning: 15400000 is a royalties source
    // in 2021 and FUNDEB in 2022.
    const Linha linhas[] = {
        {"2023", "15000000", "Exercício Corrente - Recursos não Vinculados de Impostos"},
        {"2023", "16593220",
         "Exercício Corrente - Transferências dos Estados decorrentes de emendas parlamentares de bancada"},
        {"2023", "98981401",
         "Recursos Condicionados - Transferências da União para ações emergenciais destinadas ao setor cultural"},
        {"2023", "26210000",
         "Exercícios Anteriores - Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Estadual "},
        // The one pair without prefix, under every digit.
        {"2023", "15500000", "Transferência do Salário-Educação"},
        {"2023", "25500000", "Transferência do Salário-Educação"},
        {"2023", "95500000", "Transferência do Salário-Educação"},
        {"2023", "15400000", "Exercício Corrente - Transferências do FUNDEB - Impostos e Transferências de Impostos"},
        {"2022", "15500000", "Exercício Corrente - Transferência do Salário-Educação"},
        {"2022", "95993110",
         "Recursos Condicionados - Transferências da União decorrentes de emendas parlamentares individuais."},
        {"2022", "98800000", "Recursos Condicionados - Recursos próprios dos consórcios"},
        {"2022", "15400000", "Exercício Corrente - Transferências do FUNDEB - Impostos e Transferências de Impostos"},
        {"2021", "15400000", "Exercício Corrente - Transferência dos Estados Referente a Royalties do Petróleo"},
        {"2021", "29903120",
         "Exercícios Anteriores - Transferências da União decorrentes de emendas parlamentares de bancada."},
    };
    QString ano;
    std::unique_ptr<TVerificacoesCadastro> v;
    for (const Linha &l : linhas) {
        SCOPED_TRACE(std::string(l.ano) + " " + l.fonro);
        // ano starts empty, so the first entry also enters here. The old object is released before
        // SetUp renews the state it was built on; the new run then serves the following entries of
        // that year.
        if (ano != q(l.ano)) {
            ano = q(l.ano);
            v.reset();
            SetUp();
            v = de(QStringLiteral("SE"), ano);
            v->ATUALIZA_FONTES();
        }
        EXPECT_EQ(descricaoFonro(l.fonro), q(l.descricao));
    }
}

TEST_F(FontesPbToSe, SeOrdemMarcadorETextoNaoDado)
{
    // A pair whose text the table does not give keeps the stored one.
    sql(QStringLiteral("INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO, DB) VALUES (1, 15010000, 'minha', 1)"));
    {
        auto v = de(QStringLiteral("SE"), QStringLiteral("2023"));
        v->ATUALIZA_FONTES();
    }
    EXPECT_EQ(descricaoFonro("15010000"), QStringLiteral("minha"));
    // The filter leaves out the hand-made row with key 1. Together with the next check it shows
    // the order of writing, from digit 1 to digit 9.
    EXPECT_EQ(texto(QStringLiteral("SELECT FIRST 1 FONRO FROM FONRO WHERE PK_FONRO > 1000000 ORDER BY PK_FONRO")),
              QStringLiteral("15000000"));
    EXPECT_EQ(texto(QStringLiteral("SELECT FIRST 1 FONRO FROM FONRO ORDER BY PK_FONRO DESC")),
              QStringLiteral("98981401"));
    // Without the marker the list is written again; with it, never.
    sql(QStringLiteral("DELETE FROM FONRO WHERE FONRO IN (16593220, 98981401)"));
    {
        auto v = cria();
        v->ATUALIZA_FONTES();
    }
    // Two deletions left 331 rows. With marker 16593220 gone the list runs again, finds those and
    // puts back the missing two.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")), 333);
    sql(QStringLiteral("DELETE FROM FONRO WHERE FONRO = 98981401"));
    auto v = cria();
    v->ATUALIZA_FONTES();
    // This time the marker is present, so the step is skipped and 98981401 does not come back: 333
    // - 1 = 332.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")), 332);
}

// The first counts are what the failure leaves, the second what a later run reaches. TO keeps its
// 3 use ids but no groups, because the failure at 899 undoes that step. SE writes a single list
// and falls back to zero. PB keeps 3 use ids and 88 groups from the finished step and loses the
// codes. Reaching the full counts afterwards requires that no marker of a half-written step
// survives.
TEST_F(FontesPbToSe, FalhaNoMeioDoPasso)
{
    // TO and SE in their own handlers; PB ends the whole method.
    falhaNoMeio({
        {"TO",
         "2022",
         "FONGRUPO",
         "FONGRUPO",
         "'899'",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o SICAP 2022! \r\rERRO:",
         {3, 0, 0, 0, 0, 0},
         {3, 73, 37, 1, 0, 0}},
        {"SE",
         "2023",
         "FONRO",
         "FONRO",
         "98981401",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o VIDUDE 2023! \r\rERRO:",
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 333, 0, 0}},
        {"PB",
         "2024",
         "FONCODIGO",
         "FONCODIGO",
         "'3220'",
         "Atualizando Fontes \rErro: ",
         {3, 88, 0, 0, 0, 0},
         {3, 88, 28, 1, 42, 42}},
    });
}

TEST_F(FontesPbToSe, SegundoClienteRecebeSuasLinhas)
{
    // These are the counts a client gets when alone, so rows held by the first client must not
    // satisfy the second one's probes.
    segundoCliente({{"SE", "2023", {0, 0, 0, 333, 0, 0}},
                    {"TO", "2025", {3, 87, 39, 1, 0, 0}},
                    {"PB", "2025", {3, 88, 30, 1, 42, 42}}});
}

} // namespace
