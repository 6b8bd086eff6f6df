// The funding-source tables of RO, MA and MT, the purges and rewrites they
// share, and the row counts of the data files of SP, PE, MG, RO, MA and MT.

#include "FontesFixture.h"

using namespace orb::validation::test;
using orb::Value;

namespace {

// Runs the yearly funding-source steps of RO, MA and MT against hand-seeded tables and reads the
// outcome back with SQL. A test gets a step for a state and year from de(), plants codes with
// codigo() and register rows with registro() or raw INSERTs, then calls ATUALIZA_FONTES(). Seeding
// has to come before that call, because what the client already holds decides which blocks run and
// which codes are purged. Loops that run a step per case call SetUp() themselves, since GoogleTest
// calls it once per test. The last test runs no step and counts rows in the data files instead.
class FontesRoMaMt : public FontesRegistros {};

// ---- RO -------------------------------------------------------------------

TEST_F(FontesRoMaMt, RoAnosEMarcadores)
{
    // 2022 once (604); 2023 and 2024 at every call (721 and 722 are never
    // written); from 2025 once (747), the detailed sources while the client
    // has no 3130.
    anos("RO", {{2021, "", {0, 0, 0, 0, 0, 0}, 0},
                {2022, "", {7, 3, 79, 26, 0, 0}, 3},
                {2023, "", {7, 3, 86, 28, 0, 0}, 0},
                {2024, "", {5, 3, 88, 34, 0, 0}, 0},
                {2025, "", {5, 3, 93, 46, 0, 0}, 3},
                {2026, "FONCODIGO 747", {0, 0, 1, 46, 0, 0}, 1}});
}

// VINCULADO of 704 goes N, S, N over 2022, 2023 and 2024, while the text of 753 changes once,
// between 2022 and 2023. All three years are needed: 2022 and 2024 agree on the flag and would
// hide the turn to S in 2023.
TEST_F(FontesRoMaMt, RoVinculoDo704EOsTextosCitados)
{
    struct Caso {
        int ano;
        const char *vinculado, *texto753;
    };
    const Caso casos[] = {{2022, "N", "Recursos provenientes de taxas e contribuições"},
                          {2023, "S", "Recursos Provenientes de Taxas, Contribuições e Preços Públicos"},
                          {2024, "N", "Recursos Provenientes de Taxas, Contribuições e Preços Públicos"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        // GoogleTest calls SetUp() once before the test body, so each pass calls it again to keep
        // the rows of one year from deciding what the next year writes.
        SetUp();
        de("RO", c.ano)->ATUALIZA_FONTES();
        // Two columns are joined into one value, so a single comparison covers both: 2023 expects
        // PS, the other two years PN.
        EXPECT_EQ(texto(QStringLiteral("SELECT TIPO || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '704'")),
                  QStringLiteral("P") + q(c.vinculado));
        EXPECT_EQ(texto(QStringLiteral("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '753'")), q(c.texto753));
    }
    // These last two checks stand outside the loop and read what the final pass, 2024, left in the
    // tables. Reordering the cases would change the year they look at. The comparison is exact,
    // down to the double space before the number of the law.
    EXPECT_EQ(texto(QStringLiteral("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '721'")),
              q("Transferências da União Referentes a Cessão Onerosa de Petróleo – Lei  nº 13.885/2019"));
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '70'")),
              q("Transferências do fundeb - impostos e transferência de impostos - 70%"));
}

// A code survives the purge when one register row of its client uses it. Each of the nine
// registers gets a group of its own, so a register that the purge failed to look into would lose
// its code and be named in the failure. DESCON_DETALHE, at position 2, holds group 42 under key
// 12.
TEST_F(FontesRoMaMt, ExpurgoGuardaOsCodigosDeCadaRegistroDoCliente)
{
    const QStringList registros{
        QStringLiteral("PPA_ACOES"),       QStringLiteral("DESCON"), QStringLiteral("DESCON_DETALHE"),
        QStringLiteral("CADCONV_DETALHE"), QStringLiteral("DESDIS"), QStringLiteral("DESORC"),
        QStringLiteral("EXTRA"),           QStringLiteral("RECDIS"), QStringLiteral("RECORC")};
    auto v = de("RO", 2024);
    // One group per register, used by one row; one more row holding no
    // code; the detailed sources of the six registers that carry them.
    int fonro = 0;
    // Keys start at 10 to stay clear of keys 1 to 3, which the unused codes below take. The
    // position in the list gives both numbers: position 8, RECORC, has group 48 under key 18.
    for (int i = 0; i < registros.size(); ++i) {
        const QString g = QStringLiteral("4%1").arg(i);
        codigo(QStringLiteral("FONGRUPO"), 10 + i, 1, g);
        registro(registros[i], 1, 1, QStringLiteral("FONGRUPO"), Value(g));
        // A NULL among the used codes matters in SQL: a purge written as NOT IN over this column
        // would find its condition unknown for each unmatched code and delete nothing. The checks
        // that keys 1 and 3 disappear would then fail.
        registro(registros[i], 2, 1, QStringLiteral("FONGRUPO"), Value());
        // PPA_ACOES, DESCON and EXTRA are given no FONRO. The other six, at positions 2 to 5, 7
        // and 8, get the codes 52 to 55, 57 and 58.
        if (registros[i] != u"PPA_ACOES" && registros[i] != u"DESCON" && registros[i] != u"EXTRA") {
            const QString r = QStringLiteral("5%1").arg(i);
            codigo(QStringLiteral("FONRO"), 10 + i, 1, r);
            nuve().execute(QStringLiteral("UPDATE %1 SET FONRO = :R WHERE PK_%1 = 1").arg(registros[i]),
                           {{QStringLiteral("R"), Value(r)}});
            ++fonro;
        }
    }
    // Ties the exclusions above to the expected count below, nine registers less three. If the
    // list or the condition changes, the test stops here instead of comparing against a stale 6.
    ASSERT_EQ(fonro, 6);
    // Unused: client 1's go, client 2's stay; client 2's register does not
    // keep client 1's code.
    codigo(QStringLiteral("FONGRUPO"), 1, 1, QStringLiteral("77"));
    codigo(QStringLiteral("FONGRUPO"), 2, 2, QStringLiteral("77"));
    codigo(QStringLiteral("FONGRUPO"), 3, 1, QStringLiteral("78"));
    // The sole user of client 1's group 78 is a row of client 2. A lookup by code alone, without
    // DB, would keep key 3.
    registro(QStringLiteral("PPA_ACOES"), 3, 2, QStringLiteral("FONGRUPO"), Value(QStringLiteral("78")));
    codigo(QStringLiteral("FONRO"), 1, 1, QStringLiteral("77"));
    codigo(QStringLiteral("FONRO"), 2, 2, QStringLiteral("77"));
    v->ATUALIZA_FONTES();
    // Looks each group up by key, not by code, so that a group deleted and written anew under
    // another key would not pass for a survivor.
    for (int i = 0; i < registros.size(); ++i)
        EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPO FROM FONGRUPO WHERE PK_FONGRUPO = :K"),
                        {{QStringLiteral("K"), Value(10 + i)}}),
                  QStringLiteral("4%1").arg(i))
            << registros[i].toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE PK_FONRO BETWEEN 10 AND 20")), 6);
    // Key 1 goes because nothing uses it, key 3 because its user belongs to another client, and
    // key 2 stays because it is client 2's. The bound of 10 leaves out the register codes and also
    // relies on the step giving its own new rows higher keys.
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(PK_FONGRUPO) FROM FONGRUPO WHERE PK_FONGRUPO < 10")),
              QStringLiteral("2"));
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(PK_FONRO) FROM FONRO WHERE PK_FONRO < 10")), QStringLiteral("2"));
    // A step that fails reports it in a dialog and undoes its work, so an empty list also shows
    // that the purge ran to its end.
    EXPECT_TRUE(dialogos.messages().empty());
}

