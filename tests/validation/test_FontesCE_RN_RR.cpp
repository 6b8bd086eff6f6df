// The funding-source tables of CE, RN and RR: rows written per year and
// probe outcome, the repeated group calls, ten-digit detailed sources and
// the clients kept apart.

#include "FontesEstadoFixture.h"

using namespace orb::validation::test;
using orb::Value;

namespace {

// Runs ATUALIZA_FONTES for CE, RN and RR and compares the rows it leaves in the database with
// fixed counts and texts. The inherited de() picks state and year and builds the object, cria()
// builds another on the same database, and a further SetUp() inside a test starts again from empty
// tables. Six-number results count FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO and VINCODIGO,
// in that order. Where a test changes CADCLI.MEXER between two runs, the second works on the rows
// of the first, so the order of calls matters.
class FontesCeRnRr : public FontesEstado {};

TEST_F(FontesCeRnRr, DadosTemAsLinhasDeCadaBloco)
{
    // The last field counts the rows of each list in the block's own order, not in table order: RR
    // 2021 is {2, 6, 54} here, with FONRO before the groups, but {2, 54, 0, 6, 0, 0} in the
    // database. The third field filters rows by year, so RR's block 2023 yields 86 groups for
    // 2023, 88 for 2024 and 93 for 2026.
    confereDados({
        // CE: the repeated groups once each; the second halves under digit 2.
        {"fontes_ce.json", "2019", 2019, {2, 45, 4, 62}},
        {"fontes_ce.json", "ate_2021", 2021, {2, 49, 132}},
        {"fontes_ce.json", "2022", 2022, {180, 71}},
        {"fontes_ce.json", "2023", 2023, {202, 85}},
        // RN: 76 and 75 group calls less the repeated ones.
        {"fontes_rn.json", "2019", 2019, {2, 54, 23}},
        {"fontes_rn.json", "2020", 2020, {2, 57, 10}},
        {"fontes_rn.json", "2021", 2021, {2, 57, 4}},
        {"fontes_rn.json", "2022", 2022, {3, 79, 20}},
        {"fontes_rn.json", "2023", 2023, {3, 84, 21}},
        {"fontes_rn.json", "2024", 2024, {3, 88, 21}},
        {"fontes_rn.json", "2025", 2025, {3, 93, 40}},
        // RR: one branch from 2023 with rows of 2024 and 2025.
        {"fontes_rr.json", "2023", 2023, {3, 86, 28, 1, 42}},
        {"fontes_rr.json", "2023", 2024, {3, 88, 28, 1, 42}},
        {"fontes_rr.json", "2023", 2026, {3, 93, 40, 1, 42}},
        {"fontes_rr.json", "2022", 2022, {3, 78, 26, 1, 42}},
        {"fontes_rr.json", "2021", 2021, {2, 6, 54}},
        {"fontes_rr.json", "2019_2020", 2020, {2, 6, 52}},
        {"fontes_rr.json", "2018", 2018, {43}},
    });
}

// In 2019 the 49 VINCODIGO rows are one for each of the 45 groups plus 4 from the extra list. From
// 2022 on the groups go to FONGRUPO instead of VINGRUPO.
TEST_F(FontesCeRnRr, CeContagensPorAno)
{
    // Every year up to 2021 but 2019 takes the branch of the other years.
    rodaAnos("CE", {{"2017", {2, 0, 0, 132, 49, 49}},
                    {"2019", {2, 0, 0, 62, 45, 49}},
                    {"2021", {2, 0, 0, 132, 49, 49}},
                    {"2022", {0, 71, 0, 180, 0, 0}},
                    {"2023", {0, 85, 0, 202, 0, 0}},
                    {"2026", {0, 85, 0, 202, 0, 0}}});
}

TEST_F(FontesCeRnRr, CeGruposRepetidosUmaVezComSeuNomeESegundasMetades)
{
    {
        auto v = de(QStringLiteral("CE"), QStringLiteral("2019"));
        v->ATUALIZA_FONTES();
    }
    EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '410'")),
              q("Recursos vinculados ao RPPS - Plano Previdenciário - Poder Executivo Municipal"));
    EXPECT_EQ(texto(QStringLiteral("SELECT VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = '420' AND VINCODIGO = '231'")),
              q("Recursos vinculados ao RPPS - Plano Financeiro - Poder Legislativo Municipal"));
    EXPECT_EQ(descricaoFonro("1990000003"), QStringLiteral("FUNDEF"));

