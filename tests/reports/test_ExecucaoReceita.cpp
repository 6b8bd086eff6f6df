/*
 * Checks the revenue-by-level report against a small set of seeded rows. The fixture inserts the
 * code titles, the budget records and their receipts; the tests then set the filters in `p`, call
 * `Abre` and read `totais` and `niveis`. One test runs the same month under several entity and
 * link filters and compares the amounts level by level. The other looks at how a typed link value
 * reaches the statement and the printed link line. The filters must be in place before `Abre`,
 * which does the reading.
 */
#include "AnexosDadosFixture.h"

#include "reports/ExecucaoReceita.h"

using namespace orb::anexos::dados::test;
using orb::Value;

namespace {

class AnexoReceita : public BaseAnexos {
protected:
    void SetUp() override
    {
        // The dots in a code build the tree: 1 holds 1.1, which holds 1.1.1. The records below
        // carry leaf codes, so amounts on 1, 1.1 and 1.7 can come only from adding up the levels
        // beneath.
        for (const auto &[codigo, nome] :
             {std::pair{"1", "RECEITAS CORRENTES"}, std::pair{"1.1", "IMPOSTOS"}, std::pair{"1.1.1", "IPTU"},
              std::pair{"1.7", "TRANSFERENCIAS"}, std::pair{"1.7.1", "FPM"}})
            insere("RECTAB", {{"CODRE", codigo}, {"NOMRE", nome}});
        // Records 1, 2 and 4 share the code 1.1.1; 4 has another link.
        ficha(1, "1.1.1", 1, "001", "100", "1000.00");
        ficha(2, "1.1.1", 2, "001", "200", "500.00");
        // The one record that collects more than its budget, 2500 against 2000, and so the source
        // of the 500 expected in DIF_MAIS.
        ficha(3, "1.7.1", 1, "002", "100", "2000.00");
        ficha(4, "1.1.1", 1, "003", "100", "100.00");
        // Falls before March: it counts in the accumulated amount of record 1 (300) but not in the
        // month's (200).
        receita(1, QDate(2025, 1, 15), "100.00");
        receita(1, QDate(2025, 3, 10), "200.00");
        receita(2, QDate(2025, 3, 20), "50.00");
        receita(3, QDate(2025, 3, 5), "2500.00");
        receita(3, QDate(2025, 4, 1), "999.00"); // after the period
    }
    // FICHA is the key receipts refer to. The amount is passed as text and goes through
    // `dinheiro`, so cents are written as decimal digits.
    void ficha(int f, const char *codre, int empresa, const char *grupo, const char *codigo, const char *totor)
    {
        insere("RECDIS", {{"FICHA", f},
                          {"CODRE", codre},
                          {"EMPRESA", empresa},
                          {"VINGRUPO", grupo},
                          {"VINCODIGO", codigo},
                          {"TOTOR", dinheiro(totor)}});
    }
    void receita(int f, const QDate &data, const char *valor)
    {
        insere("RECEIT", {{"FICHA", f}, {"DTLAN", data}, {"VAREC", dinheiro(valor)}});
    }
};

// Amounts are decimal text that `dec` converts. When the struct holds a report's totals, `nivel`
// and `nome` stay empty and are not compared.
struct Esperado {
    const char *nivel, *nome, *previsto, *mes, *atual, *mais, *menos;
};

// A codemp of "00" takes in the records of both entities, and an empty group or code sets no
// filter. `niveis` lists the expected lines in order; levels without a selected record are absent,
// as 1.7 is for entity 2.
struct Caso {
    const char *nome;
    const char *codemp, *grupo, *codigo;
    Esperado totais;
    std::vector<Esperado> niveis;
};

// Differences are taken per record and then added, without netting. For the consolidated case the
// shortfalls are 700 + 450 + 100 = 1250 and the excess is 500, although 3600 - 2850 alone would
// give 750.
TEST_F(AnexoReceita, NiveisETotaisComESemVinculo)
{
    // March 2025. By record: 1 = 1000/200/300 (700 below), 2 = 500/50/50
    // (450 below), 3 = 2000/2500/2500 (500 above), 4 = 100/0/0 (100 below).
    const Caso casos[] = {
        {"consolidado",
         "00",
         "",
         "",
         {"", "", "3600", "2750", "2850", "500", "1250"},
         {{"1", "RECEITAS CORRENTES", "3600", "2750", "2850", "500", "1250"},
          {"1.1", "IMPOSTOS", "1600", "250", "350", "0", "1250"},
          {"1.1.1", "IPTU", "1600", "250", "350", "0", "1250"},
          {"1.7", "TRANSFERENCIAS", "2000", "2500", "2500", "500", "0"},
          {"1.7.1", "FPM", "2000", "2500", "2500", "500", "0"}}},
        {"entidade 2",
         "02",
         "",
         "",
         {"", "", "500", "50", "50", "0", "450"},
         {{"1", "RECEITAS CORRENTES", "500", "50", "50", "0", "450"},
          {"1.1", "IMPOSTOS", "500", "50", "50", "0", "450"},
          {"1.1.1", "IPTU", "500", "50", "50", "0", "450"}}},
        // Records 1 and 2 only, each once, although record 4 shares their code.
        {"grupo sem codigo",
         "00",
         "001",
         "",
         {"", "", "1500", "250", "350", "0", "1150"},
         {{"1", "RECEITAS CORRENTES", "1500", "250", "350", "0", "1150"},
          {"1.1", "IMPOSTOS", "1500", "250", "350", "0", "1150"},
          {"1.1.1", "IPTU", "1500", "250", "350", "0", "1150"}}},
        {"grupo e codigo",
         "00",
         "001",
         "100",
         {"", "", "1000", "200", "300", "0", "700"},
         {{"1", "RECEITAS CORRENTES", "1000", "200", "300", "0", "700"},
          {"1.1", "IMPOSTOS", "1000", "200", "300", "0", "700"},
          {"1.1.1", "IPTU", "1000", "200", "300", "0", "700"}}},
        {"grupo e entidade",
         "01",
         "001",
         "",
         {"", "", "1000", "200", "300", "0", "700"},
         {{"1", "RECEITAS CORRENTES", "1000", "200", "300", "0", "700"},
          {"1.1", "IMPOSTOS", "1000", "200", "300", "0", "700"},
          {"1.1.1", "IPTU", "1000", "200", "300", "0", "700"}}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new report object per case, so no filter, total or line carries over from the case
        // before.
        ReceitaPorNivel a;
        a.p.cbmes = QStringLiteral("03 - Março");
        a.p.codemp = QString::fromLatin1(c.codemp);
        a.p.vGrupo = QString::fromLatin1(c.grupo);
        a.p.vCodigo = QString::fromLatin1(c.codigo);
        a.p.dtIni = QDate(2025, 3, 1);
        a.p.dtFim = QDate(2025, 3, 31);
        a.Abre(banco());
        EXPECT_EQ(a.totais.PREVISTO, dec(c.totais.previsto));
        EXPECT_EQ(a.totais.MES, dec(c.totais.mes));
        EXPECT_EQ(a.totais.ATUAL, dec(c.totais.atual));
        EXPECT_EQ(a.totais.DIF_MAIS, dec(c.totais.mais));
        EXPECT_EQ(a.totais.DIF_MENOS, dec(c.totais.menos));
        // Stops the case on a size mismatch, because the loop below indexes both vectors by the
        // same `i`.
        ASSERT_EQ(a.niveis.size(), c.niveis.size());
        for (std::size_t i = 0; i < c.niveis.size(); ++i) {
            const Esperado &e = c.niveis[i];
            const LinhaReceitaNivel &l = a.niveis[i];
            SCOPED_TRACE(e.nivel);
            EXPECT_EQ(l.NIVEL, QString::fromLatin1(e.nivel));
            EXPECT_EQ(l.NOME, QString::fromLatin1(e.nome));
            EXPECT_EQ(l.PREVISTO, dec(e.previsto));
            EXPECT_EQ(l.MES, dec(e.mes));
            EXPECT_EQ(l.ATUAL, dec(e.atual));
            EXPECT_EQ(l.DIF_MAIS, dec(e.mais));
            EXPECT_EQ(l.DIF_MENOS, dec(e.menos));
            // The amount still to collect keeps its sign: level 1.7 gives 2000 - 2500 = -500,
            // while DIF_MAIS shows the same gap as 500.
            EXPECT_EQ(l.ARRECADAR(), dec(e.previsto) - dec(e.atual));
        }
    }
}

TEST_F(AnexoReceita, VinculoDigitadoEntraLigadoELinhaDoVinculo)
{
    ReceitaPorNivel a;
    a.p.codemp = QStringLiteral("00");
    // The quotes would turn the condition into one that matches all rows if the value were joined
    // into the statement. Passed apart from the text, it is compared as a plain group name and
    // finds no record.
    a.p.vGrupo = QStringLiteral("0' OR '1'='1");
    a.p.dtIni = QDate(2025, 3, 1);
    a.p.dtFim = QDate(2025, 3, 31);
    EXPECT_FALSE(a.SqlNiveis().texto.contains(a.p.vGrupo));
    a.Abre(banco());
    EXPECT_TRUE(a.niveis.empty());
    // The printed line shows the value exactly as typed, and an empty code still leaves its label
    // and the blank after it.
    EXPECT_EQ(a.LinhaVinculo(), QStringLiteral("VINGRUPO = 0' OR '1'='1 VINCODIGO = "));
    a.p.vGrupo = QStringLiteral("  ");
    // A code without a group does not count as a link: with the group blank the line is empty
    // although the code is filled.
    a.p.vCodigo = QStringLiteral("100");
    EXPECT_EQ(a.LinhaVinculo(), QString());
}

} // namespace