// ---- MA -------------------------------------------------------------------

TEST_F(FontesRoMaMt, MaAnosEMarcadores)
{
    // Each year once: the second call finds its marker, the accented
    // upper-case probes of 2019 to 2021 included.
    anos("MA", {{2017, "", {0, 0, 0, 0, 0, 0}, 0},
                {2018, "", {0, 5, 25, 27, 0, 0}, 3},
                {2019, "", {0, 5, 29, 24, 0, 0}, 3},
                {2019, "FONCODIGO 35=Cessão Onerosa", {0, 5, 29, 24, 0, 0}, 3},
                {2020, "", {0, 2, 30, 67, 0, 0}, 2},
                {2021, "", {0, 2, 30, 120, 0, 0}, 2},
                {2022, "", {3, 79, 0, 0, 0, 0}, 1},
                {2023, "", {3, 86, 0, 0, 0, 0}, 1},
                {2024, "", {3, 88, 0, 0, 0, 0}, 1},
                {2025, "", {3, 93, 0, 0, 0, 0}, 1},
                {2025, "FONGRUPO 721", {3, 93, 0, 0, 0, 0}, 1}});
    // Reads the tables as the run of cases above left them, whose last entries are of 2025. A case
    // of another year added at the end could change what this finds.
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '9'")),
              QStringLiteral("Recursos Recursos condicionado"));
}

