// The funding-source consistency report: its repairs of extra-budget fichas
// (each written whole or not at all), one listing of each kind with the
// guidance of a divergence, the state and year gates, and each named check
// of the report in its order.

#include "RelatoriosFixture.h"

#include "validation/VerificacoesFontes.h"

#include <functional>
#include <optional>

using orb::Value;
using namespace orb::validation::test;

namespace {

using Partes = Colunas;

// A ficha whose parts are all given; a case changes the ones it shows.
Partes completa(Partes mudancas)
{
    // The defaults are the same for extra-budget rows and for fichas, so a pair built here agrees
    // in every part until a case changes one side. That keeps a case from setting off checks it is
    // not about.
    Partes p = {{"DB", Value(1)},
                {"EMPRESA", Value(1)},
                {"FONINDUSO", Value("1")},
                {"FONGRUPO", Value("15")},
                {"FONCODIGO", Value("01")},
                {"FONRO", Value("1")},
                {"FONTE_STN", Value("1.500")},
                {"VINGRUPO", Value("100")},
                {"VINCODIGO", Value("000")},
                {"BALCO", Value("21881")}};
    // Changes are applied in order, so the last value given for a column wins. A name found among
    // the parts replaces its value, and an unknown one is added: with FONGRUPO null and EXTRA 50,
    // the group is overwritten and EXTRA goes to the end.
    for (const auto &[nome, valor] : mudancas) {
        bool trocou = false;
        // Bound by reference so that the assignment reaches p itself. Names are compared by
        // content, since two equal literals need not share an address.
        for (auto &[n, v] : p)
            if (qstrcmp(n, nome) == 0) {
                v = valor;
                trocou = true;
            }
        // Added after the inner loop has ended, because growing the vector while walking it would
        // invalidate its iterators.
        if (!trocou)
            p.push_back({nome, valor});
    }
    return p;
}

// Builds extra-budget rows, fichas and bank accounts from complete defaults. A test states just
// the part that is wrong or missing, and ties a ficha to its extra-budget row through FICHA_EXTRA.
class RelatorioFontes : public BaseRelatorio {
protected:
    void extra(int numero, Partes mudancas = {})
    {
        // Pushed last so that the number asked for is the one that stays in completa().
        mudancas.push_back({"EXTRA", Value(numero)});
        linha(nuve(), "EXTRA", completa(mudancas));
    }
    // Budget fichas below 9000, extra-budget ones from 9000, unless the case says otherwise.
    void ficha(const char *tabela, int numero, const Partes &mudancas)
    {
        // The EXTRA flag is derived from the number before the case's changes are appended, so a
        // case can overrule it. For receita(8000, ...) with EXTRA S, the list holds N and then S,
        // and completa() keeps S.
        Partes p = {{"FICHA", Value(numero)}, {"EXTRA", Value(numero >= 9000 ? "S" : "N")}};
        p.insert(p.end(), mudancas.begin(), mudancas.end());
        linha(nuve(), tabela, completa(p));
    }
    void receita(int numero, const Partes &mudancas = {}) { ficha("RECDIS", numero, mudancas); }
    void despesa(int numero, const Partes &mudancas = {}) { ficha("DESDIS", numero, mudancas); }
    // Writes the client's HABIL_FONRO switch. With S the detail sources are synchronised outside
    // RO as well; with N, or with no row at all, they are not.
    void configuracao(const char *habil)
    {
        linha(nuve(), "CONFIG_NUVE",
              {{"DB", Value(1)},
               {"MODULO", Value("DAZARU")},
               {"PARAMETRO", Value("HABIL_FONRO")},
               {"VALOR", Value(habil)}});
    }
    // The code tables that the guidance looks the parts up in.
    void tabelasDeCodigos()
    {
        // These are the default codes of completa(). The differing codes that the divergence cases
        // use, such as VINGRUPO 200 or FONGRUPO 16, have no row here.
        linha(nuve(), "VINGRUPO", {{"DB", Value(1)}, {"VINGRUPO", Value("100")}});
        linha(nuve(), "VINCODIGO", {{"DB", Value(1)}, {"VINGRUPO", Value("100")}, {"VINCODIGO", Value("000")}});
        linha(nuve(), "FONINDUSO", {{"DB", Value(1)}, {"FONINDUSO", Value("1")}});
        linha(nuve(), "FONGRUPO", {{"DB", Value(1)}, {"FONGRUPO", Value("15")}});
        linha(nuve(), "FONCODIGO", {{"DB", Value(1)}, {"FONCODIGO", Value("01")}});
        linha(nuve(), "FONTE_STN", {{"DB", Value(1)}, {"FONTE_STN", Value("1.500")}});
        linha(nuve(), "FONRO", {{"DB", Value(1)}, {"FONRO", Value(1)}});
    }
    // Reads one column back as text to see what a repair wrote. A null part and an empty one both
    // satisfy the tests that expect nothing, so this cannot tell them apart. The first arg() call
    // fills the three names and the second the number left over.
    QString de(const char *tabela, const char *coluna, const char *chave, int numero)
    {
        return valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                         .arg(QString::fromLatin1(coluna), QString::fromLatin1(tabela), QString::fromLatin1(chave))
                         .arg(numero))
            .toString();
    }
    // A bank account with one detail of it.
    void conta(int chave, const char *numero, Partes detalhe, int db = 1)
    {
        // The account and its detail share chave and the account number. The linking columns are
        // put before the case's own, so detalhe should hold just the remaining ones. The key does
        // not include db, so two clients need different keys.
        linha(nuve(), "DESCON",
              {{"PK_DESCON", Value(chave)}, {"DB", Value(db)}, {"CONTA", Value(numero)}, {"EMPRESA", Value(1)}});
        detalhe.insert(
            detalhe.begin(),
            {{"DB", Value(db)}, {"FK_DESCON", Value(chave)}, {"CONTA", Value(numero)}, {"CONTAD", Value(1)}});
        linha(nuve(), "DESCON_DETALHE", detalhe);
    }
};

