/*
 * Prints annexes into memory and checks the texts on their pages. The fixtures replace the static
 * preview hook with one that lays the report out and keeps its texts, so a test inserts rows, sets
 * parameters where it needs them, calls Imprime and looks for strings. The first fixture keeps the
 * texts of the last print in one flat list; the cash book fixture installs its own hook to keep
 * the pages apart. Its last test stops the print from inside the dialogs' event processing.
 */
#include "reports/RelAnexosExecucao.h"
#include "reports/RelCaixa.h"

#include "core/EsperaRelatorio.h"
#include "core/ScriptedDialogs.h"
#include "core/SinaisTermino.h"
#include "platform/report/FormatFloat.h"

#include "AnexoFixture.h"
#include "AnexosFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <utility>

using namespace orb::anexos;
using orb::Value;
using orb::anexos::test::D;

namespace {

// The annexes print through the frame; the preview keeps every page's texts.
class RelatoriosTest : public AnexoFixture {
protected:
    void SetUp() override
    {
        AnexoFixture::SetUp();
        // The hook is static and holds this fixture's pointer, so it may run only while the
        // fixture lives.
        TModuloAnexo::Visualizador = [this](orb::report::Report &r) {
            // The handler runs before the layout, so whatever it changes in the report is in the
            // stored texts.
            if (r.onPreviewFormCreate)
                r.onPreviewFormCreate();
            const orb::report::Document doc = orb::report::layoutReport(r);
            textos.clear();
            for (int i = 0; i < doc.pageCount(); ++i)
                textos << doc.pageTexts(i);
        };
    }
    // The hook runs inside Imprime, so textos is filled by the time it returns. A print that does
    // not reach the preview would return the texts of the one before.
    QStringList imprime(TModuloAnexo &a)
    {
        a.Imprime();
        return textos;
    }
    QStringList textos;

    // Entity 00 stands for all entities together: the header then reads Consolidado although
    // cboent still names the PREFEITURA. With 01 the name is printed without its number.
    static ParametrosAnexo fevereiro(const char *entidade = "00")
    {
        ParametrosAnexo p;
        p.cbmes = QStringLiteral("02 - Fevereiro");
        p.codemp = QString::fromLatin1(entidade);
        p.cboent = QStringLiteral("01 - PREFEITURA MUNICIPAL");
        p.dtIni = QDate(2025, 2, 1);
        p.dtFim = QDate(2025, 2, 28);
        return p;
    }
};

} // namespace

// The goals annex's title carries the fiscal year it is printed for.
TEST_F(RelatoriosTest, GoalsTitleCarriesTheFiscalYear)
{
    insere("TABEMPRESA", {{"EMPRESA", Value(1)}, {"NOME", Value("PREFEITURA")}});
    insere("TABPROGRAMA", {{"PROGRAMA", Value("0001")}, {"NOME", Value("GESTAO")}, {"OBJETIVO", Value("GERIR")}});
    insere("TABPROJATIV", {{"PROJATIV", Value("2001")}, {"NOME", Value("MANUTENCAO")}, {"UNIDADE", Value("UN")}});
    // The action is tied to its law by CODLEI, to its programme by CODPROG and to its name by
    // PROJATIV; the keys have to agree across these tables for the line to print.
    insere("PPA_CADASTRO", {{"CODLEI", Value(1)}});
    insere("PPA_PROGRAMA", {{"CODPROG", Value(1)}, {"PROGRAMA", Value("0001")}, {"CODLEI", Value(1)}});
    insere("PPA_ACOES", {{"CODACAO", Value(1)},
                         {"CODPROG", Value(1)},
                         {"CODLEI", Value(1)},
                         {"EMPRESA", Value(1)},
                         {"PROJATIV", Value("2001")},
                         {"META2", D("12.00")}});
    TAnexoXVI metas;
    const QStringList t = imprime(metas);
    EXPECT_TRUE(t.contains(QStringLiteral("DIRETRIZES ORÇAMENTÁRIAS PARA O EXERCÍCIO FINANCEIRO DE 2025")));
    EXPECT_FALSE(t.join(u' ').contains(QStringLiteral("2016")));
    // The two codes are printed as one text with nothing between them.
    EXPECT_TRUE(t.contains(QStringLiteral("00012001"))); // programme and action
    EXPECT_TRUE(t.contains(QStringLiteral("MANUTENCAO")));
}

// With no movement the summary prints its headings and a total of zeros.
TEST_F(RelatoriosTest, AssetSummaryWithoutMovementTotalsZero)
{
    TdmModelo29_D277 m;
    m.exercicio = 2025;
    const QStringList t = imprime(m);
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL")));
    // The count takes whole texts equal to 0,00, so an amount such as 10,00 would not be mistaken
    // for one.
    EXPECT_EQ(t.count(QStringLiteral("0,00")), 4);
    EXPECT_TRUE(t.contains(QStringLiteral("Período: 01/01/2025 até 31/12/2025")));
}

