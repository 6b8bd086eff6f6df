// The 2025 commitments file: commitments, withholdings and unpaid commitments.

#include "export/ExportacaoFixture.h"

using namespace orb::exporta;
using namespace orb::exporta::test;
using orb::Value;

namespace {

// Decodes UTF-8 because the expected messages below hold accented capitals such as CÓDIGO; read as
// Latin-1 they would not match the log.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }
orb::Decimal dec(const char *t) { return orb::Decimal::fromString(QString::fromLatin1(t)); }

// Fixture whose rows agree with each other: budget ficha 1, an authorizer for unit 020100 and the
// application pair 999/0. Once supplier 1 exists, a plain empenho() exports with no row in section
// 15, so each test breaks just the piece it is about.
class EmpenhosRP2025 : public BaseExportacao {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the inserts below already go through ano().
        BaseExportacao::SetUp();
        // Budget ficha 1 of unit 02.01.00 and its authorizer all year.
        ficha(1, "N", "");
        // Stored with punctuation on purpose: the tests expect the bare digits 52998224725 in the
        // file. The authorizer row below reaches this CPF through CODIGO_AG 1.
        ano().execute(QStringLiteral("INSERT INTO ORBQZ_AGENTEPOLITICO (PK_ORBQZ_AGENTEPOLITICO, CODIGO, CPF) "
                                     "VALUES (-1, 1, '529.982.247-25')"));
        // The term spans the whole year, so it covers both the default commitment date of 10
        // February and the 31 December used at year end.
        ano().execute(QStringLiteral("INSERT INTO ORBQZ_ORDENADOR (PK_ORBQZ_ORDENADOR, CODIGO, CODIGO_AG, UNIDADE, "
                                     "DTINI, DTFIM) VALUES (-1, 1, 1, '020100', '2025-01-01', '2025-12-31')"));
        // The same pair that empenho() puts in VINGRUPO and VINCODIGO. Without this row
        // commitments would be logged as having an unregistered application code.
        ano().execute(
            QStringLiteral("INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO) VALUES (-1, '999', '0')"));
    }

