// The funding-source tables of SP, PE and MG.

#include "FontesFixture.h"

using namespace orb::validation::test;
using orb::Value;

namespace {

// Adds no members, so the tests run on FontesRegistros unchanged. The separate name gives these
// three states a suite of their own in the test report.
class FontesSpPeMg : public FontesRegistros {};

// ---- SP -------------------------------------------------------------------

TEST_F(FontesSpPeMg, SpAnosEMarcadores)
{
    // A marker is written as group, optional slash and code, then an optional word for the name.
    // "260/701 VAAF" becomes code 701 of group 260 with the name "x VAAF", while "690" alone
    // becomes code 000 of group 690.
    struct Caso {
        int ano;
        std::vector<const char *> marcadores; // application groups (code 000) the client holds
        // Zeros mean that the call must write nothing, because the year has no table or because
        // its markers are all present. One marker of a pair is not enough: 2022 with only 260/701
        // still writes 17 groups and 133 codes.
        int grupos, codigos;                  // groups and application codes written
    };
    // 2023 and 2024 stop on 690 and 601, from 2025 on 113 and 803; 2021
    // and 2022 on 260/701 with VAAF and 800/000 with PARL.IND.
    const Caso casos[] = {
        {2020, {}, 0, 0},
        {2021, {}, 17, 133},
        {2022, {"260/701 VAAF"}, 17, 133},
        {2022, {"260/701 VAAF", "800/000 PARL.IND"}, 0, 0},
        {2023, {}, 17, 137},
        {2023, {"690"}, 17, 137},
        {2024, {"690", "601"}, 0, 0},
        {2025, {"690", "601"}, 17, 140},
        {2025, {"113"}, 17, 140},
        {2026, {"113", "803"}, 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        SCOPED_TRACE(static_cast<int>(c.marcadores.size()));
        // Every row of the table needs an empty start, since the markers take keys from 1 again
        // and the checks count all rows of client 1.
        SetUp();
        auto v = de("SP", c.ano);
        int k = 1;
        for (const char *m : c.marcadores) {
            const QStringList p = q(m).split(u' ');
            // A marker without a slash splits into one part, and value then supplies 000 where an
            // index would run past the end.
            const QStringList gc = p[0].split(u'/');
            sql(QStringLiteral("INSERT INTO VINCODIGO (PK_VINCODIGO, DB, VINGRUPO, VINCODIGO, VINCODIGONOME) "
                               "VALUES (:K, 1, :G, :C, :N)"),
                {{QStringLiteral("K"), Value(k++)},
                 {QStringLiteral("G"), Value(gc[0])},
                 {QStringLiteral("C"), Value(gc.value(1, QStringLiteral("000")))},
                 {QStringLiteral("N"), Value(QStringLiteral("x ") + p.value(1))}});
        }
        v->ATUALIZA_FONTES();
        // The markers are codes of the lists: the block edits them.
        const int antes = static_cast<int>(c.marcadores.size());
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE DB = 1")), c.grupos);
        // When nothing is to be written, the rows left are the markers the test put in: 2022 with
        // both markers ends with 2 codes. When the tables are written, a marker already there is
        // not counted on top: 2023 with 690 ends with 137 codes, not 138.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE DB = 1")), c.codigos ? c.codigos : antes);
        // The call runs for client 1, so client 2 must not gain a single code.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE DB = 2")), 0);
        // Its own markers close the gate.
        const int chave = maiorChave();
        // The second call runs on what the first one left. An unchanged highest key shows that it
        // added no rows, also in the cases where the first call was already stopped.
        v->ATUALIZA_FONTES();
        EXPECT_EQ(maiorChave(), chave);
        EXPECT_TRUE(dialogos.messages().empty());
        EXPECT_TRUE(v->ListaErros().isEmpty()) << v->Erros().toStdString();
    }
}

TEST_F(FontesSpPeMg, SpContagemEscolheOsCodigosDoGrupo260)
{
    // The client that holds 7002 decides the codes of group 260. Held by client 1, even in the
    // unrelated group 999, it leads to the four-digit set; held by client 2 or by nobody, it leads
    // to the three-digit set.
    struct Caso {
        int dbDo7002; // 0: nobody holds 7002
        const char *codigos;
    };
    // Only the client's own codes count, in any group.
    const Caso casos[] = {{1, "7001 7002 7003"}, {0, "701 702 703"}, {2, "701 702 703"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.dbDo7002);
        SetUp();
        auto v = de("SP", 2023);
        if (c.dbDo7002)
            sql(QStringLiteral(
                    "INSERT INTO VINCODIGO (PK_VINCODIGO, DB, VINGRUPO, VINCODIGO) VALUES (1, :DB, '999', '7002')"),
                {{QStringLiteral("DB"), Value(c.dbDo7002)}});
        v->ATUALIZA_FONTES();
        QStringList achados;
        // Both sets are probed in a fixed order and the hits joined, so a mixture fails as well: a
        // run that wrote both would give six codes instead of the three expected.
        for (const QString &cod : {QStringLiteral("7001"), QStringLiteral("7002"), QStringLiteral("7003"),
                                   QStringLiteral("701"), QStringLiteral("702"), QStringLiteral("703")})
            if (conta(QStringLiteral(
                          "SELECT COUNT(*) FROM VINCODIGO WHERE DB = 1 AND VINGRUPO = '260' AND VINCODIGO = :C"),
                      {{QStringLiteral("C"), Value(cod)}}))
                achados << cod;
        EXPECT_EQ(achados.join(u' '), q(c.codigos));
        // The second hit is 7002 or 702 depending on the case, and both must carry the same name.
        // Using value keeps a short list from ending the test with an index error; the name
        // comparison then fails instead.
        EXPECT_EQ(texto(QStringLiteral(
                            "SELECT VINCODIGONOME FROM VINCODIGO WHERE DB = 1 AND VINGRUPO = '260' AND VINCODIGO = :C"),
                        {{QStringLiteral("C"), Value(achados.value(1))}}),
                  q("FUNDEB-Complementação da União-VAAT"));
        EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE DB = 1 AND VINGRUPO = '260'")),
                  q("EDUCAÇÃO-FUNDEB"));
    }
}

TEST_F(FontesSpPeMg, SpNomeAnteriorSoOndeVazioESoDoCliente)
{
    // The rows cover three situations: group 100 of client 1 has no former name yet, group 110
    // already has one, and group 100 of client 2 must stay out of reach of a run for client 1.
    auto v = de("SP", 2021);
    sql(QStringLiteral(
        "INSERT INTO VINGRUPO (PK_VINGRUPO, DB, VINGRUPO, VINGRUPONOME) VALUES (1, 1, '100', 'velho 100')"));
    sql(QStringLiteral("INSERT INTO VINGRUPO (PK_VINGRUPO, DB, VINGRUPO, VINGRUPONOME, NOME_ANT) VALUES (2, 1, '110', "
                       "'velho 110', 'mais velho')"));
    sql(QStringLiteral("INSERT INTO VINCODIGO (PK_VINCODIGO, DB, VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES (1, 1, "
                       "'100', '000', 'cod velho')"));
    sql(QStringLiteral(
        "INSERT INTO VINGRUPO (PK_VINGRUPO, DB, VINGRUPO, VINGRUPONOME) VALUES (3, 2, '100', 'do dois')"));
    v->ATUALIZA_FONTES();
    // The old name moves into NOME_ANT as the new one is written. In SQL a null operand makes the
    // whole concatenation null, so this check also fails if NOME_ANT was left unset.
    EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME || '|' || NOME_ANT FROM VINGRUPO WHERE PK_VINGRUPO = 1")),
              QStringLiteral("GERAL TOTAL|velho 100"));
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME_ANT FROM VINGRUPO WHERE PK_VINGRUPO = 2")),
              QStringLiteral("mais velho"));
    EXPECT_EQ(texto(QStringLiteral("SELECT VINCODIGONOME || '|' || NOME_ANT FROM VINCODIGO WHERE PK_VINCODIGO = 1")),
              q("GERAL - Convênios/entidades/fundos|cod velho"));
    EXPECT_TRUE(nuve().scalar(QStringLiteral("SELECT NOME_ANT FROM VINGRUPO WHERE PK_VINGRUPO = 3")).isNull());
    // 2023 runs on the names 2021 gave: the oldest name stays.
    mudaAno(2023);
    // The year has changed in the base, so the second run uses a newly made object instead of the
    // one that served 2021.
    v = cria(1);
    v->ATUALIZA_FONTES();
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME_ANT FROM VINGRUPO WHERE PK_VINGRUPO = 1")),
              QStringLiteral("velho 100"));
    // The run of 2023 finds NOME_ANT already filled. Copying the current name again would replace
    // "cod velho" with the name that 2021 wrote.
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME_ANT FROM VINCODIGO WHERE PK_VINCODIGO = 1")),
              QStringLiteral("cod velho"));
    // A row the first run added keeps the name of 2021 as its former name.
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME_ANT FROM VINGRUPO WHERE DB = 1 AND VINGRUPO = '299'")),
              QStringLiteral("OUTROS REC.ESTINADOS DUC.ENSINO FUNDAMENTAL"));
    // The names of 2021 and 2023 for group 299 differ by one letter, ESTINADOS against DESTINADOS.
    // That difference makes the second run a rename and gives the row its former name, so the two
    // texts must not be made alike.
    EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE DB = 1 AND VINGRUPO = '299'")),
              QStringLiteral("OUTROS REC.DESTINADOS DUC.ENSINO FUNDAMENTAL"));
}