// The summary's header prints a CNPJ: the entity's own under its own name,
// else the client's, as every other annex.
TEST_F(RelatoriosTest, AssetSummaryPrintsTheCnpj)
{
    conn().execute(QStringLiteral("UPDATE CADCLI SET CGC = '12.345.678/0001-95' WHERE DB = 1"));
    conn().execute(QStringLiteral("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, MNOME, CGC) VALUES "
                                  "(-1, 1, 1, 'PREFEITURA', 'T', '98.765.432/0001-98')"));
    conn().execute(QStringLiteral("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, MNOME) VALUES "
                                  "(-2, 1, 2, 'CAMARA', 'F')"));
    // The three cases are all entities together, an entity with its own CGC, and entity 2, which
    // has none and MNOME F. The first and the last print the client's number.
    const struct {
        const char *codemp, *cnpj;
    } casos[] = {
        {"00", "CNPJ: 12.345.678/0001-95"}, {"01", "CNPJ: 98.765.432/0001-98"}, {"02", "CNPJ: 12.345.678/0001-95"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codemp);
        TdmModelo29_D277 m;
        m.exercicio = 2025;
        m.DefineParametros(fevereiro(c.codemp));
        EXPECT_TRUE(imprime(m).contains(QString::fromLatin1(c.cnpj)));
    }
}

// The unit's and the report's totals add the lines' amounts exactly.
TEST_F(RelatoriosTest, ExpenseExecutionTotals)
{
    insere("TABPODER", {{"PODER", Value("01")}, {"NOME", Value("EXECUTIVO")}});
    insere("TABORGAO", {{"PODER", Value("01")}, {"ORGAO", Value("02")}, {"NOME", Value("SECRETARIA")}});
    insere("TABUNIDADE", {{"CODLO", Value("02.01")}, {"NOME", Value("GABINETE")}});
    insere("TABUNIDADE", {{"CODLO", Value("02.02")}, {"NOME", Value("OBRAS")}});
    // Inserts a budget line that differs from the others in number, unit, expense category and
    // amount; the rest of its classification is shared, so the totals are split by unit alone.
    const auto ficha = [&](int n, const char *codlo, const char *catec, const char *dotac) {
        insere("DESDIS", {{"FICHA", Value(n)},
                          {"EMPRESA", Value(1)},
                          {"EXTRA", Value("N")},
                          {"PODER", Value("01")},
                          {"ORGAO", Value("02")},
                          {"CODLO", Value(codlo)},
                          {"FUNCAO", Value("04")},
                          {"SUBFUNCAO", Value("122")},
                          {"PROGRAMA", Value("0001")},
                          {"PROJATIV", Value("2001")},
                          {"CFPRO", Value("04.122.0001.2001")},
                          {"CATEC", Value(catec)},
                          {"FONINDUSO", Value("0")},
                          {"FONGRUPO", Value("100")},
                          {"DOTAC", D(dotac)}});
    };
    ficha(1, "02.01", "3.3.90.30", "1000.10");
    ficha(2, "02.01", "3.3.90.39", "2000.20");
    // Three cents in a second unit make the report's total differ from the first unit's: 1000.10 +
    // 2000.20 = 3000.30, and with 0.03 it is 3000.33. A sum that lost cents would show here.
    ficha(3, "02.02", "4.4.90.51", "0.03");
    TFAnexoVI a;
    a.DefineParametros(fevereiro());
    const QStringList t = imprime(a);
    // The class number is not the printed one: TFAnexoVI prints as ANEXO V with tag 0 and as
    // MODELO XXI with tag 1.
    EXPECT_TRUE(t.contains(QStringLiteral("ANEXO V")));
    EXPECT_TRUE(t.contains(QStringLiteral("Referência : Fevereiro de 2025")));
    EXPECT_TRUE(t.contains(QStringLiteral("Entidade: Consolidado")));
    EXPECT_TRUE(t.contains(QStringLiteral("3.000,30"))); // unit 02.01
    EXPECT_TRUE(t.contains(QStringLiteral("3.000,33"))); // the whole report
    EXPECT_EQ(t.count(QStringLiteral("TOTAL DA UNIDADE")), 2);

    ParametrosAnexo modelo = fevereiro("01");
    modelo.tag = 1;
    TFAnexoVI b;
    b.DefineParametros(modelo);
    const QStringList tm = imprime(b);
    EXPECT_TRUE(tm.contains(QStringLiteral("MODELO XXI")));
    EXPECT_TRUE(tm.contains(QStringLiteral("Entidade: PREFEITURA MUNICIPAL")));
}

