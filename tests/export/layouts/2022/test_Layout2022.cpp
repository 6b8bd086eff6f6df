// The 2022 layout: each of its differences from 2023 and 2024, with the year
// as a column, and the routines of its module.

#include "export/AnoFixture.h"

#include "core/ScriptedDialogs.h"

#include <QTemporaryFile>

#include <algorithm>

inline void PrintTo(const QString &t, std::ostream *os) { *os << '"' << t.toStdString() << '"'; }

using namespace orb::exporta;
using namespace orb::exporta::test;
using orb::Value;

namespace {

class Diferencas2022 : public PorAno {
protected:
    bool em2022() const { return exercicio == 2022; }
    // The year's value in a case of the three years.
    template <class T> T doAno(T a2022, T a2023, T a2024) const
    {
        return exercicio == 2022 ? a2022 : exercicio == 2023 ? a2023 : a2024;
    }
    void contaBancaria(const char *conta, const char *balcoOrb, const char *classe)
    {
        insere("DESCON", {{"CONTA", Value(conta)},
                          {"AGENCIA", Value("1234-5")},
                          {"BANCO", Value("1")},
                          {"BALCO", Value("1112")},
                          {"BALCO_ORB", Value(balcoOrb)},
                          {"CLASSQZ", Value(classe)},
                          {"EMPRESA", Value(1)},
                          {"SALDOINICIAL", Value(dec("100"))},
                          {"DT_INSERIR_CORVALIA", Value(dia(1, 1))}});
        abertura(conta, dec("100"));
    }
    static QStringList ordenado(QStringList l)
    {
        l.sort();
        return l;
    }
};

} // namespace

// Bank accounts and reconciliation take the class by the chart account in
// 2022 (investments 111115 and 11441 are "2", every other "1"); later years
// by the recorded class ("5" is "1", "6" is "2").
TEST_P(Diferencas2022, BankAccountClassUnitsOfClassSixAndCommitments)
{
    contaBancaria("1111-1", "111111901", "6"); // a movement account recorded as an investment
    contaBancaria("2222-2", "114410001", "5"); // a judicial deposit recorded as a movement account
    auto jan = secao(1);
    corre(*jan, [](auto &a) { a.CadastroDazaru(); });
    // January's cash row first, class "0" in every year.
    EXPECT_EQ(em(*jan, "aux:tipoContBancaria"), em2022() ? (QStringList{"0", "1", "2"}) : (QStringList{"0", "2", "1"}));

    auto conc = secao(2);
    corre(*conc, [](auto &a) { a.ConciliacaoBancaria(); });
    const QStringList classes = em(*conc, "aux:tipoContBancaria");
    ASSERT_EQ(classes.size(), 2);
    EXPECT_EQ(ordenado(em(*conc, "aux:numeroContBancaria")), (QStringList{"0000011111", "0000022222"}));
    const QStringList contas = em(*conc, "aux:numeroContBancaria");
    const int movimento = contas.indexOf(QStringLiteral("0000011111"));
    EXPECT_EQ(classes[movimento], em2022() ? "1" : "2");
    EXPECT_EQ(classes[1 - movimento], em2022() ? "2" : "1");

    // Units of class 6 go with another entity's January file from 2023 on.
    insere("TABUNIDADE", {{"CODLO", Value("030600")}, {"NOME", Value("FUNDO")}, {"CODORB", Value("6")}});
    auto unidades = secao(1);
    unidades->DefineEntidade(2, false, false);
    corre(*unidades, [](auto &a) { a.UnidadeOrcamentaria(); });
    EXPECT_EQ(ordenado(em(*unidades, "aux:codigoUnidOrcamentaria")),
              em2022() ? QStringList{"020200"} : (QStringList{"020200", "030600"}));

    // Commitments by unit and number in 2022, by unit, date and number later.
    fornecedor(1, "01", "111.444.777-35");
    insere("VINCODIGO", {{"VINGRUPO", Value("999")}, {"VINCODIGO", Value("0")}});
    ficha(1);
    empenho(1, 1, dia(2, 20));
    empenho(2, 1, dia(2, 5));
    auto fev = secao(2, true);
    corre(*fev, [](auto &a) { a.Empenhos(); });
    const QString d5 = dia(2, 5).toString(Qt::ISODate), d20 = dia(2, 20).toString(Qt::ISODate);
    EXPECT_EQ(em(*fev, "emp:dataEmisEmpenho"), em2022() ? (QStringList{d20, d5}) : (QStringList{d5, d20}));

    // Month 13: an unpaid commitment of an allocation without source group
    // is "001" in 2022; later the commitment's own group comes first.
    insere("DESDIS", {{"FICHA", Value(3)},
                      {"EMPRESA", Value(1)},
                      {"EXTRA", Value("N")},
                      {"CODLO", Value("020100")},
                      {"FUNCAO", Value("04")},
                      {"SUBFUNCAO", Value("122")},
                      {"PROGRAMA", Value("0002")},
                      {"PROJATIV", Value("2001")},
                      {"CFPRO", Value("04.122.0002.2001")},
                      {"CATEC", Value("3.3.90.30.00")},
                      {"FONINDUSO", Value("0")}});
    ano().execute(QStringLiteral("DELETE FROM DESPES"));
    empenho(3, 3, dia(3, 1), {{"FRG", Value("600")}});
    auto rp = secao(13, true);
    corre(*rp, [](auto &a) { a.RestosInscritos(); });
    EXPECT_EQ(em(*rp, "gen:tipoFontRecurso"), QStringList{em2022() ? "001" : "600"});
}