    // The other years' list finds the 2019 codes and adds the rest.
    sql(QStringLiteral("UPDATE CADCLI SET MEXER = '2020'"));
    {
        auto v = cria();
        v->ATUALIZA_FONTES();
    }
    // The 62 codes of 2019 are already there, so a total of 132 shows that they belong to this
    // list and none was inserted twice.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")), 132);
    EXPECT_EQ(descricaoFonro("2001000000"), q("Recursos Ordinários-Exerc.Ant."));
    EXPECT_EQ(descricaoFonro("2990000003"), QStringLiteral("FUNDEF-Exerc.Ant."));
    EXPECT_EQ(descricaoFonro("1971000000"), q("Recursos extraorçamentários vinculados a precatórios"));
    // A group that exists is renamed, not skipped: 410 loses the ending that the 2019 run gave it.
    EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '410'")),
              q("Recursos vinculados ao RPPS - Plano Previdenciário"));
}

TEST_F(FontesCeRnRr, CeCodigosDeDezDigitosAcimaDeTrintaEDoisBitsGravadosEAchados)
{
    {
        auto v = de(QStringLiteral("CE"), QStringLiteral("2022"));
        v->ATUALIZA_FONTES();
    }
    // 2899000002 exceeds 2147483647, the largest signed 32-bit integer, so the code needs a wider
    // type both when it is written and when it is looked up.
    EXPECT_EQ(descricaoFonro("2899000002"), QStringLiteral("Recursos Destinados ao Meio Ambiente-Exerc. Anter."));
    EXPECT_EQ(descricaoFonro("2704000000"),
              q("Transferência da União Referente a Royalties do Petróleo e Gás Natural-Exerc. Anter."));
    EXPECT_TRUE(nuve().scalar(QStringLiteral("SELECT FONTIPO FROM FONGRUPO WHERE FONGRUPO = '500'")).isNull());
    // 2023 finds the 180 codes of 2022, edits them and adds its 22.
    sql(QStringLiteral("UPDATE CADCLI SET MEXER = '2023'"));
    auto v = cria();
    v->ATUALIZA_FONTES();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")), 202);
    // A failed lookup would show here as a second row. The next check shows that the row found
    // also took the 2023 wording.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE FONRO = 2704000000")), 1);
    EXPECT_EQ(descricaoFonro("2704000000"),
              q("Transferências da União Referentes a Compensações Financeiras pela Exploração de Recursos "
                "Naturais-Exerc. Anter."));
    EXPECT_EQ(descricaoFonro("2502000000"), q("Recursos não vinculados da compensação de impostos-Exerc. Anter."));
    // Group 500 is there: only the 803 marker lets the groups in.
    EXPECT_EQ(descricaoGrupo("803"), q("Recursos vinculados ao Sistema de Proteção Social dos Militares (SPSM)"));
}

TEST_F(FontesCeRnRr, CeGrupoMarcadorPresenteNaoGravaGrupos)
{
    // One hand-made group 500 shuts the group step of 2022, so FONGRUPO stays at 1 instead of
    // reaching 71. FONRO does not depend on that marker and still gets its 180 rows.
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC, DB) VALUES (1, '500', 'meu', 1)"));
    auto v = de(QStringLiteral("CE"), QStringLiteral("2022"));
    v->ATUALIZA_FONTES();
    EXPECT_EQ(contagens(), (Contagens{0, 1, 0, 180, 0, 0}));
    EXPECT_EQ(descricaoGrupo("500"), QStringLiteral("meu"));
}

// Rows of 2019 and 2020 go to VINGRUPO and VINCODIGO, those from 2021 to FONGRUPO and FONCODIGO.
// The code totals add up as 54 + 22 = 76 for 2019 and 57 + 6 = 63 for 2020.
TEST_F(FontesCeRnRr, RnContagensPorAno)
{
    // 2019: every group with its code 000, and the names block's 22 other
    // codes; 2020: 57 groups and 6 other codes.
    rodaAnos("RN", {{"2018", {0, 0, 0, 0, 0, 0}},
                    {"2019", {2, 0, 0, 0, 54, 76}},
                    {"2020", {2, 0, 0, 0, 57, 63}},
                    {"2021", {2, 57, 4, 0, 0, 0}},
                    {"2022", {3, 79, 20, 0, 0, 0}},
                    {"2023", {3, 84, 21, 0, 0, 0}},
                    {"2024", {3, 88, 21, 0, 0, 0}},
                    {"2025", {3, 93, 40, 0, 0, 0}},
                    {"2026", {3, 93, 40, 0, 0, 0}}});
}