// One run has to repair first and list afterwards. The rows numbered 50 to 72 start out
// incomplete, yet none of them may appear in the lists, since by then their parts agree with the
// ficha's.
TEST_F(RelatorioFontes, RepairsThenOneListingOfEachKind)
{
    cliente("SP", "2025", "C");
    // SP synchronises detail sources just when this switch is S; without it, rows 70 to 72 would
    // stay as sown.
    configuracao("S");
    tabelasDeCodigos();
    // Repairs: group from the revenue ficha; code from the expense ficha
    // (with no revenue ficha to repair from); detail source both ways.
    extra(50, {{"FONGRUPO", Value()}});
    // The ficha has the default group 15, which EXTRA 50 must receive.
    receita(9050, {{"FICHA_EXTRA", Value(50)}});
    extra(60, {{"FONCODIGO", Value("")}});
    // Code 02 differs from the default 01, so finding it in EXTRA 60 afterwards proves that it was
    // copied from this ficha.
    despesa(9060, {{"FICHA_EXTRA", Value(60)}, {"FONCODIGO", Value("02")}});
    extra(70, {{"FONRO", Value()}});
    // The detail source goes to whichever side lacks it: 3 from this ficha to EXTRA 70, but 4 from
    // EXTRA 71 to ficha 9071 just below.
    receita(9070, {{"FICHA_EXTRA", Value(70)}, {"FONRO", Value("3")}});
    extra(71, {{"FONRO", Value("4")}});
    receita(9071, {{"FICHA_EXTRA", Value(71)}, {"FONRO", Value()}});
    extra(72, {{"FONRO", Value()}});
    despesa(9072, {{"FICHA_EXTRA", Value(72)}, {"FONRO", Value("5")}});
    // Listings.
    receita(101, {{"FONINDUSO", Value()}});
    receita(8000, {{"FONINDUSO", Value()}, {"EXTRA", Value("S")}}); // extra-budget below 9000: not covered
    // A part made of spaces counts as empty, the same as a null or an empty string.
    receita(102, {{"FONGRUPO", Value("  ")}});
    receita(103, {{"FONCODIGO", Value()}});
    receita(104, {{"VINGRUPO", Value(" ")}});
    receita(105, {{"VINCODIGO", Value()}});
    receita(106, {{"VINGRUPO", Value("001")}, {"VINCODIGO", Value("001")}});
    // 200 here against the default 100 of ficha 9080. Both sides are filled in, so the guidance
    // quotes the two values.
    extra(80, {{"VINGRUPO", Value("200")}});
    receita(9080, {{"FICHA_EXTRA", Value(80)}});
    despesa(201, {{"FONINDUSO", Value()}});
    despesa(202, {{"FONGRUPO", Value()}});
    despesa(203, {{"FONCODIGO", Value("")}});
    despesa(204, {{"VINGRUPO", Value()}});
    despesa(205, {{"VINCODIGO", Value("")}});
    // The trailing space must not hide the match with 001.
    despesa(206, {{"VINGRUPO", Value("001")}, {"VINCODIGO", Value("001 ")}});
    // Empty against 100 on ficha 9090. One side is missing, so the guidance asks for the part to
    // be filled in on the extra-budget row and quotes no values.
    extra(90, {{"VINGRUPO", Value("")}});
    despesa(9090, {{"FICHA_EXTRA", Value(90)}});
    extra(95, {{"FONTE_STN", Value()}});
    // Lacks the STN source just as 95 does, but its BALCO begins with 3211, which exempts it from
    // the listing.
    extra(96, {{"FONTE_STN", Value()}, {"BALCO", Value("32110101")}});
    // A budget ficha, numbered below 9000, and still expected under the heading that speaks of
    // extra-budget revenue fichas: the STN listing does not depend on the number.
    receita(107, {{"FONTE_STN", Value("")}});
    despesa(9095, {{"FONTE_STN", Value()}});
    linha(nuve(), "DESCON",
          {{"PK_DESCON", Value(1)}, {"DB", Value(1)}, {"CONTA", Value("12345")}, {"EMPRESA", Value(1)}});
    // Leaves FONTE_STN out, which brings the account into the STN listing, while ISF F keeps it
    // out of the surplus check.
    linha(nuve(), "DESCON_DETALHE",
          {{"DB", Value(1)},
           {"FK_DESCON", Value(1)},
           {"CONTA", Value("12345")},
           {"CONTAD", Value(1)},
           {"ISF", Value("F")}});
    linha(nuve(), "DESCON",
          {{"PK_DESCON", Value(2)}, {"DB", Value(1)}, {"CONTA", Value("555")}, {"EMPRESA", Value(1)}});
    // The reverse of the account above: its STN source is given, and ISF P is what the surplus
    // check refuses.
    linha(nuve(), "DESCON_DETALHE",
          {{"DB", Value(1)},
           {"FK_DESCON", Value(2)},
           {"CONTA", Value("555")},
           {"CONTAD", Value(1)},
           {"CONTADNUM", Value("9")},
           {"ISF", Value("P")},
           {"BALCO_NUVE", Value("311401")},
           {"BALCO_ORB", Value("111")},
           {"FONTE_STN", Value("1.500")}});
    // The chart account says F, so the finding for 555 rests on the detail's own P. The case for
    // SuperavitFinanceiroP further down covers the opposite, F on the detail and P in the chart.
    linha(nuve(), "CONPLA_ORB", {{"DB", Value(1)}, {"BALCO", Value("111")}, {"IDENTIFICADOR_SUP_FINAN", Value("F")}});

    auto v = cria();
    const QStringList lista = v->VERIFICACOES_DESCON_DETALHE();
    // A divergence and its guidance form a single list entry, with line ends inside it, and not
    // two entries.
    const QString crlf = QStringLiteral("\r\n");
    const auto f = [](int n) { return QStringLiteral("Ficha n.º %1 --- Entidade: 1").arg(n); };
    // Follows the report's order: the revenue fichas, the same listings for the expense fichas,
    // the STN sources, and the surplus check last. Ficha 8000 must not appear even though its
    // FONINDUSO is null.
    const QStringList esperado = {
        QStringLiteral("As seguintes fichas de receita estão com a fonte iduso vazio !!!"),
        f(101),
        QStringLiteral("As seguintes fichas de receita estão com a fonte grupo vazio !!!"),
        f(102),
        QStringLiteral("As seguintes fichas de receita estão com a fonte código vazio !!!"),
        f(103),
        QStringLiteral("As seguintes fichas de receita estão com a vínculo grupo vazio !!!"),
        f(104),
        QStringLiteral("As seguintes fichas de receita estão com a vínculo código vazio !!!"),
        f(105),
        QStringLiteral("As seguintes fichas de receita estão com a vínculo 001 001. Este vínculo é inválido para o "
                       "AUDESP !!!"),
        f(106),
        QStringLiteral(
            "Existe(m) divergência(s) entre vínculo ou fonte de recurso para as seguintes fichas de receita !!!"),
        QStringLiteral("Ficha Rec. n.º 9080 --- Ficha Extra: 80 --- Entidade: 1  ") + crlf
            + QStringLiteral(
                "Solução Ficha Rec. n° 9080 - Verrifique, os dados do VINGRUPO da Ficha e da Ficha Extra, os "
                "mesmo estão em desacordo. VINGRUPO Ficha: 100, Ficha Extra: 200")
            + crlf,
        QStringLiteral("As seguintes fichas de despesa estão com a fonte iduso vazio !!!"),
        f(201),
        QStringLiteral("As seguintes fichas de despesa estão com a fonte grupo vazio !!!"),
        f(202),
        QStringLiteral("As seguintes fichas de despesa estão com a fonte código vazio !!!"),
        f(203),
        QStringLiteral("As seguintes fichas de despesa estão com a vínculo grupo vazio !!!"),
        f(204),
        QStringLiteral("As seguintes fichas de despesa estão com a vínculo código vazio !!!"),
        f(205),
        QStringLiteral("As seguintes fichas de despesa estão com a vínculo 001 001. Este vínculo é inválido para o "
                       "AUDESP !!!"),
        f(206),
        QStringLiteral(
            "Existe(m) divergência(s) entre vínculo ou fonte de recurso para as seguintes fichas de despesa !!!"),
        QStringLiteral("Ficha Desp. n.º 9090 --- Ficha Extra: 90 --- Entidade: 1  ") + crlf
            + QStringLiteral("Solução Ficha Desp. n° 9090 - Informe o VINGRUPO nos dados da Ficha Extra, em: menu "
                             "Despesa -> 5 - Fichas de Despesa -> 3 - Ficha Extra - Manutenção")
            + crlf,
        QStringLiteral("As seguintes Fichas Extras estão com a Fonte STN vazia!!! "),
        QStringLiteral("Extra n.º 95 --- Entidade: 1"),
        QStringLiteral("As seguintes Fichas Extras de Receitas estão com a Fonte STN vazia!!! "),
        f(107),
        QStringLiteral("As seguintes Fichas Extras de Despesas estão com a Fonte STN vazia!!! "),
        f(9095),
        QStringLiteral("Detalhamentos de Dazaru Bancárias estão com a Fonte STN vazia!!! "),
        QStringLiteral(
            "Solução: Informe a Fonte STN para o Detalhamento da Conta através do cadastro de Conta Bancária."),
        QStringLiteral("Conta n.º 12345 --- Entidade: 1"),
        QStringLiteral("ERRO: Existe Detalhamento de Aplicação Financeira (Conta Bancária) ou sua Conta Contábil com "
                       "\"Identificador Superávit Financeiro\" igual a \"P\" "),
        QStringLiteral("A partir de 2023 não é mais permitido!"),
        QStringLiteral("Conta Bancária n.º 555 --- Detalhamento Número: 9"),
    };
    EXPECT_EQ(lista, esperado);
    for (qsizetype i = 0; i < std::min(lista.size(), esperado.size()); ++i)
        EXPECT_EQ(lista[i], esperado[i]) << i;

    // Reads the repaired rows through the test's own connection, so a value that the report
    // changed but did not commit would not count.
    EXPECT_EQ(de("EXTRA", "FONGRUPO", "EXTRA", 50), QStringLiteral("15"));
    EXPECT_EQ(de("EXTRA", "FONCODIGO", "EXTRA", 60), QStringLiteral("02"));
    EXPECT_EQ(de("EXTRA", "FONRO", "EXTRA", 70), QStringLiteral("3"));
    EXPECT_EQ(de("RECDIS", "FONRO", "FICHA", 9071), QStringLiteral("4"));
    EXPECT_EQ(de("EXTRA", "FONRO", "EXTRA", 72), QStringLiteral("5"));
    EXPECT_FALSE(v->Conexao.isConnected());

    // The year and state gates of the last two checks.
    struct Gate {
        // stn and superavit say whether each check should give lines. The table puts the start of
        // the STN check at 2019 and that of the surplus check at 2023, and shows that MG and MT
        // are spared the surplus check after that year.
        const char *uf, *ano;
        bool stn, superavit;
    } gates[] = {{"SP", "2018", false, false}, {"SP", "2019", true, false}, {"SP", "2022", true, false},
                 {"BA", "2023", true, true},   {"MG", "2024", true, false}, {"MT", "2025", true, false}};
    for (const Gate &g : gates) {
        // State and year are changed on the existing object while the rows stay the same, so a
        // line that comes or goes does so because of the gate alone.
        v->UF = QString::fromLatin1(g.uf);
        v->Mexer = QString::fromLatin1(g.ano);
        const QStringList l = v->VERIFICACOES_DESCON_DETALHE();
        // One line that just its own check can give stands for the whole check, which avoids
        // spelling out a full list for every state.
        EXPECT_EQ(l.contains(QStringLiteral("Extra n.º 95 --- Entidade: 1")), g.stn) << g.uf << g.ano;
        EXPECT_EQ(l.contains(QStringLiteral("A partir de 2023 não é mais permitido!")), g.superavit) << g.uf << g.ano;
        // The 001 001 listings are SP's.
        EXPECT_EQ(l.contains(f(106)), QString::fromLatin1(g.uf) == u"SP") << g.uf << g.ano;
    }
}