// 2022's withholdings: the allocation's unit, the commitment's creditor
// first, and only positive rows summed; later years take the former unit,
// the extra-budget account's creditor and net every row.
TEST_P(Diferencas2022, Withholdings)
{
    fornecedor(1, "02", "11.222.333/0001-81"); // the commitment's creditor
    fornecedor(2, "02", "60.701.190/0001-04"); // the withholding body
    insere("EXTRA", {{"EMPRESA", Value(1)},
                     {"EXTRA", Value(50)},
                     {"BALCO_ORB", Value("218810101")},
                     {"TIPO_ORB", Value(1)},
                     {"CODIF", Value(2)}});
    ficha(1);
    empenho(1, 1, dia(2, 1), {{"CODLO_ANT", Value("020200")}});
    insere("RECTAB", {{"CODRE", Value("9999")}, {"NOMRE", Value("INSS")}});
    insere("RECDIS", {{"FICHA", Value(90)},
                      {"EMPRESA", Value(1)},
                      {"EXTRA", Value("S")},
                      {"CODRE", Value("9999")},
                      {"FICHA_EXTRA", Value(50)}});
    insere("DESLIQ",
           {{"PKEMP", Value(1)}, {"NUMSUB", Value(3)}, {"DATAE", Value(dia(2, 2))}, {"VADEM", Value(dec("1000"))}});
    insere("DESSUB", {{"PKEMP", Value(1)}, {"NUMSUB", Value(1)}, {"NUMLIQ", Value(3)}});
    insere("ORDPAG", {{"ORDPG", Value(100)}, {"EMPRESA", Value(1)}});
    insere("SUBORD", {{"ORDPG", Value(100)}, {"PKEMP", Value(1)}, {"NUMSUB", Value(1)}});
    for (const char *valor : {"30", "-10"})
        insere("RECEIT", {{"FICHA", Value(90)},
                          {"PKEMP", Value(1)},
                          {"NUMSUB", Value(1)},
                          {"DTLAN", Value(dia(2, 3))},
                          {"VAREC", Value(dec(valor))}});
    auto m = secao(2, true);
    corre(*m, [](auto &a) { a.Retencao(); });
    EXPECT_EQ(em(*m, "emp:codigoUnidOrcamentaria"), QStringList{em2022() ? "020100" : "020200"});
    EXPECT_EQ(em(*m, "emp:cpfCnpjCredor"), QStringList{em2022() ? "11222333000181" : "60701190000104"});
    EXPECT_EQ(em(*m, "emp:valorRetencao"), QStringList{em2022() ? "0000000000030.00" : "0000000000020.00"});
    EXPECT_EQ(em(*m, "emp:numeroDocuLiquidacao"), QStringList{"0000003"});
    EXPECT_EQ(em(*m, "emp:tipoRetencao"), QStringList{"1"});
}