TEST_F(FontesSpPeMg, SpGrupo01FicaEm2021EEReescritoEm2023)
{
    auto v = de("SP", 2021);
    // The client's own group 01 carries a type and a description that differ from the list, so
    // keeping it and rewriting it can be told apart.
    sql(QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, DB, FONGRUPO, FONTIPO, FONGRUPODESC) VALUES (1, 1, '01', "
                       "'9', 'MEU TESOURO')"));
    v->ATUALIZA_FONTES();
    EXPECT_EQ(texto(QStringLiteral("SELECT FONTIPO || '|' || FONGRUPODESC FROM FONGRUPO WHERE PK_FONGRUPO = 1")),
              QStringLiteral("9|MEU TESOURO"));
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPODESC FROM FONGRUPO WHERE DB = 1 AND FONGRUPO = '08'")),
              QStringLiteral("EMENDAS PARLAMENTARES INDIVIDUAIS"));
    EXPECT_TRUE(
        nuve().scalar(QStringLiteral("SELECT FONTIPO FROM FONGRUPO WHERE DB = 1 AND FONGRUPO = '19'")).isNull());
    // The client's row is one of the 17 groups, so 16 are added around it. The count has no client
    // condition and would also show rows written for another client.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO")), 17);
    mudaAno(2023);
    v = cria(1);
    v->ATUALIZA_FONTES();
    // The row is looked up by its key and not by its group, which shows that 2023 edits the
    // existing row in place instead of deleting it and adding another.
    EXPECT_EQ(texto(QStringLiteral("SELECT FONTIPO || '|' || FONGRUPODESC FROM FONGRUPO WHERE PK_FONGRUPO = 1")),
              QStringLiteral("1|TESOURO"));
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPODESC FROM FONGRUPO WHERE DB = 1 AND FONGRUPO = '08'")),
              QStringLiteral("EMENDAS PARL. INDIVIDUAIS/LEGIS.MUNIC."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO")), 17);
}