TEST_F(RelatorioFontes, DetailSourcesFollowTheExtraBudgetFichaInRoOrWhenSwitchedOn)
{
    // A null habil writes no CONFIG_NUVE row, which is a different case from a row holding N. In
    // SP both leave the ficha untouched, whereas RO synchronises without any row.
    struct Caso {
        const char *uf, *habil;
        bool sincroniza;
    } casos[] = {{"RO", nullptr, true}, {"SP", "S", true}, {"SP", "N", false}, {"SP", nullptr, false}};
    for (const Caso &c : casos) {
        // Called again on each pass to start from a fresh database, since every pass writes the
        // same client, extra-budget row and ficha.
        SetUp();
        cliente(c.uf, "2025", "C");
        if (c.habil)
            configuracao(c.habil);
        extra(70, {{"FONRO", Value("1")}});
        receita(9070, {{"FICHA_EXTRA", Value(70)}, {"FONRO", Value()}});
        // In SP with the switch off, ficha 9070 keeps its null detail source and still no heading
        // may appear, because that listing belongs to RO.
        const QStringList l = cria()->VERIFICACOES_DESCON_DETALHE();
        EXPECT_EQ(de("RECDIS", "FONRO", "FICHA", 9070), c.sincroniza ? QStringLiteral("1") : QString()) << c.uf;
        // RO lists the revenue fichas without a detail source (none left after the repair).
        EXPECT_FALSE(l.contains(QStringLiteral("As seguintes fichas de receita estão com a fonte detalhada vazia !!!")))
            << c.uf;
    }
    // Neither ficha below is tied to an extra-budget row, so there is nothing to take a detail
    // source from. The repair leaves them empty and the listing must show them.
    SetUp();
    cliente("RO", "2025", "C");
    receita(120, {{"FONRO", Value()}});
    despesa(121, {{"FONRO", Value()}});
    const QStringList l = cria()->VERIFICACOES_DESCON_DETALHE();
    EXPECT_EQ(l, (QStringList{QStringLiteral("As seguintes fichas de receita estão com a fonte detalhada vazia !!!"),
                              QStringLiteral("Ficha n.º 120 --- Entidade: 1"),
                              QStringLiteral("As seguintes fichas de despesa estão com a fonte detalhada vazia !!!"),
                              QStringLiteral("Ficha n.º 121 --- Entidade: 1")}));
}

