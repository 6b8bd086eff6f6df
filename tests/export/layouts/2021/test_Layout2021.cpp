// The registers and commitments of the layouts before 2022 (2021, and 2020
// where it rules the same): each of their differences from 2024, with the
// year as a column.

#include "export/AnoFixture.h"

inline void PrintTo(const QString &t, std::ostream *os) { *os << '"' << t.toStdString() << '"'; }

using namespace orb::exporta;
using namespace orb::exporta::test;
using orb::Value;

namespace {

class Diferencas2021 : public PorAno {
protected:
    // 2020 and 2021 alike.
    bool em2021() const { return exercicio <= 2021; }
    static QStringList ordenado(QStringList l)
    {
        l.sort();
        return l;
    }
    void contaBancaria(const char *conta, const char *agencia, const QVariant &classe,
                       const char *recur = "BANCO DO BRASIL")
    {
        insere("DESCON", {{"CONTA", Value(s(conta))},
                          {"AGENCIA", Value(agencia)},
                          {"BANCO", Value("1")},
                          {"BALCO", Value("1112")},
                          {"BALCO_ORB", Value("111111901")},
                          {"CLASSQZ", classe.isNull() ? Value() : Value(classe.toString())},
                          {"EMPRESA", Value(1)},
                          {"RECUR", Value(recur)},
                          {"SALDOINICIAL", Value(dec("100"))},
                          {"DT_INSERIR_CORVALIA", Value(dia(1, 1))}});
        abertura(conta, dec("100"));
    }
};

} // namespace

// The budget record: the plan-alteration law, the law years as the fiscal
// year, the two fiscal results from the annex with their sign; 2024 has the
// laws' own years and no alteration or result elements.
TEST_P(Diferencas2021, BudgetRecord)
{
    insere("PPA_CADASTRO", {{"CODLEI", Value(1)},
                            {"MODULO", Value("PPA")},
                            {"TIPO_LANC", Value("NV")},
                            {"LEI", Value("7")},
                            {"DTPUBL", Value(QDate(2017, 12, 1))},
                            {"ANOINI", Value(2018)}});
    insere("PPA_CADASTRO", {{"CODLEI", Value(2)},
                            {"MODULO", Value("LDO")},
                            {"TIPO_LANC", Value("NV")},
                            {"LEI", Value("11")},
                            {"DTPUBL", Value(QDate(exercicio - 1, 7, 1))},
                            {"ANOINI", Value(exercicio - 1)}});
    insere("PARAMORC",
           {{"LEI", Value("110")}, {"DTPUBLICACAO", Value(QDate(exercicio - 1, 12, 20))}, {"PERCE", Value(dec("10"))}});
    auto sem = secao(1);
    corre(*sem, [](auto &a) { a.Orcamento(); });
    const QString ano = QString::number(exercicio);
    // No alteration law and no annex: refused, and the results "0". The
    // law's two refusals share section 1 and the empty key, so the log
    // keeps the first.
    EXPECT_EQ(errosDaSecao(1).filter(s("ALTERAÇÃO DO PPA")),
              em2021() ? QStringList{s("1||NUMERO DA LEI DE ALTERAÇÃO DO PPA INVALIDO")} : QStringList{});
    EXPECT_EQ(em(*sem, "aux:metaResuPrimEmValoCorrente"), em2021() ? QStringList{"0"} : QStringList{});
    EXPECT_EQ(em(*sem, "aux:metaResuNomiEmValoCorrente"), em2021() ? QStringList{"0"} : QStringList{});
    // The plan law's and the guidelines law's years.
    EXPECT_EQ(em(*sem, "gen:ano"),
              em2021() ? (QStringList{ano, ano, ano}) : (QStringList{QString::number(exercicio - 1), "2018"}));
    // 2021's budget law is published with the plan law.
    EXPECT_EQ(em(*sem, "aux:dataPublLoa"),
              QStringList{em2021() ? "2017-12-01" : QString::number(exercicio - 1) + "-12-20"});

    insere("PPA_CADASTRO", {{"CODLEI", Value(3)},
                            {"MODULO", Value("ALT")},
                            {"TIPO_LANC", Value("AL")},
                            {"LEI", Value("15")},
                            {"DTPUBL", Value(QDate(exercicio - 1, 12, 3))},
                            {"ANOINI", Value(exercicio)}});
    insere("ANEXO_RREO_06", {{"BIMESTRE", Value(1)}, {"CODIGO", Value(57)}, {"VALOR", Value(dec("-1500"))}});
    insere("ANEXO_RREO_06", {{"BIMESTRE", Value(1)}, {"CODIGO", Value(61)}, {"VALOR", Value(dec("2500.5"))}});
    insere("ANEXO_RREO_06", {{"BIMESTRE", Value(2)}, {"CODIGO", Value(57)}, {"VALOR", Value(dec("9"))}});
    auto com = secao(1);
    corre(*com, [](auto &a) { a.Orcamento(); });
    if (em2021()) {
        QStringList filhos;
        corre(*com, [&](auto &a) {
            for (const orb::xml::Element &e : a.doc.documentElement().children().last().children())
                filhos << e.name();
        });
        EXPECT_EQ(filhos, (QStringList{"aux:anoVigeLoa", "aux:dataPublLoa", "aux:percentualAutoSuplLoa",
                                       "aux:numeroLoa", "aux:dataPublLdo", "aux:numeroLdo", "aux:numeroLeiPpa",
                                       "aux:dataPublPpa", "aux:numeroLeiAltePpa", "aux:dataPublAltePpa",
                                       "aux:valorRecePrevista", "aux:valorDespFixada", "aux:metaResuPrimEmValoCorrente",
                                       "aux:metaResuNomiEmValoCorrente"}));
        EXPECT_EQ(em(*com, "aux:dataPublAltePpa"), QStringList{QString::number(exercicio - 1) + "-12-03"});
        EXPECT_EQ(em(*com, "aux:metaResuPrimEmValoCorrente"), QStringList{"-0000000001500.00"});
        EXPECT_EQ(em(*com, "aux:metaResuNomiEmValoCorrente"), QStringList{"0000000002500.50"});
        EXPECT_EQ(em(*com, "gen:numero").at(2), QStringLiteral("000015"));
    } else {
        EXPECT_TRUE(em(*com, "aux:numeroLeiAltePpa").isEmpty());
    }
}