// Detailed sources are written differently in the two years: nine digits in 2020, such as
// 100000000, and four in 2021, such as 2001. The tables are reset in between, so each set of
// checks sees the codes of one year.
TEST_F(FontesRoMaMt, MaCodigosDe2020A2021)
{
    de("MA", 2020)->ATUALIZA_FONTES();
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = 100000000")), q("Recursos Ordinários"));
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = 135000000")),
              q("Cessão Onerosa do Bônus de Assinatura do Pré-Sal"));
    // Code and type are joined here: group 2 with type 2 reads as 22.
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPO || FONTIPO FROM FONGRUPO WHERE FONGRUPO = '2'")),
              QStringLiteral("22"));
    SetUp();
    de("MA", 2021)->ATUALIZA_FONTES();
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = 2001")),
              q("Recursos Ordinários - Recursos de Exercícios Anteriores"));
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = 2118")),
              q("Transferências do FUNDEB 70% – Complementação da União - VAAT"));
    // Guards the other direction: a row count alone would not tell that these two codes had come
    // in place of two others.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE FONRO IN (2991, 2992)")), 0);
}

// Covers two repairs of the 2018 step. An account takes its three source columns from its detail
// row, and group codes with leading zeros are cut to the plain number, in the group table and in
// the registers that use them.
TEST_F(FontesRoMaMt, Ma2018ReparaAContaPeloDetalheENormalizaOsGrupos)
{
    auto v = de("MA", 2018);
    // Account A has detail rows (the lowest key first); B has none.
    // Client 2's detail of A has a lower key still.
    sql(QStringLiteral(
        "INSERT INTO DESCON (PK_DESCON, DB, CONTA, FONGRUPO, FONCODIGO, FONRO) VALUES (1, 1, 'A', '9', '05', '8')"));
    sql(QStringLiteral(
        "INSERT INTO DESCON (PK_DESCON, DB, CONTA, FONGRUPO, FONCODIGO, FONRO) VALUES (2, 1, 'B', '9', '05', '8')"));
    sql(QStringLiteral(
        "INSERT INTO DESCON (PK_DESCON, DB, CONTA, FONGRUPO, FONCODIGO, FONRO) VALUES (3, 2, 'A', '9', '05', '8')"));
    // CONTAD and the key run in opposite order on purpose: this row has the lower CONTAD, 1, but
    // the higher key, 5. Choosing by CONTAD would give 6|01|3 in place of the expected 2|05|7.
    sql(QStringLiteral("INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, DB, CONTA, CONTAD, FONGRUPO, FONCODIGO, FONRO) "
                       "VALUES (5, 1, 'A', 1, '6', '01', '3')"));
    sql(QStringLiteral("INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, DB, CONTA, CONTAD, FONGRUPO, FONCODIGO, FONRO) "
                       "VALUES (3, 1, 'A', 2, '2', '05', '7')"));
    // Key 1 is the lowest of the three details but belongs to client 2. A search by account name
    // alone would pick it and give 3|02|4.
    sql(QStringLiteral("INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, DB, CONTA, CONTAD, FONGRUPO, FONCODIGO, FONRO) "
                       "VALUES (1, 2, 'A', 1, '3', '02', '4')"));
    // "04" with no type is used by EXTRA; "77" by nobody.
    codigo(QStringLiteral("FONGRUPO"), 1, 1, QStringLiteral("04"), QStringLiteral("quatro"));
    // Without this row group 04 would be purged as unused, as 77 is, and there would be nothing
    // left to normalise.
    registro(QStringLiteral("EXTRA"), 1, 1, QStringLiteral("FONGRUPO"), Value(QStringLiteral("04")));
    codigo(QStringLiteral("FONGRUPO"), 2, 1, QStringLiteral("77"));
    v->ATUALIZA_FONTES();
    EXPECT_EQ(
        texto(QStringLiteral("SELECT FONGRUPO || '|' || FONCODIGO || '|' || FONRO FROM DESCON WHERE PK_DESCON = 1")),
        QStringLiteral("2|05|7"));
    // Account 2 has no detail row to copy from and account 3 is client 2's, so both keep their
    // seeded values. Client 2 does have a detail for A, which shows that the repair stays with the
    // client being updated.
    for (int k : {2, 3})
        EXPECT_EQ(texto(QStringLiteral(
                            "SELECT FONGRUPO || '|' || FONCODIGO || '|' || FONRO FROM DESCON WHERE PK_DESCON = :K"),
                        {{QStringLiteral("K"), Value(k)}}),
                  QStringLiteral("9|05|8"));
    // The same key now holds 4, with type 1 filled in and the client's own description kept, so
    // the row was changed in place.
    EXPECT_EQ(texto(QStringLiteral(
                  "SELECT FONGRUPO || '|' || FONTIPO || '|' || FONGRUPODESC FROM FONGRUPO WHERE PK_FONGRUPO = 1")),
              QStringLiteral("4|1|quatro"));
    // The register has to follow the renamed group, otherwise it would point at 04, a code no
    // longer in the table.
    EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPO FROM EXTRA")), QStringLiteral("4"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE PK_FONGRUPO = 2")), 0);
    // Six groups are the five that 2018 writes on an empty client plus the client's own 4. The
    // other tables hold the same counts as in the empty case.
    EXPECT_EQ(contagens(), (std::vector<int>{0, 6, 25, 27, 0, 0}));
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = 13")),
              q("Transferência  para Investimentos na Rede de Serviços de Saúde"));
    EXPECT_TRUE(dialogos.messages().empty());
}

