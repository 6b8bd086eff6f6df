/*
 * Checks the additional-credit annex against a small hand-made set of books for 2025. SetUp stores
 * one law, two entities with their revenue and expense records, four decrees and their changes;
 * anexo() then opens a CreditosAdicionais over them for one entity code and a period ending on 31
 * March. One test compares the listed decrees with their amounts by source, another the summary
 * texts, and the third the law check, which needs no opened annex.
 */
#include "AnexosDadosFixture.h"

#include "core/ScriptedDialogs.h"
#include "reports/CreditosAdicionais.h"

using namespace orb::anexos::dados::test;
using orb::Value;

namespace {

class AnexoCreditos : public BaseAnexos {
protected:
    void SetUp() override
    {
        // PERCE is applied to the forecast revenue in the summary: 10% of 150000 gives 15.000,00
        // for both entities, and 10% of 100000 gives 10.000,00 for entity 1.
        insere("PARAMORC", {{"LEI", "123"}, {"DTLEI", QDate(2024, 12, 20)}, {"PERCE", dinheiro("10")}});
        insere("RECDIS", {{"FICHA", 1}, {"EMPRESA", 1}, {"TOTOR", dinheiro("100000")}});
        insere("RECDIS", {{"FICHA", 2}, {"EMPRESA", 2}, {"TOTOR", dinheiro("50000")}});
        insere("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}, {"DOTAC", dinheiro("80000")}, {"CREDITO", "OR"}});
        insere("DESDIS", {{"FICHA", 20}, {"EMPRESA", 2}, {"DOTAC", dinheiro("20000")}, {"CREDITO", "OR"}});
        decreto(1, 11, QDate(2025, 2, 10));
        decreto(2, 12, QDate(2025, 3, 5));
        decreto(3, 13, QDate(2025, 3, 20)); // entity 2's changes only
        decreto(4, 14, QDate(2025, 4, 2));  // after the period
        // The IE kind picks the column: 3 and 5 go to SUPERAVIT, 2 to EXCESSOARR, 1 to ANULACAO
        // and 4 to OPERACAO. Decree 11 thus gets 1000 + 500 = 1500.
        alteracao(10, 1, QDate(2025, 2, 10), "1000", 3, "N");
        alteracao(10, 1, QDate(2025, 2, 10), "500", 5, nullptr); // kinds 3 and 5: surplus
        alteracao(10, 2, QDate(2025, 3, 5), "2000", 2, "S");     // the exception
        // If this were summed, ANULACAO of decree 12 would read 100 instead of 400.
        alteracao(10, 2, QDate(2025, 3, 5), "-300", 1, "N");     // a negative cancellation: nowhere
        alteracao(10, 2, QDate(2025, 3, 5), "400", 1, "N");
        alteracao(20, 3, QDate(2025, 3, 20), "800", 4, "N");
        alteracao(10, 4, QDate(2025, 4, 2), "9999", 2, "N");
    }
    void decreto(int chave, int numero, const QDate &data)
    {
        // The law's date is a midnight timestamp here but a plain date in PARAMORC, so the same
        // day occurs in both forms.
        insere("CADDECRETO", {{"DECRETO", chave},
                              {"DECRETONUM", numero},
                              {"LEI", "123"},
                              {"DTLEI", QDateTime(QDate(2024, 12, 20), QTime(0, 0))},
                              {"DTLAN", data}});
    }
    void alteracao(int ficha, int decreto, const QDate &data, const char *valor, int ie, const char *excecao)
    {
        insere("DESALD", {{"FICHA", ficha},
                          {"DECRETO", decreto},
                          {"DTLAN", data},
                          {"VALOR", dinheiro(valor)},
                          {"IE", ie},
                          {"EXCECAO", excecao ? Value(QString::fromLatin1(excecao)) : Value()}});
    }
    CreditosAdicionais anexo(const char *codemp)
    {
        CreditosAdicionais a;
        // The entity, the period and the year have to be in place before Abre reads the books.
        a.p.codemp = QString::fromLatin1(codemp);
        a.p.cbmes = QStringLiteral("03 - Março");
        a.p.dtFim = QDate(2025, 3, 31);
        a.exercicio = 2025;
        a.Abre(banco());
        return a;
    }
    // Declared before the scope that refers to it, so that it is destroyed after that scope.
    ScriptedDialogs dialogos;
    ScopedDialogs escopo{dialogos};
};

TEST_F(AnexoCreditos, DecretosDoPeriodoComSuasFontes)
{
    struct Linha {
        int decreto;
        const char *superavit, *excesso, *anulacao, *operacao, *valor; // null: empty
    };
    struct Caso {
        const char *codemp;
        std::vector<Linha> linhas;
        const char *total;
    };
    const Caso casos[] = {
        {"00",
         {{11, "1500", nullptr, nullptr, nullptr, "1500"},
          {12, nullptr, "2000", "400", nullptr, "2400"},
          {13, nullptr, nullptr, nullptr, "800", "800"}},
         "4700"},
        // A decree with no change of the entity is listed with empty amounts.
        {"01",
         {{11, "1500", nullptr, nullptr, nullptr, "1500"},
          {12, nullptr, "2000", "400", nullptr, "2400"},
          {13, nullptr, nullptr, nullptr, nullptr, "0"}},
         "3900"},
    };
    // Keeps empty and zero apart: a null expectation demands no value at all, so an amount of 0
    // fails it.
    const auto igual = [](const std::optional<orb::Decimal> &v, const char *e) {
        return e ? v.has_value() && *v == dec(e) : !v.has_value();
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codemp);
        const CreditosAdicionais a = anexo(c.codemp);
        // Ends the test on a wrong count, since the loop indexes both lists. Decree 14, dated
        // after the period, would show up here as an extra line.
        ASSERT_EQ(a.decretos.size(), c.linhas.size());
        for (std::size_t i = 0; i < c.linhas.size(); ++i) {
            const LinhaDecreto &l = a.decretos[i];
            const Linha &e = c.linhas[i];
            SCOPED_TRACE(e.decreto);
            EXPECT_EQ(l.DECRETO, e.decreto);
            EXPECT_EQ(l.LEI, QStringLiteral("123"));
            EXPECT_TRUE(igual(l.SUPERAVIT, e.superavit));
            EXPECT_TRUE(igual(l.EXCESSOARR, e.excesso));
            EXPECT_TRUE(igual(l.ANULACAO, e.anulacao));
            EXPECT_TRUE(igual(l.OPERACAO, e.operacao));
            // VALOR() adds the sources and takes empty ones as zero: 2000 + 400 for decree 12, and
            // 0 for decree 13 seen from entity 1.
            EXPECT_EQ(l.VALOR(), dec(e.valor));
        }
        EXPECT_EQ(a.TotalValor(), dec(c.total));
    }
}

TEST_F(AnexoCreditos, ResumoDivideSemprePelasDotacoesDaMesmaEntidade)
{
    // Consolidated: 100000 of appropriations. Entity 1: its own 80000 in
    // every line (3900 / 80000 = 4,875 %, not 3,9 % of all entities).
    struct Caso {
        const char *codemp;
        const char *total, *excecoes, *considerado;
        const char *receita, *suplementacao;
    };
    // The considered amount is the total less the exceptions: 4700 - 2000 = 2700, and for entity 1
    // 3900 - 2000 = 1900, which is 2,375 % of 80000.
    const Caso casos[] = {
        {"00", "TOTAL: 4.700,00  ( 4,7% )", "EXC: 2.000,00  ( 2% )", "CONS: 2.700,00  ( 2,7% )",
         "RECEITA PREVISTA:  R$150.000,00", "10%   ( 15.000,00 )"},
        {"01", "TOTAL: 3.900,00  ( 4,875% )", "EXC: 2.000,00  ( 2,5% )", "CONS: 1.900,00  ( 2,375% )",
         "RECEITA PREVISTA:  R$100.000,00", "10%   ( 10.000,00 )"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codemp);
        const CreditosAdicionais a = anexo(c.codemp);
        EXPECT_EQ(a.total.texto(QStringLiteral("TOTAL: ")), QString::fromLatin1(c.total));
        EXPECT_EQ(a.excecoes.texto(QStringLiteral("EXC: ")), QString::fromLatin1(c.excecoes));
        EXPECT_EQ(a.considerado.texto(QStringLiteral("CONS: ")), QString::fromLatin1(c.considerado));
        EXPECT_EQ(a.TextoReceitaPrevista(), QString::fromLatin1(c.receita));
        EXPECT_EQ(a.TextoSuplementacao(), QString::fromLatin1(c.suplementacao));
        EXPECT_EQ(a.lei, QStringLiteral("123"));
        EXPECT_EQ(a.dtLei, QDate(2024, 12, 20));
    }
    // Nothing at all: "0,00" for a missing sum and percentage.
    EXPECT_EQ(LinhaResumo().texto(QStringLiteral("X: ")), QStringLiteral("X: 0,00  ( 0,00% )"));
}

TEST_F(AnexoCreditos, SemLeiValidaNadaSeImprime)
{
    // The stored law 123 passes without a message, which gives the failing values below something
    // to differ from.
    CreditosAdicionais a;
    EXPECT_TRUE(a.VerificaLei(banco()));
    EXPECT_TRUE(dialogos.messages().empty());
    for (const char *lei : {"ABC", "-1", ""}) {
        SCOPED_TRACE(lei);
        banco().execute(QStringLiteral("UPDATE PARAMORC SET LEI = :L"),
                        {{QStringLiteral("L"), Value(QString::fromLatin1(lei))}});
        EXPECT_FALSE(a.VerificaLei(banco()));
        EXPECT_TRUE(dialogos.last().text.startsWith(
            QStringLiteral("Lei não cadastrada ou inválido.\n\rPara corrigir acesse:")));
    }
    // A missing row fails like a bad number. Only the result is checked, because last() could
    // still return a message from the loop above.
    banco().execute(QStringLiteral("DELETE FROM PARAMORC"));
    EXPECT_FALSE(a.VerificaLei(banco()));
}

} // namespace