TEST_F(FontesSpPeMg, SpBase2024RodadaEm2025)
{
    auto v = de("SP", 2024);
    v->ATUALIZA_FONTES();
    // The 137 codes of 2024 include its markers 690 and 601. They must not stop the run of 2025,
    // which looks for 113 and 803.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE DB = 1")), 137);
    mudaAno(2025);
    v = cria(1);
    v->ATUALIZA_FONTES();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE DB = 1")), 140);
    // These are the codes that 2025 adds, one in each of the three groups: 137 plus 3 gives the
    // 140 above.
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE DB = 1 AND VINGRUPO IN ('113', '802', '803')")), 3);
    EXPECT_EQ(texto(QStringLiteral("SELECT VINCODIGONOME FROM VINCODIGO WHERE DB = 1 AND VINGRUPO = '800'")),
              q("TRANSF.UNIÃO DEC. EMENDA PARL.IND-FINALIDADE DEFINIDA-Convênios/entidades/fundos"));
    EXPECT_EQ(texto(QStringLiteral("SELECT VINCODIGONOME FROM VINCODIGO WHERE DB = 1 AND VINGRUPO = '801'")),
              q("TRANSF.ESTADO DEC. EMENDA PARL.IND-FINALIDADE DEFINIDA-Convênios/entidades/fundos"));
    EXPECT_EQ(texto(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE DB = 1 AND VINGRUPO = '803'")),
              q("TRANSF.ESTADO DECORRENTES EMENDA PARL.IND"));
}

// ---- PE -------------------------------------------------------------------

TEST_F(FontesSpPeMg, PeSo2021ESoNumaTabelaVazia)
{
    // The third field counts only what the call wrote. A code of client 2 does not make the table
    // count as filled, so that case still writes 61 rows, while one code of client 1 stops the
    // call.
    struct Caso {
        int ano, dbQueTemFonte; // 0: the table is empty
        int escritas;
    };
    const Caso casos[] = {{2020, 0, 0}, {2022, 0, 0}, {2021, 0, 61}, {2021, 1, 0}, {2021, 2, 61}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        SCOPED_TRACE(c.dbQueTemFonte);
        SetUp();
        auto v = de("PE", c.ano);
        if (c.dbQueTemFonte)
            codigo(QStringLiteral("FONRO"), 1, c.dbQueTemFonte, QStringLiteral("555"), QStringLiteral("minha"));
        v->ATUALIZA_FONTES();
        // Key 1 belongs to the row the test may have put in, and the condition leaves it out. The
        // cases with no such row expect 61 as well, so the keys the call hands out have to start
        // above 1.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE PK_FONRO > 1")), c.escritas);
        if (c.escritas) {
            EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE DB = 1 AND FONRO = 1")),
                      q("Recursos Ordinários"));
            EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE DB = 1 AND FONRO = 990")),
                      q("Outros Recursos Vinculados"));
            // The table is no longer empty for client 1, so the second call must find it filled
            // and leave the 61 rows as they are.
            v->ATUALIZA_FONTES();
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE DB = 1")), 61);
        }
        EXPECT_TRUE(dialogos.messages().empty());
    }
}