// ---- MT -------------------------------------------------------------------

TEST_F(FontesRoMaMt, MtAnosEMarcadores)
{
    // Before 2019 while the client's FONRO is empty; 2019, 2020 and 2023
    // once; 2024 at every call (702 is written from 2025); 2021 and 2022
    // change nothing.
    anos("MT",
         {{2015, "", {6, 3, 29, 43, 0, 0}, 3},
          {2018, "", {8, 3, 33, 43, 0, 0}, 3},
          {2018, "FONRO 5", {0, 0, 0, 1, 0, 0}, 0},
          {2019, "", {8, 2, 42, 43, 0, 0}, 3},
          {2020, "", {8, 2, 46, 49, 0, 0}, 3},
          {2021, "", {0, 0, 0, 0, 0, 0}, 0},
          {2022, "", {0, 0, 0, 0, 0, 0}, 0},
          {2023, "", {9, 3, 86, 30, 0, 0}, 3},
          {2023, "FONCODIGO 502=Recursos não vinculados", {9, 3, 86, 30, 0, 0}, 3},
          {2023, "FONCODIGO 502=Recursos não vinculados;FONCODIGO 501=Outros Recursos não", {0, 0, 2, 0, 0, 0}, 0},
          {2024, "", {9, 3, 88, 34, 0, 0}, 0},
          {2025, "", {9, 3, 88, 37, 0, 0}, 3}});
    // Depends on the 2025 case being the last one above, since 702 is not written before that
    // year; 2024 ends with 34 detailed sources and 2025 with 37.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE FONRO IN (702, 3130000, 3140000)")), 3);
}