// Model XXXV shows its six figures; A = 0 gives a computed share of 0,00.
TEST_F(RelatoriosTest, SupplementationLimitFigures)
{
    TAnexoXXXV a;
    ParametrosAnexo p = fevereiro();
    p.tag = 1;
    a.DefineParametros(p);
    const QStringList t = imprime(a);
    EXPECT_TRUE(t.contains(QStringLiteral("% Apurado (D/A)")));
    // No budget line is inserted, so the divisor A is zero; the share must still print as a figure
    // like the other five.
    EXPECT_EQ(t.count(QStringLiteral("0,00")), 6);
}

// Two blank forms: headings and signatures only.
TEST_F(RelatoriosTest, BlankForms)
{
    TanexoXIX xix;
    xix.DefineParametros(fevereiro("01"));
    const QStringList t = imprime(xix);
    EXPECT_TRUE(t.contains(QStringLiteral("ANEXO XVIII")));
    EXPECT_TRUE(t.contains(QStringLiteral("REFERÊNCIA DO ACORDO")));
    TanexoXXI xxi;
    xxi.DefineParametros(fevereiro());
    // The heading is one label with a line break inside it, so the two words cannot be looked for
    // as separate texts.
    EXPECT_TRUE(imprime(xxi).contains(QStringLiteral("MONTANTE\nA PAGAR")));
}

namespace {

// A month of many cash entries with a known answer: line k (1..N) brings
// k cents into the cash account, so its running balance is the opening
// 1.000,00 plus k(k+1)/2 cents.
class LivroCaixaGrande : public RelatoriosTest {
protected:
    static constexpr int N = 1200;
    void SetUp() override
    {
        RelatoriosTest::SetUp();
        insere(
            "DESCON",
            {{"CONTA", Value("000001")}, {"EMPRESA", Value(1)}, {"BANCO", Value("000")}, {"BALCO", Value("311101")}});
        // The January entry falls before the printed month, so it shows up as the opening balance
        // and not as a line.
        lanc(QDate(2025, 1, 15), orb::Decimal(100000, 2), 0);
        // The entries are spread in order over the 28 days of February. With N = 1200, k = 43
        // gives 42 * 28 / 1200 = 0 and day 1, k = 44 gives day 2, and k = 1200 gives day 28. Dates
        // therefore never go back as k grows.
        for (int k = 1; k <= N; ++k)
            lanc(QDate(2025, 2, 1 + (k - 1) * 28 / N), orb::Decimal(k, 2), k);
        // This replaces the hook of the base fixture, so textos stays empty here and imprime()
        // would return nothing; the tests read paginas instead.
        TModuloAnexo::Visualizador = [this](orb::report::Report &r) {
            if (r.onPreviewFormCreate)
                r.onPreviewFormCreate();
            const orb::report::Document doc = orb::report::layoutReport(r);
            paginas.clear();
            for (int i = 0; i < doc.pageCount(); ++i)
                paginas.push_back(doc.pageTexts(i));
        };
    }
    // An ordem of zero is stored as a null ORDCRE. The February entries carry k there, which tells
    // entries of the same day apart.
    void lanc(const QDate &d, const orb::Decimal &entra, int ordem)
    {
        insere("ORDCAI", {{"CONTA", Value("000001")},
                          {"EMPRESA", Value(1)},
                          {"DTLAN", Value(d)},
                          {"ORDCRE", ordem ? Value(ordem) : Value()},
                          {"NOME", Value("RECEITA")},
                          {"CREDI", Value(entra)}});
    }
    // The value is in cents: k = 2 gives 100000 + 3, or 1.000,03, and k = 1200 gives 100000 +
    // 720600, or 8.206,00. The product is taken in 64 bits, so a larger N does not overflow an
    // int.
    static orb::Decimal saldo(int k) { return orb::Decimal(100000 + std::int64_t(k) * (k + 1) / 2, 2); }
    static QString texto(const orb::Decimal &d) { return orb::formatFloat(u"#,0.00;-#,0.00", d); }
    std::vector<QStringList> paginas;
};

} // namespace