// Units, authorizers and managers of every entity in 2021, whatever entity
// is exported; programmes only with budget rows, three children; decrees
// published as "1".
TEST_P(Diferencas2021, UnitsTermsProgrammesAndDecrees)
{
    agente(1, "111.444.777-35", dia(1, 1));
    agente(2, "529.982.247-25", dia(1, 1));
    termo("ORBQZ_ORDENADOR", 1, "020100", dia(1, 1), dia(12, 31));
    termo("ORBQZ_ORDENADOR", 2, "020200", dia(1, 1), dia(12, 31));
    termo("ORBQZ_GESTOR", 1, "020100", dia(1, 1), dia(12, 31));
    termo("ORBQZ_GESTOR", 2, "020200", dia(1, 1), dia(12, 31));
    auto m = secao(1);
    m->DefineEntidade(2, false, false);
    corre(*m, [](auto &a) {
        a.UnidadeOrcamentaria();
        a.Ordenador();
        a.Gestor();
    });
    const QStringList unidades = ordenado(em(*m, "aux:codigoUnidOrcamentaria"));
    EXPECT_EQ(unidades, em2021() ? (QStringList{"020100", "020100", "020100", "020200", "020200", "020200"})
                                 : (QStringList{"020200", "020200", "020200"}));

    insere("TABPROGRAMA", {{"PK_TABPROGRAMA", Value(1)},
                           {"PROGRAMA", Value("1")},
                           {"NOME", Value("SAUDE")},
                           {"CLASSIF", Value("1")},
                           {"DT_INSERIR", Value(dia(1, 5))}});
    insere("TABPROGRAMA", {{"PK_TABPROGRAMA", Value(2)},
                           {"PROGRAMA", Value("2")},
                           {"NOME", Value("SEM ORCAMENTO")},
                           {"CLASSIF", Value("1")},
                           {"DT_INSERIR", Value(dia(1, 5))}});
    insere("DESORC", {{"FK_TABPROGRAMA", Value(1)},
                      {"PROGRAMA", Value("1")},
                      {"EMPRESA", Value(1)},
                      {"PROJATIV", Value("2001")},
                      {"CODLO", Value("020100")}});
    insere(
        "CADDECRETO",
        {{"DECRETONUM", Value(4)}, {"LEI", Value("9")}, {"DTLAN", Value(dia(1, 10))}, {"DATAPUB", Value(dia(1, 11))}});
    auto p = secao(1);
    corre(*p, [](auto &a) {
        a.Programas();
        a.Decretos();
    });
    // Only 2021 keeps to the programmes with budget rows.
    EXPECT_EQ(em(*p, "aux:codigoPrograma"), exercicio == 2021 ? QStringList{"0001"} : (QStringList{"0001", "0002"}));
    EXPECT_EQ(em(*p, "aux:tipoPrograma").isEmpty(), em2021());
    EXPECT_EQ(em(*p, "aux:tipoPublicacao"), QStringList{em2021() ? "1" : "2"});
}