// Before 2019 the step brings the client's padded group codes to the form its lists use, fills in
// types and joins codes that become equal. Each group is used by a different register, so none is
// purged as unused and each rewrite has a register row that must follow it.
TEST_F(FontesRoMaMt, MtAntesDe2019ReescreveOsGruposComoAsListas)
{
    auto v = de("MT", 2018);
    // "001" and "007" without a type; "3" and "003" are one group.
    codigo(QStringLiteral("FONGRUPO"), 1, 1, QStringLiteral("001"), QStringLiteral("um"));
    codigo(QStringLiteral("FONGRUPO"), 2, 1, QStringLiteral("007"), QStringLiteral("sete"));
    // Once the zeros are cut, this row and the next would both be group 3. Key 3 is the one
    // expected to remain, and the DESORC row that used 003 must end up on it.
    codigo(QStringLiteral("FONGRUPO"), 3, 1, QStringLiteral("3"), QStringLiteral("tres"));
    codigo(QStringLiteral("FONGRUPO"), 4, 1, QStringLiteral("003"), QStringLiteral("zero zero tres"));
    registro(QStringLiteral("PPA_ACOES"), 1, 1, QStringLiteral("FONGRUPO"), Value(QStringLiteral("001")));
    registro(QStringLiteral("DESCON"), 1, 1, QStringLiteral("FONGRUPO"), Value(QStringLiteral("007")));
    registro(QStringLiteral("RECORC"), 1, 1, QStringLiteral("FONGRUPO"), Value(QStringLiteral("3")));
    registro(QStringLiteral("DESORC"), 1, 1, QStringLiteral("FONGRUPO"), Value(QStringLiteral("003")));
    v->ATUALIZA_FONTES();
    // Prints each group as code:type:key. Client rows show their seeded key, which proves that
    // they were rewritten and not replaced; rows the step adds get keys above 1000000 and show as
    // novo, because their exact value is of no interest. The inner ORDER BY sets the order in
    // which LIST receives the rows.
    EXPECT_EQ(
        texto(QStringLiteral(
            "SELECT LIST(FONGRUPO || ':' || FONTIPO || ':' || IIF(PK_FONGRUPO > 1000000, 'novo', PK_FONGRUPO), ' ') "
            "FROM (SELECT * FROM FONGRUPO ORDER BY FONGRUPO)")),
        QStringLiteral("1:1:1 3:91:3 7:1:2 9:3:novo"));
    // The join has to give exactly one match per register: 0 would mean a row left on an old code
    // such as 003, and 2 would mean that the twin groups were not joined.
    for (const char *r : {"PPA_ACOES", "DESCON", "RECORC", "DESORC"})
        EXPECT_EQ(
            conta(QStringLiteral("SELECT COUNT(*) FROM %1 R JOIN FONGRUPO F ON F.FONGRUPO = R.FONGRUPO AND F.DB = R.DB")
                      .arg(q(r))),
            1)
            << r;
    EXPECT_TRUE(dialogos.messages().empty());
}