// The current-account writers where 2022 rules otherwise: the bank
// account's class by the line's account, accruals line by line with the
// movement that knows no reversal and the extra-budget account's
// withholding kind, and the liquidation numbers' widths.
TEST_P(Diferencas2022, ItemWriters)
{
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(exercicio - 1)}, {"QNT", Value(8)}});
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(exercicio)}, {"QNT", Value(8)}});
    insere("EXTRA",
           {{"EMPRESA", Value(1)}, {"EXTRA", Value(50)}, {"BALCO_ORB", Value("218810101")}, {"TIPO_ORB", Value(3)}});
    const Value anterior(QString::number(exercicio - 1));
    const Value fevereiro(dia(2, 10));
    const std::vector<Coluna> banco = {
        {"BANCO", Value("001")}, {"AGENCIA", Value("1234")}, {"CONTA_XML", Value("12345")}};
    const auto com = [](std::vector<Coluna> a, const std::vector<Coluna> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    for (const auto &[balco, tipo] : std::vector<std::pair<const char *, const char *>>{{"111111901", "(2)"},
                                                                                        {"114410001", "(2)"},
                                                                                        {"622130400", "(12)"},
                                                                                        {"632210100", "(16)"},
                                                                                        {"218810101", "(20)"},
                                                                                        {"532100000", "(13)"},
                                                                                        {"632910000", "(14)"},
                                                                                        {"632110000", "(15)"}})
        conta(QString::fromLatin1(balco), QString::fromLatin1(tipo));
    const std::vector<Coluna> empenho = {{"NDOC", Value("5")}, {"NUMLIQ", Value("7")}, {"DATA_XML", fevereiro}};
    const std::vector<Coluna> retido = {
        {"NDOC", Value("5")}, {"ANO_DOC", anterior}, {"NUMLIQ", Value("7")}, {"FORN_IDENT", Value("11222333000181")}};
    linha(1, "111111901", "10", "", com(banco, {{"CONTA_TIPO", Value("6")}}));
    linha(2, "114410001", "10", "", com(banco, {{"CONTA_TIPO", Value("5")}}));
    linha(3, "622130400", "", "10", com(com(banco, empenho), {{"CONTA_TIPO", Value("6")}}));
    linha(4, "632210100", "", "10",
          com(com(banco, empenho), {{"CONTA_TIPO", Value("6")}, {"NDOC_TIPO", Value("1")}, {"ANO_DOC", anterior}}));
    // Two equal withholdings of one entry, then a reversed one without its
    // own kind, whose extra-budget account has kind 3.
    linha(5, "218810101", "", "10", com(retido, {{"TIPO_RECURSO", Value("1")}}));
    linha(5, "218810101", "", "10", com(retido, {{"TIPO_RECURSO", Value("1")}}));
    linha(7, "218810101", "", "10", com(retido, {{"ESTORNO", Value("S")}, {"FICHA_DES", Value(50)}}));
    linha(8, "532100000", "10", "",
          {{"NDOC", Value("9")}, {"NDOC_TIPO", Value("2")}, {"ANO_DOC", anterior}, {"DTREF", Value(dia(1, 2))}});
    linha(9, "632910000", "10", "",
          {{"NDOC", Value("9")},
           {"NDOC_TIPO", Value("1")},
           {"ANO_DOC", anterior},
           {"NUMLIQ", Value("45")},
           {"DATA_XML", fevereiro}});
    linha(10, "632110000", "10", "",
          {{"NDOC", Value("9")},
           {"NDOC_TIPO", Value("1")},
           {"ANO_DOC", anterior},
           {"NUMLIQ", Value("7")},
           {"DATA_XML", fevereiro}});
    geral().DefineMes(2, exercicio);
    lancamentos();

    // (2) twice, (12), (16).
    EXPECT_EQ(textos(QStringLiteral("cc:tipoContBancaria")),
              em2022() ? (QStringList{"1", "2", "1", "1"}) : (QStringList{"2", "1", "2", "2"}));
    // (20): one item a line in 2022, the entry's equal lines summed later.
    EXPECT_EQ(textos(QStringLiteral("cc:tipoRegiConsignacao")),
              em2022() ? (QStringList{"2", "2", "2"}) : (QStringList{"2", "3"}));
    EXPECT_EQ(textos(QStringLiteral("cc:tipoRetencao")),
              em2022() ? (QStringList{"1", "1", "3"}) : (QStringList{"1", ""}));
    EXPECT_EQ(errosDaSecao(20).filter(QStringLiteral("SEM TIPO DE RETENCAO")),
              em2022() ? QStringList{} : QStringList{s("20|7|LANÇAMENTO SEM TIPO DE RETENCAO VALIDO!")});

    // The liquidation numbers, the table giving eight digits: by writer and
    // year, seven where the year's layout fixes the width.
    const QString fixo = QStringLiteral("0000007"), tabela = QStringLiteral("00000007");
    struct Caso {
        const char *escritor;
        QString em2022, em2023, em2024;
    };
    const std::vector<Caso> casos = {
        {"(12) pagamento", fixo, fixo, tabela},
        {"(16) pagamento de RP sem ato", fixo, fixo, fixo},
        {"(20) competência", tabela, fixo, tabela},
        {"(20) competência estornada", tabela, fixo, tabela},
        {"(13) inscrição não processada", QStringLiteral("00000000"), QStringLiteral("0000000"),
         QStringLiteral("0000000")},
        {"(14) cancelamento de 2018 em diante", QStringLiteral("0000045"), QStringLiteral("00000045"),
         QStringLiteral("00000045")},
        {"(15) liquidação de RP", fixo, tabela, tabela},
    };
    QStringList esperados;
    for (const Caso &c : casos) {
        esperados << doAno(c.em2022, c.em2023, c.em2024);
        if (em2022() && QByteArray(c.escritor) == "(20) competência")
            esperados << c.em2022; // the second equal line
    }
    EXPECT_EQ(textos(QStringLiteral("cc:numeroDocuLiquidacao")), esperados);
}