// ---- MG -------------------------------------------------------------------

TEST_F(FontesSpPeMg, MgAnosEMarcadores)
{
    // Up to 2022: uses, groups, codes and application groups once; group
    // 060 up to 2019 at every call, though on the first the purges of the
    // same call take its unused standard code and then the group. 2023
    // reruns (503 is written from 2024), later years once.
    anos("MG", {{2019, "", {5, 16, 2, 0, 37, 37}, 1, {5, 16, 2, 0, 38, 38}},
                {2019, "FONGRUPO 23", {0, 1, 0, 0, 1, 1}, 0},
                {2020, "", {5, 16, 2, 0, 40, 40}, 2},
                {2020, "VINGRUPO 062", {0, 0, 0, 0, 1, 0}, 0},
                {2021, "", {5, 16, 2, 0, 47, 47}, 2},
                {2022, "", {5, 16, 2, 0, 75, 75}, 2},
                {2023, "", {2, 79, 56, 24, 1, 1}, 0},
                {2024, "", {2, 81, 56, 24, 1, 1}, 3},
                {2025, "", {2, 88, 56, 27, 1, 1}, 3}});
}

TEST_F(FontesSpPeMg, MgSoGruposDe2024E2025)
{
    struct Caso {
        int ano;
        const char *presentes, *ausentes;
    };
    // The lists agree with the totals of 79, 81 and 88 groups in the test above. From 2023 to 2024
    // three groups come and 704 goes, 79 + 3 - 1 = 81; in 2025 the seven groups absent in 2024 are
    // added, 81 + 7 = 88.
    const Caso casos[] = {{2023, "704", "503 720 721 747 748 757 804 880 545"},
                          {2024, "503 720 721", "704 545 747 748 757 804 880"},
                          {2025, "503 545 704 720 721 747 748 757 804 880", ""}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        SetUp();
        de("MG", c.ano)->ATUALIZA_FONTES();
        for (const QString &g : q(c.presentes).split(u' ', Qt::SkipEmptyParts))
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = :G"),
                            {{QStringLiteral("G"), Value(g)}}),
                      1)
                << g.toStdString();
        for (const QString &g : q(c.ausentes).split(u' ', Qt::SkipEmptyParts))
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = :G"),
                            {{QStringLiteral("G"), Value(g)}}),
                      0)
                << g.toStdString();
        // These three codes account for the step from 24 to 27 in the totals of the previous test.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE FONRO IN (3130, 3140, 5001)")),
                  c.ano >= 2025 ? 3 : 0);
    }
    // The checks after the loop read the base that its last case left, so 2025 has to stay at the
    // end of the table. The columns are joined without a separator: "SNNão se Aplica" is type S,
    // linked N and the description.
    EXPECT_EQ(texto(QStringLiteral("SELECT TIPO || VINCULADO || FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '000'")),
              q("SNNão se Aplica"));
    EXPECT_EQ(texto(QStringLiteral("SELECT TIPO || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '012'")),
              QStringLiteral("PS"));
    EXPECT_EQ(texto(QStringLiteral("SELECT TIPO || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '014'")),
              QStringLiteral("PN"));
    EXPECT_EQ(
        texto(QStringLiteral(
            "SELECT VINCODIGO || '|' || VINCODIGONOME || '|' || DETALHAMENTO FROM VINCODIGO WHERE VINGRUPO = '999'")),
        QStringLiteral("999|A definir|A definir"));
}