TEST_F(FontesCeRnRr, RnNomesDosGruposDepoisDoBlocoDe2019)
{
    auto v = de(QStringLiteral("RN"), QStringLiteral("2019"));
    v->ATUALIZA_FONTES();
    struct Nome {
        const char *grupo, *codigo, *nome;
    };
    const Nome nomes[] = {
        {"410", "000", "Recursos vinculados ao RPPS - Plano Previdenciário - Entrada de Recursos"},
        {"420", "000", "Recursos vinculados ao RPPS - Plano Financeiro - Entrada de Recursos"},
        {"116", "000", "Transferências do FUNDEB - Entrada de Recursos"},
        {"117", "000", "Transferências do FUNDEB - Complementação da União - Entrada de Recursos"},
        {"116", "040", "Transferências do FUNDEB - Destinação 40%"},
        {"410", "611", "Recursos vinculados ao RPPS - Plano Previdenciário - Defensoria Pública do Estado"},
    };
    for (const Nome &n : nomes) {
        SCOPED_TRACE(std::string(n.grupo) + "/" + n.codigo);
        const orb::db::Params p{{QStringLiteral("G"), Value(q(n.grupo))}, {QStringLiteral("C"), Value(q(n.codigo))}};
        EXPECT_EQ(
            texto(QStringLiteral("SELECT VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = :G AND VINCODIGO = :C"), p),
            q(n.nome));
        // A group and its code 000 must end up with the same name, so VINGRUPO is read as well for
        // those entries. Only p[0] is passed because this query has no :C.
        if (q(n.codigo) == u"000") {
            EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = :G"), {p[0]}),
                      q(n.nome));
        }
    }
}