TEST_F(RelatorioFontes, TheExpenseSideRepairRunsWhenTheRevenueSideFindsNothing)
{
    cliente("QZ", "2025", "C");
    // Two parts are missing at once and a single expense ficha supplies both. The row has no
    // revenue ficha, so the first repair finds nothing for it and must not keep the second from
    // running.
    extra(60, {{"FONINDUSO", Value()}, {"FONCODIGO", Value("")}});
    despesa(9060, {{"FICHA_EXTRA", Value(60)}, {"FONINDUSO", Value("2")}, {"FONCODIGO", Value("02")}});
    // An empty part on both sides stays empty.
    extra(61, {{"FONGRUPO", Value()}});
    // The group is null on both sides. The ficha is listed for its empty group, but two nulls are
    // not a divergence, so no guidance line follows.
    despesa(9061, {{"FICHA_EXTRA", Value(61)}, {"FONGRUPO", Value()}, {"FONINDUSO", Value("1")}});
    EXPECT_EQ(cria()->VERIFICACOES_DESCON_DETALHE(),
              (QStringList{QStringLiteral("As seguintes fichas de despesa estão com a fonte grupo vazio !!!"),
                           QStringLiteral("Ficha n.º 9061 --- Entidade: 1")}));
    EXPECT_EQ(de("EXTRA", "FONINDUSO", "EXTRA", 60), QStringLiteral("2"));
    EXPECT_EQ(de("EXTRA", "FONCODIGO", "EXTRA", 60), QStringLiteral("02"));
    // Nothing could be copied, so the part must stay without a value and not pick up one from
    // another row.
    EXPECT_TRUE(de("EXTRA", "FONGRUPO", "EXTRA", 61).isEmpty());
}