// ---- Shared -----------------------------------------------------------------

TEST_F(FontesRoMaMt, PassoQueFalhaNoMeioDeixaTudoComoEstava)
{
    struct Caso {
        const char *uf;
        int ano;
        const char *mensagem;
    };
    // Each expected text ends with the conversion error for A1. That ties the failure to the
    // planted group, so a step that broke for another reason would not pass. The prefix and the
    // number of carriage returns differ by state and are compared exactly.
    const Caso casos[] = {
        {"MG", 2020,
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO de acordo com o "
         "SICOM! "
         "\r\rERRO:'A1' is not a valid integer value"},
        {"MA", 2018,
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com a tabela do ORB-MA em "
         "conformidade "
         "com PORTARIA Nº 1107, DE 05 DE SETEMBRO DE 2018!\r\rERRO:'A1' is not a valid integer value"},
        {"MT", 2018,
         "Ocorreram problemas na atualização das tabelas de FONTE E DESTINAÇÃO DE RECURSOS conforme a tabela do "
         "APLIC.\r"
         "Erro: 'A1' is not a valid integer value"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.uf);
        // The passes reuse the same keys and expect exactly one dialog, so both the tables and the
        // recorded messages have to start afresh.
        SetUp();
        auto v = de(c.uf, c.ano);
        // A used group that is not a number, codes the purges would take,
        // and a register row the repair would change.
        codigo(QStringLiteral("FONGRUPO"), 1, 1, QStringLiteral("A1"));
        // Keeps A1 out of reach of the purge. As an unused code it could be removed before the
        // step tried to read it as a number, and the failure would not happen.
        registro(QStringLiteral("PPA_ACOES"), 1, 1, QStringLiteral("FONGRUPO"), Value(QStringLiteral("A1")));
        codigo(QStringLiteral("FONGRUPO"), 2, 1, QStringLiteral("77"));
        codigo(QStringLiteral("FONINDUSO"), 1, 1, QStringLiteral("8"));
        codigo(QStringLiteral("FONCODIGO"), 1, 1, QStringLiteral("88"));
        codigo(QStringLiteral("FONRO"), 1, 1, QStringLiteral("88"));
        // Group 9 here and 2 in the detail row give the account repair something to change; a
        // rollback that missed it would leave 2 in DESCON.
        sql(QStringLiteral("INSERT INTO DESCON (PK_DESCON, DB, CONTA, FONGRUPO) VALUES (1, 1, 'A', '9')"));
        sql(QStringLiteral(
            "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, DB, CONTA, CONTAD, FONGRUPO) VALUES (1, 1, 'A', 1, '2')"));
        // The MT step before 2019 runs while the client's FONRO is empty. The code 88 planted
        // above would stop it, and no error would be raised.
        if (q(c.uf) == u"MT")
            sql(QStringLiteral("DELETE FROM FONRO"));
        // Taken after the deletion for MT, so that the comparison starts from the state the step
        // really met.
        const std::vector<int> antes = contagens();
        v->ATUALIZA_FONTES();
        // An ASSERT, because the lines below read the last message and need one to exist. The
        // exact count also rules out a second dialog for the same failure.
        ASSERT_EQ(dialogos.messages().size(), 1u);
        EXPECT_EQ(dialogos.last().text, q(c.mensagem));
        EXPECT_EQ(dialogos.last().icon, MsgIcon::Error);
        EXPECT_EQ(v->Erros(), q(c.mensagem));
        EXPECT_EQ(contagens(), antes);
        // Equal counts could hide one code deleted and another written, so the planted codes are
        // looked for by value. Both must be there: 77, which a purge would take, and A1, which a
        // rewrite would touch.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO IN ('A1', '77')")), 2);
        EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPO FROM DESCON")), QStringLiteral("9"));
        EXPECT_EQ(texto(QStringLiteral("SELECT FONGRUPO FROM PPA_ACOES")), QStringLiteral("A1"));
        // The failure path has to close the step's connection as well as undo its work.
        EXPECT_FALSE(v->Conexao.isConnected());
    }
}