TEST_F(FontesSpPeMg, MgReescreveOsGruposComDoisDigitosComOsRegistros)
{
    // The groups must be rewritten together with the registers that refer to them. If only the
    // group table changed, a register holding "5" would point to a group that no longer exists.
    auto v = de("MG", 2020);
    // "5" and "05" are one group; "10" and "500" stay; "7" is used by
    // nobody. Client 2's "5" is its own.
    codigo(QStringLiteral("FONGRUPO"), 1, 1, QStringLiteral("5"), QStringLiteral("cinco"));
    codigo(QStringLiteral("FONGRUPO"), 2, 1, QStringLiteral("05"), QStringLiteral("zero cinco"));
    codigo(QStringLiteral("FONGRUPO"), 3, 1, QStringLiteral("10"), QStringLiteral("dez"));
    codigo(QStringLiteral("FONGRUPO"), 4, 1, QStringLiteral("500"), QStringLiteral("quinhentos"));
    codigo(QStringLiteral("FONGRUPO"), 5, 1, QStringLiteral("7"), QStringLiteral("sete"));
    codigo(QStringLiteral("FONGRUPO"), 6, 2, QStringLiteral("5"), QStringLiteral("do dois"));
    // One register for each spelling: "5" has to change, while "05", "10" and "500" already have
    // their final form. The last register belongs to client 2 and keeps its "5".
    registro(QStringLiteral("DESCON"), 1, 1, QStringLiteral("FONGRUPO"), Value(QStringLiteral("5")));
    registro(QStringLiteral("RECDIS"), 1, 1, QStringLiteral("FONGRUPO"), Value(QStringLiteral("05")));
    registro(QStringLiteral("DESCON_DETALHE"), 1, 1, QStringLiteral("FONGRUPO"), Value(QStringLiteral("10")));
    registro(QStringLiteral("EXTRA"), 1, 1, QStringLiteral("FONGRUPO"), Value(QStringLiteral("500")));
    registro(QStringLiteral("PPA_ACOES"), 1, 2, QStringLiteral("FONGRUPO"), Value(QStringLiteral("5")));
    v->ATUALIZA_FONTES();
    // Keys below 10 are the test's own rows, which leaves out the groups the call adds. The order
    // is that of text, so "5" comes after "10"; it is the row of client 2, and the unused "7" is
    // gone.
    EXPECT_EQ(texto(QStringLiteral(
                  "SELECT LIST(FONGRUPO, ' ') FROM (SELECT FONGRUPO FROM FONGRUPO WHERE PK_FONGRUPO < 10 ORDER BY 1)")),
              QStringLiteral("05 10 5 500"));
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPO FROM FONGRUPO WHERE PK_FONGRUPO = 6")), QStringLiteral("5"));
    // Of the two rows for one group, key 1 with "5" goes and key 2 with "05" stays, so the rewrite
    // does not leave a duplicate.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE PK_FONGRUPO = 1")), 0);
    // The registers still resolve to their group.
    for (const char *r : {"DESCON", "RECDIS", "DESCON_DETALHE", "EXTRA"})
        EXPECT_EQ(
            conta(QStringLiteral("SELECT COUNT(*) FROM %1 R JOIN FONGRUPO F ON F.FONGRUPO = R.FONGRUPO AND F.DB = R.DB")
                      .arg(q(r))),
            1)
            << r;
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPO FROM DESCON")), QStringLiteral("05"));
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPO FROM PPA_ACOES")), QStringLiteral("5"));
    // The client's own "10" is also a group of the list. It keeps key 3 and takes the description
    // of the list, so it is not counted twice in the total below.
    EXPECT_EQ(texto(QStringLiteral("SELECT PK_FONGRUPO || '|' || FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '10'")),
              q("3|SAÚDE 15%"));
    // The 16 groups of the list, and "05" and "500" kept for their registers.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE DB = 1")), 18);
}