    // Rows are found again by FICHA, not by the -1 given as key. FONGRUPO starts as the valid
    // number 500; tests that need a bad group update it afterwards.
    void ficha(int ficha, const char *extra, const char *balco)
    {
        ano().execute(
            QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA, EMPRESA, EXTRA, CODLO, FUNCAO, SUBFUNCAO, "
                           "PROGRAMA, PROJATIV, CFPRO, CATEC, FONINDUSO, FONGRUPO, BALCO) VALUES (-1, :F, 1, :X, "
                           "'020100', '04', '122', '0002', '2001', '04.122.0002.2001', '3.3.90.30.00', '0', "
                           "'500', :B)"),
            {{QStringLiteral("F"), Value(ficha)},
             {QStringLiteral("X"), Value(s(extra))},
             {QStringLiteral("B"), Value(s(balco))}});
    }

    // An empty insmf makes a supplier that is registered but has no document, which is a different
    // case from a CODIF with no row at all.
    void fornecedor(int codif, const char *tipo, const char *insmf)
    {
        ano().execute(
            QStringLiteral("INSERT INTO DESFOR (PK_DESFOR, CODIF, NOME, INSMF, CODTIP) VALUES (-1, :C, 'F', :I, :T)"),
            {{QStringLiteral("C"), Value(codif)},
             {QStringLiteral("I"), Value(s(insmf))},
             {QStringLiteral("T"), Value(s(tipo))}});
    }

    // A commitment of ficha 1 on 10/02/2025 with any other columns.
    void empenho(int pkemp, const QString &nempg, std::vector<Coluna> outras = {})
    {
        // Defaults that pass the checks: a history of 60 letters is long enough to need no
        // complement, and ficha, supplier and application pair all point at fixture rows. Supplier
        // 1 is the exception, since each test must create it.
        std::vector<Coluna> c = {{"PK_DESPES", Value(-1)},
                                 {"PKEMP", Value(pkemp)},
                                 {"FICHA", Value(1)},
                                 {"NEMPG", Value(nempg)},
                                 {"TPEM", Value(QStringLiteral("OR"))},
                                 {"DATAE", Value(QDate(2025, 2, 10))},
                                 {"VADEM", Value(dec("1234.5"))},
                                 {"CODIF", Value(1)},
                                 {"CATEGORIA", Value(QStringLiteral("3"))},
                                 {"GRUPO", Value(QStringLiteral("3"))},
                                 {"MODALIDADE", Value(QStringLiteral("90"))},
                                 {"ELEMENTO", Value(QStringLiteral("30"))},
                                 {"DESDOBRO", Value(QStringLiteral("01"))},
                                 {"CATEC", Value(QStringLiteral("3.3.90.30.01"))},
                                 {"PRODU", Value(QString(60, u'H'))},
                                 {"FONRO", Value(QStringLiteral("9999"))},
                                 {"VINGRUPO", Value(QStringLiteral("999"))},
                                 {"VINCODIGO", Value(QStringLiteral("0"))}};
        // Callers pass in outras both columns already listed above, such as VADEM, whose value
        // must win over the default, and new ones, such as CODOBRA.
        insere("DESPES", std::move(c), outras);
    }

    void liquidacao(int pkemp, int numsub, const QDate &data, const char *valor)
    {
        ano().execute(
            QStringLiteral("INSERT INTO DESLIQ (PK_DESLIQ, PKEMP, NUMSUB, DATAE, VADEM) VALUES (-1, :P, :N, :D, :V)"),
            {{QStringLiteral("P"), Value(pkemp)},
             {QStringLiteral("N"), Value(numsub)},
             {QStringLiteral("D"), Value(data)},
             {QStringLiteral("V"), Value(dec(valor))}});
    }

    // Runs the whole export. Rows and DefineMes must be in place before it; de(), estado() and
    // errosDaSecao() are read after it.
    void empenhos()
    {
        auto m = modulo();
        m->Gera_EmpenhoseRP();
    }
    // One entry per occurrence of the element, in file order. An element without text counts as an
    // empty string, so positions still line up with the commitments.
    QStringList de(const char *nome) { return textos(s(nome), "EmpenhoseRP.xml"); }
    int estado(const char *elemento)
    {
        for (const LinhaStatus &l : geral().lstStatus)
            if (l.elemento == QLatin1String(elemento))
                return l.estado;
        // -1 keeps a missing status row apart from the states the tests expect, 0 and 3.
        return -1;
    }
};

} // namespace

// Writes one commitment per case and compares creditors by position. The same supplier can pass or
// fail depending on the nature of the expense: supplier 3 has no document and is accepted as zeros
// under 1/11 and 3/08/53, but is logged under 3/30/01. There, type 03 still sends zeros while type
// 02 sends an empty text.
TEST_F(EmpenhosRP2025, CreditorByNatureAndSupplierType)
{
    fornecedor(1, "01", "111.444.777-35");
    fornecedor(2, "03", "12345");
    fornecedor(3, "03", "");
    fornecedor(4, "02", "");
    const struct Caso {
        const char *grupo, *elemento, *desdobro;
        int codif;
        const char *credor;
        bool erro;
    } casos[] = {
        {"1", "11", "00", 3, "00000000000000", false}, // payroll: no supplier asked
        {"1", "13", "00", 1, "11144477735", false},    // 13 is exempt only for unpaid commitments
        {"3", "08", "53", 3, "00000000000000", false}, {"3", "08", "54", 1, "11144477735", false},
        {"3", "36", "07", 4, "00000000000000", false}, {"3", "30", "01", 2, "00000000000000", false},
        {"3", "30", "01", 3, "00000000000000", true},  {"3", "30", "01", 4, "", true},
    };
    int n = 1;
    QStringList esperados, errosEsperados;
    for (const Caso &c : casos) {
        // Padded to three digits, 1 becoming 001, so that text order and numeric order of the
        // commitments agree.
        const QString nempg = QStringLiteral("%1").arg(n, 3, 10, QChar(u'0'));
        // CATEC is cleared because the default 3.3.90.30.01 would contradict cases such as
        // 1/11/00; the separate columns then carry the classification.
        empenho(n, nempg,
                {{"GRUPO", Value(s(c.grupo))},
                 {"ELEMENTO", Value(s(c.elemento))},
                 {"DESDOBRO", Value(s(c.desdobro))},
                 {"CODIF", Value(c.codif)},
                 {"CATEC", Value()}});
        esperados << s(c.credor);
        // The row is keyed by supplier code, not by commitment number, so the last two cases give
        // 15|3 and 15|4.
        if (c.erro)
            errosEsperados << QStringLiteral("15|%1|CPF/CNPJ DO CREDOR INVALIDO").arg(c.codif);
        ++n;
    }
    empenhos();
    EXPECT_EQ(de("emp:cpfCnpjCredor"), esperados);
    EXPECT_EQ(errosDaSecao(15), errosEsperados);
    // State 0 is expected even with two creditors logged: a refused document does not fail the
    // section.
    EXPECT_EQ(estado("Empenho"), 0);
}