// The trigger refuses the update of row 51, while row 50 could be written. Finding 50 still empty
// afterwards shows that the repair is undone as a whole.
TEST_F(RelatorioFontes, ARepairThatFailsHalfWayLeavesTheFichasAsTheyWere)
{
    cliente("QZ", "2025", "C");
    extra(50, {{"FONGRUPO", Value()}});
    receita(9050, {{"FICHA_EXTRA", Value(50)}});
    extra(51, {{"FONGRUPO", Value()}});
    receita(9051, {{"FICHA_EXTRA", Value(51)}});
    nuve().executeScript(QStringLiteral("CREATE EXCEPTION E_RECUSA 'recusado';\n"
                                        "SET TERM ^ ;\n"
                                        "CREATE TRIGGER T_RECUSA FOR EXTRA BEFORE UPDATE AS BEGIN\n"
                                        "  IF (NEW.EXTRA = 51) THEN EXCEPTION E_RECUSA;\n"
                                        "END^\n"
                                        "SET TERM ; ^\n"));
    auto v = cria();
    // Unlike the register report, which turns a failed repair into a line of its list, this one
    // lets the exception through to the caller.
    EXPECT_ANY_THROW(v->VERIFICACOES_DESCON_DETALHE());
    EXPECT_TRUE(de("EXTRA", "FONGRUPO", "EXTRA", 50).isEmpty());
    EXPECT_TRUE(de("EXTRA", "FONGRUPO", "EXTRA", 51).isEmpty());
    // Leaving by an exception must also close the connection and end the transaction, or the locks
    // on the fichas would outlive the failed run.
    EXPECT_FALSE(v->Conexao.isConnected());
    EXPECT_FALSE(v->Conexao.inTransaction());
}