INSTANTIATE_TEST_SUITE_P(Anos, Diferencas2022, ::testing::Values(2022, 2023, 2024));

// The routines the run does not call, on the 2020 to 2022 modules: the
// width of liquidation numbers by the document's year, the journal's
// renumbering and consistency tests.
using Rotinas = PorAno;

TEST_P(Rotinas, OfTheOlderModules)
{
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(exercicio)}, {"QNT", Value(8)}});
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(exercicio - 1)}, {"QNT", Value(4)}});
    auto m = modulo();
    const QString atual = QString::number(exercicio), anterior = QString::number(exercicio - 1),
                  antigo = QString::number(exercicio - 2);
    const struct {
        QString numero, ano;
        int largura;
        const char *esperado;
    } larguras[] = {{"123", atual, 7, "00000123"},   // the table's width
                    {"123", anterior, 7, "0000123"}, // four is too few: the caller's
                    {"123", antigo, 6, "000123"},    // no row for the year
                    {"123", "", 7, "0000123"}};      // no year
    // 2020's module has no width table: its writers use fixed widths.
    if (exercicio >= 2021) {
        for (const auto &l : larguras)
            EXPECT_EQ(m->QntCaracterNumLiq(l.numero, l.ano, l.largura), s(l.esperado)) << l.ano.toStdString();
    }

    conta(QStringLiteral("111110100"), QStringLiteral("(10)"));
    linha(0, QStringLiteral("111110100"), QStringLiteral("1,00"), QString(),
          {{"EVENTO", Value("E1")}, {"CHAVE", Value("K1")}, {"SEQ_VIDUDE", Value(-1)}});
    linha(0, QStringLiteral("111110100"), QString(), QStringLiteral("1,00"),
          {{"EVENTO", Value("E1")}, {"CHAVE", Value("K1")}, {"SEQ_VIDUDE", Value(-1)}});
    ScriptedDialogs dialogos;
    {
        ScopedDialogs escopo(dialogos);
        ASSERT_TRUE(m->AcertaSequenciaVIDUDE());
    }
    const auto numeros = ano().query(QStringLiteral("SELECT DISTINCT SEQ_VIDUDE FROM CONDIA_ORB")).rows;
    ASSERT_EQ(numeros.size(), 1u);
    EXPECT_GT(numeros.front()[0].toInt(), 0);

    EXPECT_TRUE(m->VerificaRP());
    EXPECT_TRUE(m->VerificaDazaru());
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    f.write("um\ndois\n");
    f.close();
    EXPECT_EQ(TdmGeralAnual::QuantasLin(f.fileName()), 2);
}

INSTANTIATE_TEST_SUITE_P(Anos, Rotinas, ::testing::Values(2020, 2021, 2022));

// The consolidated choice reaches the modules from 2023 on only; the older
// layouts have no consolidated sections.
using Consolidado = PorAno;

TEST_P(Consolidado, OnlyFrom2023)
{
    auto m = modulo();
    m->DefineEntidade(1, true, true);
    EXPECT_EQ(m->_Consolidado, exercicio >= 2023);
    m->DefineEntidade(1, true, false);
    EXPECT_FALSE(m->_Consolidado);
}

INSTANTIATE_TEST_SUITE_P(Anos, Consolidado, ::testing::Values(2020, 2021, 2022, 2023, 2024, 2025));