// Pins the limits of the history text: 49 characters get the complement, 50 stand alone, 600 are
// cut to 510, and a null gets a fixed sentence. The last case holds a line break before "um",
// which must vanish while the text is upper-cased to LINHAUM.
TEST_F(EmpenhosRP2025, HistoryTypeSubElementAndAmount)
{
    fornecedor(1, "01", "111.444.777-35");
    // Serves the second case, the one that sets CATEC. Its 3005 cannot come from DESDOBRO, which
    // stays 01 and gives 3001 in the other cases.
    ano().execute(QStringLiteral("INSERT INTO TABCATEC (PK_TABCATEC, CATEC, COD_ORB) VALUES (-1, '3.3.90.30.05', "
                                 "'33903000000501')"));
    const struct Caso {
        QString produ;
        const char *tpem, *catec, *historico, *sub;
    } casos[] = {
        {QString(49, u'A'), "OR", "", "", "3001"},
        {QString(50, u'B'), "ES", "3.3.90.30.05", "", "3005"},
        {QString(600, u'C'), "GL", "", "", "3001"},
        {QString(), "AN", "", "NADA FOI INFORMADO NO HISTORICO DO EMPENHO DE DESPESA", "3001"},
        {QStringLiteral("linha\num"), "XX", "", "LINHAUM TEXTO COMPLEMENTAR DO EMPENHO DE DESPESA DA ENTIDADE", "3001"},
    };
    int n = 1;
    for (const Caso &c : casos) {
        // The number goes in unpadded here, so the 0000001 checked below shows that the writer
        // pads it to seven digits.
        empenho(n, QString::number(n),
                {{"PRODU", c.produ.isNull() ? Value() : Value(c.produ)},
                 {"TPEM", Value(s(c.tpem))},
                 {"CATEC", *c.catec ? Value(s(c.catec)) : Value()}});
        ++n;
    }
    empenhos();
    const QStringList h = de("emp:historicoEmpenho");
    // Stops the test on a wrong count, since the lines below index h directly.
    ASSERT_EQ(h.size(), 5);
    EXPECT_EQ(h[0], QString(49, u'A') + QStringLiteral(" TEXTO COMPLEMENTAR DO EMPENHO DE DESPESA DA ENTIDADE"));
    EXPECT_EQ(h[1], QString(50, u'B'));
    EXPECT_EQ(h[2], QString(510, u'C'));
    EXPECT_EQ(h[3], s(casos[3].historico));
    EXPECT_EQ(h[4], s(casos[4].historico));
    // OR, ES, GL and AN map to 1 to 4. The unknown XX leaves the element empty, and the last check
    // shows that it logs nothing.
    EXPECT_EQ(de("emp:tipoEmpenho"), (QStringList{"1", "2", "3", "4", ""}));
    EXPECT_EQ(de("emp:codigoSubeDespesa"), (QStringList{"3001", "3005", "3001", "3001", "3001"}));
    // Thirteen integer digits, a point and two decimals: 1234.5 becomes 0000000001234.50. value(0)
    // yields an empty string on an empty list, so a missing element fails the comparison instead
    // of crashing.
    EXPECT_EQ(de("emp:valorEmpenho").value(0), QStringLiteral("0000000001234.50"));
    EXPECT_EQ(de("emp:numeroEmpenho").value(0), QStringLiteral("0000001"));
    EXPECT_EQ(de("emp:cpfOrdeDespesa").value(0), QStringLiteral("52998224725"));
    EXPECT_EQ(de("gen:ioc").value(0), QStringLiteral("1"));
    EXPECT_EQ(errosDaSecao(15), QStringList{});
}