// Counts the rows that a data file offers for a year without running a step. When a count in the
// tests above breaks, this tells whether the data changed or the code that writes it.
TEST_F(FontesRoMaMt, ArquivosTrazemAsLinhasDeCadaAno)
{
    struct Caso {
        const char *arquivo, *ramo;
        int porta;
        const char *escritor;
        int ano, linhas;
    };
    // One branch can serve several years, with rows filtered by year: the 2023 branch of MG gives
    // 79 groups for 2023, 81 for 2024 and 88 for 2025. Many figures repeat those expected in the
    // tables, such as 88 codes and 34 detailed sources for RO in 2024, so a change of data has to
    // be made in both places. In that RO branch the detailed sources have porta 1 and the codes
    // porta 0, which fits the 2026 case, where 747 stops the codes but 46 detailed sources are
    // still written.
    const Caso casos[] = {
        {"fontes_sp_2023.json", "2023", 0, "GravaFonGrupo", 2023, 17},
        {"fontes_sp_2021_2022.json", "2021_2022", 0, "GravaFonGrupo", 2021, 17},
        {"fontes_sp_2021_2022.json", "2021_2022", 0, "GravaVinGrupoCodigo", 2021, 133},
        {"fontes_pe_2021.json", "2021", 0, "GravaFonRo", 2021, 61},
        {"fontes_mg_ate_2022.json", "ate_2022", 1, "GravaFonIduso", 2019, 5},
        {"fontes_mg_ate_2022.json", "ate_2022", 1, "GravaFonGrupo", 2019, 16},
        {"fontes_mg_ate_2022.json", "ate_2022", 1, "GravaFonCodigo", 2019, 2},
        {"fontes_mg_ate_2022.json", "ate_2022", 1, "GravaVinGrupoCodigo", 2019, 37},
        {"fontes_mg_ate_2022.json", "ate_2022", 1, "GravaVinGrupoCodigo", 2020, 40},
        {"fontes_mg_ate_2022.json", "ate_2022", 1, "GravaVinGrupoCodigo", 2021, 47},
        {"fontes_mg_ate_2022.json", "ate_2022", 1, "GravaVinGrupoCodigo", 2022, 75},
        {"fontes_mg_2023.json", "2023", 0, "GravaFonGrupo", 2023, 79},
        {"fontes_mg_2023.json", "2023", 0, "GravaFonGrupo", 2024, 81},
        {"fontes_mg_2023.json", "2023", 0, "GravaFonGrupo", 2025, 88},
        {"fontes_mg_2023.json", "2023", 0, "GravaFonCodigo", 2023, 56},
        {"fontes_mg_2023.json", "2023", 0, "GravaFonRo", 2024, 24},
        {"fontes_mg_2023.json", "2023", 0, "GravaFonRo", 2025, 27},
        {"fontes_ro_2022_2025.json", "2022", 0, "GravaFonCodigo", 2022, 79},
        {"fontes_ro_2022_2025.json", "2022", 0, "GravaFonRo", 2022, 26},
        {"fontes_ro_2022_2025.json", "2023", 0, "GravaFonIduso", 2023, 7},
        {"fontes_ro_2022_2025.json", "2023", 0, "GravaFonCodigo", 2023, 86},
        {"fontes_ro_2022_2025.json", "2023", 0, "GravaFonRo", 2023, 28},
        {"fontes_ro_2022_2025.json", "2024", 0, "GravaFonIduso", 2024, 5},
        {"fontes_ro_2022_2025.json", "2024", 0, "GravaFonGrupo", 2024, 3},
        {"fontes_ro_2022_2025.json", "2024", 0, "GravaFonCodigo", 2024, 88},
        {"fontes_ro_2022_2025.json", "2024", 0, "GravaFonCodigo", 2025, 93},
        {"fontes_ro_2022_2025.json", "2024", 1, "GravaFonRo", 2024, 34},
        {"fontes_ro_2022_2025.json", "2024", 1, "GravaFonRo", 2025, 46},
        {"fontes_ma_2018_2021.json", "2018", 0, "GravaFonGrupo", 2018, 5},
        {"fontes_ma_2018_2021.json", "2018", 0, "GravaFonCodigo", 2018, 25},
        {"fontes_ma_2018_2021.json", "2018", 0, "GravaFonRo", 2018, 27},
        {"fontes_ma_2018_2021.json", "2019", 0, "GravaFonCodigo", 2019, 29},
        {"fontes_ma_2018_2021.json", "2019", 0, "GravaFonRo", 2019, 24},
        {"fontes_ma_2018_2021.json", "2020", 0, "GravaFonGrupo", 2020, 2},
        {"fontes_ma_2018_2021.json", "2020", 0, "GravaFonCodigo", 2020, 30},
        {"fontes_ma_2018_2021.json", "2020", 0, "GravaFonRo", 2020, 67},
        {"fontes_ma_2018_2021.json", "2021", 0, "GravaFonRo", 2021, 120},
        {"fontes_ma_2022_2025.json", "2022", 0, "GravaFonIduso", 2022, 3},
        {"fontes_ma_2022_2025.json", "2022", 0, "GravaFonGrupo", 2022, 79},
        {"fontes_ma_2022_2025.json", "2023", 0, "GravaFonGrupo", 2023, 86},
        {"fontes_ma_2022_2025.json", "2024", 0, "GravaFonGrupo", 2024, 88},
        {"fontes_ma_2022_2025.json", "2024", 0, "GravaFonGrupo", 2025, 93},
        {"fontes_mt_ate_2020.json", "ate_2018", 0, "GravaFonIduso", 2015, 6},
        {"fontes_mt_ate_2020.json", "ate_2018", 0, "GravaFonIduso", 2018, 8},
        {"fontes_mt_ate_2020.json", "ate_2018", 0, "GravaFonCodigo", 2015, 29},
        {"fontes_mt_ate_2020.json", "ate_2018", 0, "GravaFonCodigo", 2018, 33},
        {"fontes_mt_ate_2020.json", "ate_2018", 0, "GravaFonRo", 2018, 43},
        {"fontes_mt_ate_2020.json", "2019", 0, "GravaFonCodigo", 2019, 42},
        {"fontes_mt_ate_2020.json", "2019", 0, "GravaFonRo", 2019, 43},
        {"fontes_mt_ate_2020.json", "2020", 0, "GravaFonCodigo", 2020, 46},
        {"fontes_mt_ate_2020.json", "2020", 0, "GravaFonRo", 2020, 49},
        {"fontes_mt_2023_2025.json", "2023", 0, "GravaFonIduso", 2023, 9},
        {"fontes_mt_2023_2025.json", "2023", 0, "GravaFonCodigo", 2023, 86},
        {"fontes_mt_2023_2025.json", "2023", 0, "GravaFonRo", 2023, 30},
        {"fontes_mt_2023_2025.json", "2024", 0, "GravaFonCodigo", 2024, 88},
        {"fontes_mt_2023_2025.json", "2024", 0, "GravaFonRo", 2024, 34},
        {"fontes_mt_2023_2025.json", "2024", 0, "GravaFonRo", 2025, 37},
    };
    // EXPECT lets the loop go on after a mismatch, so one run lists every count that differs, with
    // file, writer and year.
    for (const Caso &c : casos)
        EXPECT_EQ(linhasNoAno(q(c.arquivo), q(c.ramo), c.porta, q(c.escritor), c.ano), c.linhas)
            << c.arquivo << ' ' << c.escritor << ' ' << c.ano;
}

} // namespace