// Every line numbered in order with its running balance; every page after
// the first starts from the balance of the page before's last line; the
// last line reads one label.
TEST_F(LivroCaixaGrande, LineNumbersRunningBalanceAndCarriedBalance)
{
    TAnexoVII a;
    a.DefineParametros(fevereiro());
    a.Imprime();
    ASSERT_EQ(a.livro.movimento.recordCount(), N);
    int k = 0;
    for (a.livro.movimento.first(); !a.livro.movimento.eof(); a.livro.movimento.next()) {
        ++k;
        ASSERT_EQ(a.livro.movimento.value(QStringLiteral("REG")).toInt(), k);
        ASSERT_EQ(a.livro.movimento.value(QStringLiteral("SALDO")).toDecimal(), saldo(k)) << k;
    }
    EXPECT_EQ(a.livro.saldoAnterior, saldo(0));
    EXPECT_EQ(a.livro.saldoAtual, saldo(N));

    // More than two pages are needed so that at least one page both receives a balance and is
    // followed by another.
    ASSERT_GT(paginas.size(), 2u);
    // Line numbers are printed with five digits. Amounts have a comma, so the first text on a page
    // that matches is the number of its first line.
    const QRegularExpression numero(QStringLiteral("^\\d{5}$"));
    for (std::size_t p = 0; p < paginas.size(); ++p) {
        const QStringList &t = paginas[p];
        const auto primeiraLinha =
            std::find_if(t.begin(), t.end(), [&](const QString &s) { return numero.match(s).hasMatch(); });
        ASSERT_NE(primeiraLinha, t.end()) << p;
        const int linha = primeiraLinha->toInt();
        const char *rotulo = p == 0 ? "Saldo Anterior" : "Saldo Transportado";
        // The balance is read as the text that follows its label in the page's list, which ties
        // the test to the order of the labels.
        const qsizetype i = t.indexOf(QString::fromLatin1(rotulo));
        ASSERT_GE(i, 0) << p;
        EXPECT_EQ(t.value(i + 1), texto(saldo(linha - 1))) << "page " << p + 1;
        EXPECT_EQ(t.indexOf(QString::fromLatin1(p == 0 ? "Saldo Transportado" : "Saldo Anterior")), -1) << p;
    }
    const QStringList &ultima = paginas.back();
    const qsizetype f = ultima.indexOf(QStringLiteral("Saldo Final"));
    ASSERT_GE(f, 0);
    EXPECT_EQ(ultima.value(f + 1), texto(saldo(N)));
    for (const QStringList &t : paginas)
        EXPECT_FALSE(t.join(u'|').contains(QStringLiteral("Saldo Atual"))) << "two labels side by side";
}

namespace {

// The user's Cancelar or a termination signal, done while the window is
// given its events.
class DialogosQueParam : public ScriptedDialogs {
public:
    std::function<void()> aoProcessar;
    void processEvents() override
    {
        ScriptedDialogs::processEvents();
        // The action is taken out of the member before it is called, so it runs once even if it
        // leads back into processEvents.
        if (aoProcessar)
            std::exchange(aoProcessar, {})();
    }
};

} // namespace

// The wait window shows at once with its progress; Cancelar and a
// termination signal each stop the print at the next row: no preview, no
// PDF, nothing published; the signal is told apart.
TEST_F(LivroCaixaGrande, CancelOrTerminationStopsThePrint)
{
    struct Caso {
        const char *nome;
        bool sinal;
    } casos[] = {{"Cancelar", false}, {"sinal de término", true}};
    for (const Caso &c : casos) {
        DialogosQueParam dialogos;
        ScopedDialogs escopo(dialogos);
        paginas.clear();
        TAnexoVII a;
        a.DefineParametros(fevereiro());
        // A file left by an earlier print would make the check for its absence fail.
        QFile::remove(a.NomeArquivoPDF());
        // The wait is created here so that the action can cancel it and its state can be read
        // after the print. It is declared after the scoped dialogs and so is destroyed before they
        // are removed.
        EsperaRelatorio espera(0, 0);
        // The signal case does not touch espera: it goes through the global call, and the wait has
        // to notice it by itself.
        dialogos.aoProcessar = [&] {
            if (c.sinal)
                ParaTrabalhosEmAndamento();
            else
                espera.Cancela();
        };
        a.Imprime();
        EXPECT_TRUE(paginas.empty()) << c.nome;
        EXPECT_TRUE(a.ArquivoPDF().isEmpty()) << c.nome;
        EXPECT_FALSE(QFile::exists(a.NomeArquivoPDF())) << c.nome;
        EXPECT_TRUE(espera.Cancelado()) << c.nome;
        // Both cases leave the wait cancelled; Encerrando is what separates a termination from the
        // user's choice.
        EXPECT_EQ(espera.Encerrando(), c.sinal) << c.nome;
        ASSERT_FALSE(dialogos.waits().empty()) << c.nome;
        EXPECT_EQ(dialogos.waits().front()->message.left(10), QStringLiteral("Preparando")) << c.nome;
        EXPECT_TRUE(dialogos.messages().empty()) << c.nome; // no question of publishing
    }
    // Without a stop the same print runs to its preview and its file.
    TAnexoVII a;
    // This print comes after the signal case, so it also checks that a stop request does not carry
    // over to later prints.
    a.DefineParametros(fevereiro());
    a.Imprime();
    EXPECT_FALSE(paginas.empty());
    EXPECT_TRUE(QFile::exists(a.ArquivoPDF()));
}