// Bank accounts as recorded: the 2021 cash row, agency and account with
// their digits, the class as stored; the reconciliation staged with the
// account's digit and its class, "X" without one, and written as staged.
TEST_P(Diferencas2021, BankAccountsAndReconciliation)
{
    contaBancaria("12345-6", "1234-5", "5");
    contaBancaria("45678-9", "1234-5", QVariant());
    insere("DESCON", {{"CONTA", Value("")},
                      {"AGENCIA", Value("1234-5")},
                      {"BANCO", Value("1")},
                      {"BALCO_ORB", Value("111111901")},
                      {"CLASSQZ", Value("5")},
                      {"EMPRESA", Value(1)},
                      {"RECUR", Value("CONTA SEM NUMERO")},
                      {"DT_INSERIR_CORVALIA", Value(dia(1, 1))}});
    geral().OnPergunta = [](const QString &, const QString &) { return false; };
    auto jan = secao(1);
    corre(*jan, [](auto &a) { a.CadastroDazaru(); });
    const QStringList contas = em(*jan, "aux:numeroContBancaria");
    if (em2021()) {
        EXPECT_EQ(ordenado(contas), (QStringList{"000000000000", "000000000000", "000000123456", "000000456789"}));
        EXPECT_EQ(em(*jan, "aux:codigoAgencia").filter(QStringLiteral("001234")).size(), 3);
        EXPECT_TRUE(em(*jan, "aux:descricaoContBancaria").contains(QStringLiteral("CONTA CAIXA")));
        EXPECT_TRUE(em(*jan, "aux:digitoVerificador").isEmpty());
        EXPECT_EQ(ordenado(em(*jan, "aux:tipoContBancaria")), (QStringList{"", "0", "5", "5"}));
        EXPECT_TRUE(errosDaSecao(5).contains(s("5||CONTA INVÁLIDA, DEVE TER MAIS DE 1 DIGITO")));
    } else {
        EXPECT_EQ(ordenado(contas), (QStringList{"0000000000", "0000123456", "0000456789"}));
    }

    auto conc = secao(2);
    corre(*conc, [](auto &a) { a.ConciliacaoBancaria(); });
    // Staged: 2021 without the balances, the class as recorded ("X" for
    // none); 2024 with them, the class in the court's numbers.
    const auto staged = ano()
                            .query(QStringLiteral("SELECT DISTINCT TIPOCONTA, IIF(SALDOBAN IS NULL, 'nulo', 'saldo') "
                                                  "FROM VIDUDE_CONCILIA ORDER BY 1"))
                            .rows;
    QStringList linhas;
    for (const auto &l : staged)
        linhas << l[0].toString().trimmed() + u'|' + l[1].toString().trimmed();
    EXPECT_EQ(linhas, em2021() ? (QStringList{"5|nulo", "X|nulo"}) : (QStringList{"|saldo", "1|saldo"}));
    const QStringList conciliadas = em(*conc, "aux:numeroContBancaria");
    for (const char *conta : em2021() ? std::vector<const char *>{"000000123456", "000000456789"}
                                      : std::vector<const char *>{"0000123456", "0000456789"})
        EXPECT_TRUE(conciliadas.contains(QString::fromLatin1(conta))) << conta;
    EXPECT_EQ(em(*conc, "aux:codigoAgencia").first(), em2021() ? "001234" : "1234");
    // The account without class is refused in both: staged "X" in 2021,
    // empty in 2024.
    EXPECT_EQ(errosDaSecao(7).filter(s("CLASSIF. QZ NÃO INFORMADA")).size(), 1);
}