TEST_F(FontesCeRnRr, RnMarcadoresPresentes)
{
    struct Caso {
        const char *ano, *marcador; // a group the client holds
        Contagens linhas;
    };
    // 2023: the group marker shuts every table; 2024: the codes still come,
    // their marker 3130 being no row of theirs.
    const Caso casos[] = {{"2023", "605", {0, 1, 0, 0, 0, 0}}, {"2024", "721", {0, 1, 21, 0, 0, 0}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        // Without empty tables the 2024 case would still find the group 605 left by the 2023 case.
        SetUp();
        nuve().execute(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (1, :G, 1)"),
                       {{QStringLiteral("G"), Value(q(c.marcador))}});
        auto v = de(QStringLiteral("RN"), q(c.ano));
        v->ATUALIZA_FONTES();
        EXPECT_EQ(contagens(), c.linhas);
    }
}

TEST_F(FontesCeRnRr, RnTextosComoCitados)
{
    auto v = de(QStringLiteral("RN"), QStringLiteral("2024"));
    v->ATUALIZA_FONTES();
    EXPECT_EQ(descricaoGrupo("721"),
              q("Transferências da União Referentes a Cessão Onerosa de Petróleo – Lei  nº 13.885/2019"));
    EXPECT_EQ(descricaoGrupo("750"), q("Recursos da Contribuição de Intervenção no Domínio Econômico - CIDE"));
    EXPECT_EQ(descricaoGrupo("704"),
              q("Transferências da União Referentes a Compensações Financeiras pela Exploração de Recursos Naturais"));
    // Three columns are checked as one text: P is TIPO, S is VINCULADO and the rest is the
    // description.
    EXPECT_EQ(
        texto(QStringLiteral("SELECT TIPO || VINCULADO || FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '0000'")),
        q("PSNão se aplica"));
}

TEST_F(FontesCeRnRr, RrContagensPorAno)
{
    // The detailed sources of 2019 to 2021: 0000 and the five years before.
    rodaAnos("RR", {{"2017", {0, 0, 0, 0, 0, 0}},
                    {"2018", {0, 43, 0, 0, 0, 0}},
                    {"2019", {2, 52, 0, 6, 0, 0}},
                    {"2021", {2, 54, 0, 6, 0, 0}},
                    {"2022", {3, 78, 26, 1, 42, 42}},
                    {"2023", {3, 86, 28, 1, 42, 42}},
                    {"2024", {3, 88, 28, 1, 42, 42}},
                    {"2025", {3, 93, 40, 1, 42, 42}},
                    {"2026", {3, 93, 40, 1, 42, 42}}});
}

TEST_F(FontesCeRnRr, RrAnosAnterioresEMarcadores)
{
    {
        auto v = de(QStringLiteral("RR"), QStringLiteral("2021"));
        v->ATUALIZA_FONTES();
    }
    // Sorting by PK_FONRO shows the order of insertion: the current year first, then 2020 back to
    // 2016. Code 0000 reads as 0 because FONRO is numeric.
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(FONRO, ',') FROM (SELECT FONRO FROM FONRO ORDER BY PK_FONRO)")),
              QStringLiteral("0,2020,2019,2018,2017,2016"));
    EXPECT_EQ(descricaoFonro("2020"), q("Recursos de 2020 Não Comprometidos (Livres)"));

    // 2023 with its group marker: only the codes' step, at every call.
    SetUp();
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, DB) VALUES (1, '605', 1)"));
    auto v = de(QStringLiteral("RR"), QStringLiteral("2023"));
    v->ATUALIZA_FONTES();
    // Marker 605 keeps out the use ids and the groups, hence 0 and 1, while the other four tables
    // are filled as usual.
    EXPECT_EQ(contagens(), (Contagens{0, 1, 28, 1, 42, 42}));
    EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '100'")),
              QStringLiteral("GERAL"));

    // 2025 on that database: the groups come again with those of 2025, and
    // 3130 among the codes shuts their step.
    sql(QStringLiteral("UPDATE CADCLI SET MEXER = '2025'"));
    auto w = cria();
    w->ATUALIZA_FONTES();
    // The hand-made 605 is one of the 93 groups and is found, so the total is not 94. The 28 codes
    // already stored grow by 12 to 40.
    EXPECT_EQ(contagens(), (Contagens{3, 93, 40, 1, 42, 42}));
    // The quoted text starts with a no-break space.
    EXPECT_EQ(descricaoGrupo("753"), q("\u00a0Recursos Provenientes de Taxas, Contribuições e Preços Públicos"));
    EXPECT_EQ(descricaoGrupo("747"), q("Outras vinculações de transferências da União"));
}

TEST_F(FontesCeRnRr, FalhaNoMeioTerminaComAtualizandoFontesEDesfazOPasso)
{
    // Each case names the key whose write fails, then the counts left behind and those a later run
    // reaches. A failed step must leave nothing, or its marker would make the later run skip the
    // missing rows. Finished steps stay: CE 2023 keeps its 202 FONRO rows when group 899 fails. RR
    // 2022 drops to zeros because its groups are undone together with the codes.
    const char *m = "Atualizando Fontes \rErro: ";
    // CE 2022's marker is the first row of its step, which fails on the last.
    falhaNoMeio({
        {"CE", "2022", "FONRO", "FONRO", "2899000002", m, {0, 0, 0, 0, 0, 0}, {0, 71, 0, 180, 0, 0}},
        {"CE", "2023", "FONGRUPO", "FONGRUPO", "'899'", m, {0, 0, 0, 202, 0, 0}, {0, 85, 0, 202, 0, 0}},
        {"RN", "2025", "FONCODIGO", "FONCODIGO", "'5001'", m, {3, 93, 0, 0, 0, 0}, {3, 93, 40, 0, 0, 0}},
        {"RR", "2022", "FONCODIGO", "FONCODIGO", "'3120'", m, {0, 0, 0, 0, 0, 0}, {3, 78, 26, 1, 42, 42}},
    });
}

TEST_F(FontesCeRnRr, SegundoClienteRecebeSuasLinhas)
{
    // The counts equal those of the tests by year, so another client's rows must not act as
    // markers for this one.
    segundoCliente({{"CE", "2019", {2, 0, 0, 62, 45, 49}},
                    {"RN", "2025", {3, 93, 40, 0, 0, 0}},
                    {"RR", "2024", {3, 88, 28, 1, 42, 42}}});
}

} // namespace