// Each named check of the report, in the order it runs them: the rows that
// make it find something, and the lines (or the repair) it then gives.
TEST_F(RelatorioFontes, EachNamedCheckRunsInTurnAndGivesItsOwnLines)
{
    // Where to look for a repair's result: the value expected in coluna of the row of tabela whose
    // chave equals numero.
    struct Reparo {
        const char *tabela, *coluna, *chave;
        int numero;
        const char *valor;
    };
    // One named check: the rows that set it off, the lines it gives and, for a repair, the value
    // it leaves behind. Repairs give no lines, so their linhas stay empty.
    struct Caso {
        QString nome;
        const char *uf; // the state whose check it is; null: any state
        // Kept as a function to be run later, because each state gets a fresh database and the
        // rows have to be sown again in it.
        std::function<void()> dados;
        QStringList linhas;
        std::optional<Reparo> reparo = std::nullopt;
    };
    const QString crlf = QStringLiteral("\r\n");
    const auto f = [](int n) { return QStringLiteral("Ficha n.º %1 --- Entidade: 1").arg(n); };
    // The listings over one side's fichas, run over the revenue fichas and
    // then the expense fichas: the same headings but for the side's word.
    // Between them the side's detail-source repair and after them its
    // divergences, which differ by side.
    const auto lado = [&](const char *tabela, const QString &tipo, const QString &sufixo, int n, Caso repara,
                          Caso diverge) {
        // The returned function runs long after this helper has ended, so it holds the table name
        // and the rows by value. titulo below is used just while the list is being built, so
        // references are enough for it.
        const auto fichas = [this, tabela](std::vector<std::pair<int, Partes>> linhas) {
            return [this, tabela, linhas] {
                for (const auto &[numero, partes] : linhas)
                    ficha(tabela, numero, partes);
            };
        };
        const auto titulo = [&](const char *resto) {
            return QStringLiteral("As seguintes fichas de ") + tipo + QStringLiteral(" estão com a ")
                   + QString::fromUtf8(resto);
        };
        // The order of this list is the order expected of the report. Numbers are offsets from n,
        // so 100 gives fichas 101 to 106 and 120 for revenue, and 200 gives 201 to 206 and 220 for
        // expense. Staying below 9000 makes them budget fichas.
        return std::vector<Caso>{
            {QStringLiteral("FontesVazias") + sufixo,
             nullptr,
             fichas({{n + 1, {{"FONINDUSO", Value()}}},
                     {n + 2, {{"FONGRUPO", Value(" ")}}},
                     {n + 3, {{"FONCODIGO", Value()}}}}),
             {titulo("fonte iduso vazio !!!"), f(n + 1), titulo("fonte grupo vazio !!!"), f(n + 2),
              titulo("fonte código vazio !!!"), f(n + 3)}},
            std::move(repara),
            {QStringLiteral("FonteDetalhadaVazia") + sufixo,
             "RO",
             fichas({{n + 20, {{"FONRO", Value()}}}}),
             {titulo("fonte detalhada vazia !!!"), f(n + 20)}},
            {QStringLiteral("VinculosVazios") + sufixo,
             nullptr,
             fichas({{n + 4, {{"VINGRUPO", Value("")}}}, {n + 5, {{"VINCODIGO", Value()}}}}),
             {titulo("vínculo grupo vazio !!!"), f(n + 4), titulo("vínculo código vazio !!!"), f(n + 5)}},
            {QStringLiteral("Vinculo001") + sufixo,
             "SP",
             fichas({{n + 6, {{"VINGRUPO", Value("001")}, {"VINCODIGO", Value(" 001")}}}}),
             {titulo("vínculo 001 001. Este vínculo é inválido para o AUDESP !!!"), f(n + 6)}},
            std::move(diverge),
        };
    };

    // These two repairs come before either side's listings. Each uses its own extra-budget row, as
    // the rows of every case for a state end up in one database.
    std::vector<Caso> casos = {
        {QStringLiteral("PartesVaziasDasExtrasPelasReceitas"),
         nullptr,
         [this] {
             extra(50, {{"FONGRUPO", Value()}});
             receita(9050, {{"FICHA_EXTRA", Value(50)}});
         },
         {},
         Reparo{"EXTRA", "FONGRUPO", "EXTRA", 50, "15"}},
        {QStringLiteral("PartesVaziasDasExtrasPelasDespesas"),
         nullptr,
         [this] {
             extra(60, {{"FONINDUSO", Value()}});
             // The value 2 differs from the default 1, so it can have come from nowhere but this
             // ficha.
             despesa(9060, {{"FICHA_EXTRA", Value(60)}, {"FONINDUSO", Value("2")}});
         },
         {},
         Reparo{"EXTRA", "FONINDUSO", "EXTRA", 60, "2"}},
    };
    // The vector returned by lado() lives until the loop ends, and c is not const, so each case
    // can be moved out of it.
    for (Caso &c : lado("RECDIS", QStringLiteral("receita"), QStringLiteral("DasReceitas"), 100,
                        // from the extra-budget ficha to the revenue ficha
                        {QStringLiteral("FonteDetalhadaDasExtrasPelasReceitas"),
                         nullptr,
                         [this] {
                             // The extra-budget row has 4 and the ficha nothing, so the check
                             // reads back the ficha, in RECDIS, and not the EXTRA row.
                             extra(70, {{"FONRO", Value("4")}});
                             receita(9070, {{"FICHA_EXTRA", Value(70)}, {"FONRO", Value()}});
                         },
                         {},
                         Reparo{"RECDIS", "FONRO", "FICHA", 9070, "4"}},
                        {QStringLiteral("DivergenciasDasReceitas"),
                         nullptr,
                         [this] {
                             // 16 against the default 15 on ficha 9080, and both values are quoted
                             // in the guidance.
                             extra(80, {{"FONGRUPO", Value("16")}});
                             receita(9080, {{"FICHA_EXTRA", Value(80)}});
                         },
                         {QStringLiteral("Existe(m) divergência(s) entre vínculo ou fonte de recurso para as seguintes "
                                         "fichas de receita !!!"),
                          QStringLiteral("Ficha Rec. n.º 9080 --- Ficha Extra: 80 --- Entidade: 1  ") + crlf
                              + QStringLiteral("Solução Ficha Rec. n° 9080 - Verrifique, os dados do FONGRUPO da "
                                               "Ficha e da Ficha Extra, os mesmo estão em desacordo. FONGRUPO Ficha: "
                                               "15, Ficha Extra: 16")
                              + crlf}}))
        casos.push_back(std::move(c));
    for (Caso &c : lado("DESDIS", QStringLiteral("despesa"), QStringLiteral("DasDespesas"), 200,
                        // from the expense ficha to the extra-budget ficha
                        {QStringLiteral("FonteDetalhadaDasExtrasPelasDespesas"),
                         nullptr,
                         [this] {
                             // Here the gap is on the extra-budget row, so the value 5 travels the
                             // other way and is read back from EXTRA.
                             extra(72, {{"FONRO", Value()}});
                             despesa(9072, {{"FICHA_EXTRA", Value(72)}, {"FONRO", Value("5")}});
                         },
                         {},
                         Reparo{"EXTRA", "FONRO", "EXTRA", 72, "5"}},
                        {QStringLiteral("DivergenciasDasDespesas"),
                         nullptr,
                         [this] {
                             extra(90, {{"VINGRUPO", Value("")}}); // empty: a null part never differs
                             despesa(9090, {{"FICHA_EXTRA", Value(90)}});
                         },
                         {QStringLiteral("Existe(m) divergência(s) entre vínculo ou fonte de recurso para as seguintes "
                                         "fichas de despesa !!!"),
                          QStringLiteral("Ficha Desp. n.º 9090 --- Ficha Extra: 90 --- Entidade: 1  ") + crlf
                              + QStringLiteral("Solução Ficha Desp. n° 9090 - Informe o VINGRUPO nos dados da Ficha "
                                               "Extra, em: menu Despesa -> 5 - Fichas de Despesa -> 3 - Ficha Extra "
                                               "- Manutenção")
                              + crlf}}))
        casos.push_back(std::move(c));
    casos.push_back({QStringLiteral("FontesSTNVazias"),
                     nullptr,
                     [this] {
                         extra(95, {{"FONTE_STN", Value()}});
                         extra(96, {{"FONTE_STN", Value("")}, {"BALCO", Value("32110101")}}); // 3211: not listed
                         receita(107, {{"FONTE_STN", Value(" ")}});
                         despesa(9095, {{"FONTE_STN", Value()}});
                         // The null STN source is the single fault of this account: with no ISF
                         // given, the surplus check passes it by.
                         conta(1, "12345", {{"FONTE_STN", Value()}});
                     },
                     {QStringLiteral("As seguintes Fichas Extras estão com a Fonte STN vazia!!! "),
                      QStringLiteral("Extra n.º 95 --- Entidade: 1"),
                      QStringLiteral("As seguintes Fichas Extras de Receitas estão com a Fonte STN vazia!!! "), f(107),
                      QStringLiteral("As seguintes Fichas Extras de Despesas estão com a Fonte STN vazia!!! "), f(9095),
                      QStringLiteral("Detalhamentos de Dazaru Bancárias estão com a Fonte STN vazia!!! "),
                      QStringLiteral("Solução: Informe a Fonte STN para o Detalhamento da Conta através do cadastro de "
                                     "Conta Bancária."),
                      QStringLiteral("Conta n.º 12345 --- Entidade: 1")}});
    casos.push_back({QStringLiteral("SuperavitFinanceiroP"),
                     nullptr,
                     [this] {
                         // The detail itself says F, and the P comes from the chart account 112
                         // that BALCO_ORB points to. Its STN source is filled in, so the check
                         // before this one does not list it.
                         conta(2, "555",
                               {{"CONTADNUM", Value("9")},
                                {"ISF", Value("F")},
                                {"BALCO_NUVE", Value("311402")},
                                {"BALCO_ORB", Value("112")},
                                {"FONTE_STN", Value("1.500")}});
                         linha(nuve(), "CONPLA_ORB",
                               {{"DB", Value(1)}, {"BALCO", Value("112")}, {"IDENTIFICADOR_SUP_FINAN", Value("P")}});
                     },
                     {QStringLiteral("ERRO: Existe Detalhamento de Aplicação Financeira (Conta Bancária) ou sua Conta "
                                     "Contábil com \"Identificador Superávit Financeiro\" igual a \"P\" "),
                      QStringLiteral("A partir de 2023 não é mais permitido!"),
                      QStringLiteral("Conta Bancária n.º 555 --- Detalhamento Número: 9")}});

    // Every check of the report has its case here, in the report's order.
    QStringList nomes, esperados;
    // Ties the table of cases to the report's own list of checks. A check that is added, removed,
    // renamed or moved fails here until casos follows.
    for (const auto &v : orb::validation::VerificacoesFontes())
        nomes << QString::fromLatin1(v.nome);
    for (const Caso &c : casos)
        esperados << c.nome;
    // Stops the test on a mismatch, because the expected lists below are put together in the order
    // of casos and would mean nothing if that order were wrong.
    ASSERT_EQ(nomes, esperados);

    // All of a state's checks at once, on a fresh database with the switch
    // on and the code tables that the guidance looks parts up in: each
    // check's lines in its turn, and its repair done.
    for (const char *uf : {"SP", "RO"}) {
        // Each state starts from a fresh database, so neither the rows nor the repairs of SP carry
        // over to RO.
        SetUp();
        cliente(uf, "2025", "C");
        configuracao("S");
        tabelasDeCodigos();
        // A null state fits both. SP adds the 001 001 cases and RO those of the empty detail
        // source, and a case left out has its rows left out too.
        const auto doEstado = [uf](const Caso &c) { return !c.uf || qstrcmp(c.uf, uf) == 0; };
        QStringList todas;
        for (const Caso &c : casos)
            if (doEstado(c)) {
                // Rows are sown before the single run below, while the expected lines pile up in
                // the same order. One case's rows must therefore not set off another case's check.
                c.dados();
                todas << c.linhas;
            }
        // All the chosen cases are met in one run, which shows that the checks keep their order
        // and do not disturb one another.
        const QStringList lista = cria()->VERIFICACOES_DESCON_DETALHE();
        EXPECT_EQ(lista, todas) << uf;
        for (qsizetype i = 0; i < std::min(lista.size(), todas.size()); ++i)
            EXPECT_EQ(lista[i], todas[i]) << uf << ' ' << i;
        for (const Caso &c : casos)
            if (c.reparo && doEstado(c)) {
                // A repair is silent, so its effect can be seen just in the row. The trace names
                // the state and the check that failed.
                EXPECT_EQ(de(c.reparo->tabela, c.reparo->coluna, c.reparo->chave, c.reparo->numero),
                          QString::fromLatin1(c.reparo->valor))
                    << uf << ' ' << c.nome.toStdString();
            }
    }
}