// Commitments by number; payroll sub-elements are ordinary creditors; the
// subfunction as an integer; the withholding kind by the revenue's name; the
// month-13 group from the allocation.
TEST_P(Diferencas2021, CommitmentsWithholdingsAndUnpaid)
{
    fornecedor(1, "01", "111.444.777-35");
    insere("VINCODIGO", {{"VINGRUPO", Value("999")}, {"VINCODIGO", Value("0")}});
    insere("DESDIS", {{"FICHA", Value(1)},
                      {"EMPRESA", Value(1)},
                      {"EXTRA", Value("N")},
                      {"CODLO", Value("020100")},
                      {"FUNCAO", Value("04")},
                      {"SUBFUNCAO", Value("061")},
                      {"PROGRAMA", Value("0002")},
                      {"PROJATIV", Value("2001")},
                      {"CFPRO", Value("04.061.0002.2001")},
                      {"CATEC", Value("3.3.90.08.00")},
                      {"FONINDUSO", Value("0")},
                      {"FONGRUPO", Value(grupoLivre())}});
    empenho(1, 1, dia(2, 20), {{"ELEMENTO", Value("08")}, {"DESDOBRO", Value("53")}, {"CATEC", Value("3.3.90.08.53")}});
    empenho(2, 1, dia(2, 5));
    auto fev = secao(2, true);
    corre(*fev, [](auto &a) { a.Empenhos(); });
    const QString d5 = dia(2, 5).toString(Qt::ISODate), d20 = dia(2, 20).toString(Qt::ISODate);
    EXPECT_EQ(em(*fev, "emp:dataEmisEmpenho"), em2021() ? (QStringList{d20, d5}) : (QStringList{d5, d20}));
    // Element 08 sub-element 53 of a supplier of kind 01: its document in
    // 2021, the payroll's zeros in 2024.
    const QString doc = em2021() ? QStringLiteral("11144477735") : QStringLiteral("00000000000000");
    EXPECT_EQ(em(*fev, "emp:cpfCnpjCredor").at(em2021() ? 0 : 1), doc);
    EXPECT_EQ(em(*fev, "emp:codigoSubFuncao"), em2021() ? (QStringList{"61", "61"}) : (QStringList{"061", "061"}));

    // Withholdings: the kind by the revenue's name in 2021, the extra-budget
    // account's (here none: 5) in 2024.
    struct Receita {
        int ficha;
        const char *codre, *nome, *tipo2021;
    };
    const Receita receitas[] = {
        {90, "9001", "RETENCAO ISS", "1"}, {91, "9002", "INSS PATRONAL", "5"}, {92, "9003", "inss fundeb", "7"}};
    insere("DESLIQ",
           {{"PKEMP", Value(2)}, {"NUMSUB", Value(3)}, {"DATAE", Value(dia(2, 6))}, {"VADEM", Value(dec("1000"))}});
    insere("DESSUB", {{"PKEMP", Value(2)}, {"NUMSUB", Value(1)}, {"NUMLIQ", Value(3)}});
    insere("ORDPAG", {{"ORDPG", Value(100)}, {"EMPRESA", Value(1)}});
    insere("SUBORD", {{"ORDPG", Value(100)}, {"PKEMP", Value(2)}, {"NUMSUB", Value(1)}});
    QStringList tipos;
    for (const Receita &r : receitas) {
        insere("RECTAB", {{"CODRE", Value(r.codre)}, {"NOMRE", Value(s(r.nome))}});
        insere("RECDIS",
               {{"FICHA", Value(r.ficha)}, {"EMPRESA", Value(1)}, {"EXTRA", Value("S")}, {"CODRE", Value(r.codre)}});
        insere("RECEIT", {{"FICHA", Value(r.ficha)},
                          {"PKEMP", Value(2)},
                          {"NUMSUB", Value(1)},
                          {"DTLAN", Value(dia(2, 7))},
                          {"VAREC", Value(dec("10"))}});
        tipos << s(r.tipo2021);
    }
    auto ret = secao(2, true);
    corre(*ret, [](auto &a) { a.Retencao(); });
    if (em2021())
        EXPECT_EQ(ordenado(em(*ret, "emp:tipoRetencao")), ordenado(tipos));
    else
        EXPECT_TRUE(em(*ret, "emp:tipoRetencao").isEmpty()); // no withholding account on the extra-budget records

    // Month 13: the allocation's group; 2021's allocation without one is "001".
    ano().execute(QStringLiteral("UPDATE DESDIS SET FONGRUPO = NULL WHERE FICHA = 1"));
    ano().execute(QStringLiteral("UPDATE DESPES SET FRG = '410'"));
    auto rp = secao(13, true);
    corre(*rp, [](auto &a) { a.RestosInscritos(); });
    const QStringList grupos = em(*rp, "gen:tipoFontRecurso");
    ASSERT_FALSE(grupos.isEmpty());
    for (const QString &g : grupos)
        EXPECT_EQ(g, em2021() ? "001" : "410");
}

// A supplier whose commitments are of element 36 sub-element 07 (and not of
// kind 01 or 02) is the payroll's in 2024, an ordinary supplier in 2021.
TEST_P(Diferencas2021, StagedSuppliersWithoutThePayrollSubElements)
{
    fornecedor(5, "03", "60.701.190/0001-04");
    ficha(1);
    empenho(
        5, 1, dia(1, 10),
        {{"CODIF", Value(5)}, {"ELEMENTO", Value("36")}, {"DESDOBRO", Value("07")}, {"CATEC", Value("3.3.90.36.07")}});
    auto jan = secao(1);
    corre(*jan, [](auto &a) { a.Fornecedores(); });
    EXPECT_EQ(em(*jan, "aux:cpfCnpjCredor").contains(QStringLiteral("60701190000104")), em2021());
}

INSTANTIATE_TEST_SUITE_P(Anos, Diferencas2021, ::testing::Values(2020, 2021, 2024));