TEST_F(EmpenhosRP2025, RefusalsOfOneCommitmentGiveOneRowPerKey)
{
    // No supplier, an application pair not registered, a group that is not a
    // number, no authorizer on the date: logged, the commitment still written.
    empenho(1, QStringLiteral("001"),
            {{"CODIF", Value(9)}, {"VINCODIGO", Value(QStringLiteral("7"))}, {"DATAE", Value(QDate(2025, 2, 10))}});
    ano().execute(QStringLiteral("UPDATE DESDIS SET FONGRUPO = 'X1' WHERE FICHA = 1"));
    // Moves the start of the term past the commitment date of 10 February, leaving the unit
    // without an authorizer; the CPF is then written as eleven zeros.
    ano().execute(QStringLiteral("UPDATE ORBQZ_ORDENADOR SET DTINI = '2025-03-01'"));
    empenhos();
    EXPECT_EQ(de("emp:Empenho").size(), 1);
    EXPECT_EQ(de("emp:cpfOrdeDespesa"), QStringList{QStringLiteral("00000000000")});
    // The bad source group has no row of its own: its key would be 001, already taken by the
    // application code message. The missing supplier gives two rows because its messages use
    // different keys, 9 and FORNECEDOR 9.
    EXPECT_EQ(errosDaSecao(15),
              (QStringList{s("15|001|CÓDIGO DE APLICAÇÃO INFORMADO NO EMPENHO - [999 ] NÃO CADASTRADO NA "
                             "ENTIDADE  1"),
                           s("15|020100|UNIDADE ORÇ. SEM ORDENADOR DE DESPESA"), s("15|9|CPF/CNPJ DO CREDOR INVALIDO"),
                           s("15|FORNECEDOR 9|FORNECEDOR 9 DO EMPENHO 001 NÃO ESTÁ CADASTRADO")}));
    EXPECT_EQ(estado("Empenho"), 0);
}

TEST_F(EmpenhosRP2025, ASourceGroupThatIsNotANumberIsRefusedNotFatal)
{
    // The validation's reading of the group raises the one conversion error;
    // the writer refuses the group and still writes the commitment.
    fornecedor(1, "01", "111.444.777-35");
    empenho(1, QStringLiteral("001"));
    // The group is the one fault here, so key 001 is free and the source message appears, unlike
    // in the test above.
    ano().execute(QStringLiteral("UPDATE DESDIS SET FONGRUPO = 'X1' WHERE FICHA = 1"));
    empenhos();
    EXPECT_EQ(de("emp:Empenho").size(), 1);
    const QStringList e = errosDaSecao(15);
    ASSERT_EQ(e.size(), 1) << e.join(u'\n').toStdString();
    EXPECT_TRUE(e[0].startsWith(s("15|001|FONTE DE RECURSO INFORMADA NO EMPENHO - [X1"))) << e[0].toStdString();
    EXPECT_EQ(estado("Empenho"), 0);
}

// Both terms cover 10 February. The second starts later, on 1 February against 1 January, and wins
// although it ends sooner. Two commitments meet the overlap, but the row is keyed by unit 020100,
// so it is logged once.
TEST_F(EmpenhosRP2025, OverlappingAuthorizersGiveTheLatestTermAndOneRow)
{
    fornecedor(1, "01", "111.444.777-35");
    ano().execute(QStringLiteral("INSERT INTO ORBQZ_AGENTEPOLITICO (PK_ORBQZ_AGENTEPOLITICO, CODIGO, CPF) "
                                 "VALUES (-1, 2, '390.533.447-05')"));
    ano().execute(QStringLiteral("INSERT INTO ORBQZ_ORDENADOR (PK_ORBQZ_ORDENADOR, CODIGO, CODIGO_AG, UNIDADE, "
                                 "DTINI, DTFIM) VALUES (-1, 2, 2, '020100', '2025-02-01', '2025-02-28')"));
    empenho(1, QStringLiteral("001"));
    empenho(2, QStringLiteral("002"));
    empenhos();
    EXPECT_EQ(de("emp:cpfOrdeDespesa"), (QStringList{"39053344705", "39053344705"}));
    const QStringList e = errosDaSecao(15);
    ASSERT_EQ(e.size(), 1);
    EXPECT_TRUE(e[0].startsWith(s("15|020100|UNIDADE ORÇ. COM MAIS DE UM ORDENADOR"))) << e[0].toStdString();
}