// Two clients in one database, each with a bank account detail the surplus
// check refuses: each client's report lists its own account alone.
TEST_F(RelatorioFontes, TheSurplusCheckListsTheClientsOwnAccountsAlone)
{
    cliente("SP", "2025", "C");
    // The second client gets its own CADCLI row here, in the same state and year as the first, so
    // that the surplus check applies to both.
    linha(nuve(), "CADCLI",
          {{"DB", Value(2)},
           {"EST", Value("SP")},
           {"MEXER", Value("2025")},
           {"CGC", Value("22.222.222/0001-22")},
           {"PCASP", Value("S")},
           {"CORR_EXTRA", Value("C")}},
          false);
    linha(nuve(), "TABEMPRESA", {{"DB", Value(2)}, {"EMPRESA", Value(1)}, {"INCORPORADO", Value("N")}});
    // The account and detail numbers differ between the clients, so a line that leaks from one
    // report into the other can be recognised.
    const struct {
        int db;
        const char *conta, *detalhe;
    } contas[] = {{1, "555", "9"}, {2, "777", "4"}};
    for (const auto &c : contas) {
        // The keys are 10 and 20, but both details point to chart account 111. A lookup of that
        // account without the client would match the rows of both.
        conta(c.db * 10, c.conta,
              {{"CONTADNUM", Value(c.detalhe)},
               {"ISF", Value("P")},
               {"BALCO_NUVE", Value("311401")},
               {"BALCO_ORB", Value("111")},
               {"FONTE_STN", Value("1.500")}},
              c.db);
        linha(nuve(), "CONPLA_ORB",
              {{"DB", Value(c.db)}, {"BALCO", Value("111")}, {"IDENTIFICADOR_SUP_FINAN", Value("F")}});
    }
    const QString erro = QStringLiteral("ERRO: Existe Detalhamento de Aplicação Financeira (Conta Bancária) ou sua "
                                        "Conta Contábil com \"Identificador Superávit Financeiro\" igual a \"P\" ");
    for (const auto &c : contas) {
        // The last argument selects the client; everything else is the same for the two reports.
        TVerificacoesCadastro v(nullptr, QStringLiteral("1"), m_nuve->path(), m_pcasp->path(), false, c.db);
        const QStringList lista = v.VERIFICACOES_DESCON_DETALHE();
        const qsizetype i = lista.indexOf(erro);
        // Stops before the index is used, as -1 would not mark the start of the surplus lines. The
        // message shows the list that lacked the heading.
        ASSERT_GE(i, 0) << c.db << ' ' << lista.join(u'|').toStdString();
        // The surplus check is the last of the report, so its lines run from the heading to the
        // end. Exactly three are expected: client 1 gets account 555 with detail 9, client 2 gets
        // 777 with 4, and the other's account would be a fourth.
        EXPECT_EQ(lista.mid(i), (QStringList{erro, QStringLiteral("A partir de 2023 não é mais permitido!"),
                                             QStringLiteral("Conta Bancária n.º %1 --- Detalhamento Número: %2")
                                                 .arg(QLatin1String(c.conta), QLatin1String(c.detalhe))}))
            << c.db;
    }
}

} // namespace