TEST_F(FontesSpPeMg, MgExpurgoDosCodigosDeAplicacaoSegueO088ESuaFalhaPassa)
{
    struct Caso {
        bool grupo088, falha;
        // Row 1 is used by a register and stays in each case. Row 2 is unused but not standard, so
        // it goes only when group 088 has codes; row 3 is unused and standard and goes either way.
        // That leaves 1 with 088 and 2 without, and all 3 when the deletes fail.
        int restam; // of the three codes written before
    };
    // With codes of group 088 every code that no register uses goes,
    // otherwise only the unused standard ones; a failing delete is passed over.
    const Caso casos[] = {{true, false, 1}, {false, false, 2}, {true, true, 3}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.grupo088);
        SCOPED_TRACE(c.falha);
        SetUp();
        auto v = de("MG", 2021);
        sql(QStringLiteral(
            "INSERT INTO VINCODIGO (PK_VINCODIGO, DB, VINGRUPO, VINCODIGO, PADRAO) VALUES (1, 1, '200', '005', 'N')"));
        registro(QStringLiteral("DESORC"), 1, 1, QStringLiteral("VINGRUPO"), Value(QStringLiteral("200")));
        // The register was made with its group only. The code has to be filled in too, so that the
        // register uses the pair 200 and 005 of row 1.
        sql(QStringLiteral("UPDATE DESORC SET VINCODIGO = '005'"));
        sql(QStringLiteral(
            "INSERT INTO VINCODIGO (PK_VINCODIGO, DB, VINGRUPO, VINCODIGO, PADRAO) VALUES (2, 1, '777', '001', 'N')"));
        sql(QStringLiteral(
                "INSERT INTO VINCODIGO (PK_VINCODIGO, DB, VINGRUPO, VINCODIGO, PADRAO) VALUES (3, 1, :G, '009', 'S')"),
            {{QStringLiteral("G"), Value(c.grupo088 ? QStringLiteral("088") : QStringLiteral("087"))}});
        // The trigger refuses each delete on VINCODIGO, which forces the failure from inside the
        // database. SET TERM changes the terminator so that the semicolon in the trigger's body
        // does not end the statement early.
        if (c.falha)
            nuve().executeScript(QStringLiteral("CREATE EXCEPTION E_RECUSA 'recusado';\n"
                                                "SET TERM ^ ;\n"
                                                "CREATE TRIGGER T_RECUSA FOR VINCODIGO BEFORE DELETE AS BEGIN\n"
                                                "  EXCEPTION E_RECUSA;\n"
                                                "END^\n"
                                                "SET TERM ; ^\n"));
        v->ATUALIZA_FONTES();
        if (c.falha) {
            // The trigger goes first, because Firebird does not drop an exception that a trigger
            // still depends on.
            nuve().execute(QStringLiteral("DROP TRIGGER T_RECUSA"));
            nuve().execute(QStringLiteral("DROP EXCEPTION E_RECUSA"));
        }
        // The call writes codes of its own, so only the three known keys are counted.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE PK_VINCODIGO IN (1, 2, 3)")), c.restam);
        // The branch went on: the application groups are written.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO = '093'")), 1);
        EXPECT_TRUE(dialogos.messages().empty());
    }
}

} // namespace