// Runs with no commitment at all: both sections are expected in state 3, and the query for unpaid
// commitments is empty text for this period.
TEST_F(EmpenhosRP2025, FebruaryReadsNoUnpaidCommitments)
{
    empenhos();
    EXPECT_TRUE(de("emp:RestosApagar").isEmpty());
    EXPECT_EQ(estado("RestosApagar"), 3);
    EXPECT_EQ(estado("Empenho"), 3);
    EXPECT_TRUE(modulo()->ComandoRestosInscritos().isEmpty());
}

TEST_F(EmpenhosRP2025, YearEndListsACommitmentOnceWhateverItsLiquidations)
{
    fornecedor(1, "01", "111.444.777-35");
    // 1000 committed, 300 and 200 liquidated in the year, nothing paid:
    // 500 processed and 500 not processed.
    empenho(1, QStringLiteral("001"), {{"VADEM", Value(dec("1000"))}, {"CODOBRA", Value(7)}});
    liquidacao(1, 1, QDate(2025, 3, 1), "300");
    // A second liquidation would double the output if the query joined the rows instead of summing
    // them: 300 + 200 gives 500 processed, and 1000 - 500 leaves 500 not processed.
    liquidacao(1, 2, QDate(2025, 4, 1), "200");
    ano().execute(QStringLiteral("INSERT INTO CADOBRA (PK_CADOBRA, SEQUENCIAL) VALUES (-1, 7)"));
    ano().execute(
        QStringLiteral("INSERT INTO CONTRATOS (PK_CONTRATOS, CODIGO, SACOP, NUMOBRA) VALUES (-1, 1, 'C-1', 7)"));
    // A second contract for the same work 7 must neither repeat the commitment nor replace C-1 as
    // the number sent.
    ano().execute(
        QStringLiteral("INSERT INTO CONTRATOS (PK_CONTRATOS, CODIGO, SACOP, NUMOBRA) VALUES (-1, 2, 'C-2', 7)"));
    // Period 13 is the year end: it writes unpaid commitments and no ordinary ones, and must be
    // set before the export runs.
    geral().DefineMes(13, 2025);
    empenhos();
    EXPECT_TRUE(de("emp:Empenho").isEmpty());
    EXPECT_EQ(de("emp:tipoRestPagar"), (QStringList{"1", "2"}));
    EXPECT_EQ(de("emp:valorEmpenho"), (QStringList{"0000000000500.00", "0000000000500.00"}));
    EXPECT_EQ(de("emp:numeroContOrb"), (QStringList{"C-1", "C-1"}));
    // The authorizer in office on the period's first day, 31 December.
    EXPECT_EQ(de("emp:cpfOrdeDespesa"), (QStringList{"52998224725", "52998224725"}));
    EXPECT_EQ(errosDaSecao(17), QStringList{});
}

TEST_F(EmpenhosRP2025, NegativeWithholdingBalanceIsReportedNotSent)
{
    geral().DefineMes(1, 2025);
    // Each text fills two columns through one placeholder, EXTRA and BALCO_ORB. Both fichas share
    // type 2 and supplier 1, so the account is what sets them apart.
    for (const char *extra : {"50, '218810101'", "51, '218810105'"})
        ano().execute(QStringLiteral("INSERT INTO EXTRA (PK_EXTRA, EMPRESA, EXTRA, BALCO_ORB, TIPO_ORB, CODIF) VALUES "
                                     "(-1, 1, %1, 2, 1)")
                          .arg(QLatin1String(extra)));
    fornecedor(1, "02", "11.222.333/0001-81");
    // Only 001 is sent. 002 has a negative balance and is logged; 003, from 2018, and 004, on
    // ficha 51, are neither sent nor logged.
    const char *linhas[][5] = {{"020100", "001", "2023", "50", "150.25"},
                               {"020100", "002", "2023", "50", "-10"},
                               {"020100", "003", "2018", "50", "99"},
                               {"020100", "004", "2023", "51", "77"}};
    for (auto &l : linhas)
        ano().execute(
            QStringLiteral("INSERT INTO DESPES_RETENCAO_SALDO (PK_DESPES_RETENCAO_SALDO, EMPRESA, CODLO, NEMPG, "
                           "ANO_EMPENHO, NUMLIQ, FICHA_EXTRA, SALDO) VALUES (-1, 1, :U, :N, :A, '1', :F, :S)"),
            {{QStringLiteral("U"), Value(s(l[0]))},
             {QStringLiteral("N"), Value(s(l[1]))},
             {QStringLiteral("A"), Value(s(l[2]).toInt())},
             {QStringLiteral("F"), Value(s(l[3]).toInt())},
             {QStringLiteral("S"), Value(dec(l[4]))}});
    empenhos();
    EXPECT_EQ(de("emp:numeroEmpenho"), QStringList{QStringLiteral("0000001")});
    EXPECT_EQ(de("emp:valorRetencao"), QStringList{QStringLiteral("0000000000150.25")});
    EXPECT_EQ(de("emp:cpfCnpjCredor"), QStringList{QStringLiteral("11222333000181")});
    EXPECT_EQ(de("emp:tipoOrigRetencao"), QStringList{QStringLiteral("2")});
    const QStringList e = errosDaSecao(16);
    ASSERT_EQ(e.size(), 1);
    // The key opens with commitment number, year and liquidation, which tells apart balances of
    // the same commitment.
    EXPECT_TRUE(e[0].startsWith(QStringLiteral("16|002/2023/1/2|"))) << e[0].toStdString();
    EXPECT_EQ(estado("Retencao"), 0);
}

// Dots, slashes, dashes and commas go, while spaces and letters stay, so "1,2 a" becomes "12 a".
// The result is not guaranteed to be all digits.
TEST_F(EmpenhosRP2025, TiraPontosCPF)
{
    EXPECT_EQ(TdmGeral2025::tirapontosCPF(QStringLiteral("11.222.333/0001-81")), QStringLiteral("11222333000181"));
    EXPECT_EQ(TdmGeral2025::tirapontosCPF(QStringLiteral("1,2 a")), QStringLiteral("12 a"));
    EXPECT_EQ(TdmGeral2025::tirapontosCPF(QString()), QString());
}

#include "XmlLint.h"
#include "export/DemoFixture.h"

// Runs on the demo database without the fixture, so the session settings the other tests inherit
// are made by hand here, all of them before the module is created.
TEST(EmpenhosRP2025Demo, JanuaryAMonthAndYearEndAreWellFormed)
{
    DemoPequena demo;
    QTemporaryDir dir;
    for (int mes : {1, 3, 13}) {
        // A new session for each period, so that no log or filter state carries over from the one
        // before.
        SessaoExportacao sessao(*demo.ano, *demo.plano, 1);
        TudmGeral &g = sessao.geral();
        g.setArquivoLogErros(dir.filePath(QStringLiteral("LOG_ERROS.XML")));
        g.IniciaLogErros();
        g.DefineMes(mes, 2025);
        g.DefineFiltroEmpresa(1);
        g.TipoEntidade = QStringLiteral("1");
        g.TipoNEMPG = QStringLiteral("P");
        // One folder per period keeps a file left by an earlier pass from satisfying the checks.
        // The closing slash matters because the file name is appended directly.
        g.CaminhoTXT = dir.path() + QStringLiteral("/%1/").arg(mes);
        QDir().mkpath(g.CaminhoTXT);
        TdmGeral2025 m(sessao.contexto());
        m.Gera_EmpenhoseRP();
        const QString arquivo = g.CaminhoTXT + QStringLiteral("EmpenhoseRP.xml");
        EXPECT_TRUE(orb::test::isWellFormedXml(arquivo)) << mes;
        // A file that cannot be opened gives an empty text, which fails the search for a
        // commitment in periods 1 and 3.
        const QString texto = [&] {
            QFile f(arquivo);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        }();
        if (mes == 13)
            EXPECT_FALSE(texto.contains(QStringLiteral("<emp:Empenho>"))) << mes;
        else
            EXPECT_TRUE(texto.contains(QStringLiteral("<emp:Empenho>"))) << mes;
    }
}
