// The older layouts on the shared frame: what 2024 (and 2023 with it) does
// differently from 2025, the faults of the shared sections on their
// databases, the routines every module offers, and their demos' files.

#include "XmlLint.h"
#include "export/AnoFixture.h"
#include "export/DemoFixture.h"
#include "export/ExportacaoFixture.h"

#include "core/ScriptedDialogs.h"
#include "platform/dataset/DataSetError.h"

#include <QTemporaryFile>

inline void PrintTo(const QString &t, std::ostream *os) { *os << '"' << t.toStdString() << '"'; }

using namespace orb::exporta;
using namespace orb::exporta::test;
using orb::Value;

// --- The frame of the year ------------------------------------------------------

using Quadro = PorAno;

TEST_P(Quadro, TheYearsNamespacesHeaderAndSectionsByMonth)
{
    const QStringList mensal = {
        "Orcamento", "UnidadeOrcamentaria", "Programas",  "Acao",           "CadastroContaBancaria",
        "Decreto",   "ConciliacaoBancaria", "Fornecedor", "AgentePolitico", "Ordenador",
        "Gestor"};
    // 2020 and 2021 send no fiscal targets; 2022 sends them with every entity's
    // registers, later years only with the municipality's.
    const QStringList metas = exercicio <= 2021 ? QStringList{} : QStringList{"Metas Fiscais LDO"};
    const QStringList outraEntidade = exercicio == 2022 ? mensal + metas : mensal;
    const struct Caso {
        int mes;
        const char *tipo;
        QStringList cadastros, empenhos;
        const char *diaInicial, *diaFinal;
    } casos[] = {
        {1, "1", mensal + metas, {"Empenho", "Retencao", "RestosApagar"}, "01", "31"},
        {3, "2", outraEntidade, {"Empenho", "Retencao", "RestosApagar"}, "01", "31"},
        {13, "1", {"ConciliacaoBancaria"}, {"RestosApagar"}, "31", "31"},
        {14, "1", {"ConciliacaoBancaria"}, {}, "31", "31"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mes);
        geral().DefineMes(c.mes, exercicio);
        geral().TipoEntidade = s(c.tipo);
        geral().lstStatus.clear();
        modulo()->Gera_CadastrosAuxiliares();
        EXPECT_EQ(estados(), c.cadastros);
        geral().lstStatus.clear();
        modulo()->Gera_EmpenhoseRP();
        EXPECT_EQ(estados(), c.empenhos);
        for (const char *nome : {"CadastrosAuxiliares.xml", "EmpenhoseRP.xml"}) {
            EXPECT_TRUE(orb::test::isWellFormedXml(arquivo(nome))) << nome;
            EXPECT_EQ(textos(QStringLiteral("aux:diaInicPresDazaru"), nome), QStringList{s(c.diaInicial)});
            EXPECT_EQ(textos(QStringLiteral("aux:diaFinaPresDazaru"), nome), QStringList{s(c.diaFinal)});
            EXPECT_EQ(textos(QStringLiteral("aux:anoReferencia"), nome), QStringList{QString::number(exercicio)});
        }
    }

    // The year's namespaces; the header has no controller's CPF before 2025.
    const QString host = QStringLiteral("\"http://www.orb.qz.gov.br/vidude%1/xml/").arg(exercicio);
    const QString cadastros = texto("CadastrosAuxiliares.xml");
    EXPECT_TRUE(cadastros.contains(QStringLiteral("<aux:CadastrosAuxiliares xmlns:aux=") + host
                                   + QStringLiteral("cadastrosAuxiliares\" xmlns:gen=") + host
                                   + QStringLiteral("genericos\" xmlns:tab=") + host
                                   + QStringLiteral("tabelasInternas\">")))
        << cadastros.toStdString();
    const QString empenhos = texto("EmpenhoseRP.xml");
    EXPECT_TRUE(empenhos.contains(
        QStringLiteral("<emp:EmpenhoseRP xmlns:emp=") + host + QStringLiteral("empenhoseRP\" xmlns:gen=") + host
        + QStringLiteral("genericos\" xmlns:tab=") + host + QStringLiteral("tabelasInternas\" xmlns:aux=") + host
        + QStringLiteral("cadastrosAuxiliares\">")));
    EXPECT_TRUE(empenhos.contains(QStringLiteral("<emp:PrestacaoDazaru>")));
    for (const char *nome : {"CadastrosAuxiliares.xml", "EmpenhoseRP.xml"}) {
        QStringList filhos;
        for (const orb::xml::Element &e : documento(nome).documentElement().children().first().children())
            filhos << e.name();
        EXPECT_EQ(filhos, (QStringList{"aux:codigoUnidGestora", "aux:nomeUnidGestora", "aux:cpfContador",
                                       "aux:cpfGestor", "aux:anoReferencia", "aux:mesReferencia", "aux:versaoXml",
                                       "aux:diaInicPresDazaru", "aux:diaFinaPresDazaru"}))
            << nome;
    }
}

// Programmes, actions and political agents are the municipality's before 2025:
// exporting one entity sends them all; 2025 keeps to the entity's.
using Registros = PorAno;

TEST_P(Registros, ProgrammesActionsAndAgentsOfAnotherEntity)
{
    insere("TABPROGRAMA", {{"PK_TABPROGRAMA", Value(1)},
                           {"PROGRAMA", Value("1")},
                           {"NOME", Value("SAUDE")},
                           {"CLASSIF", Value("1")},
                           {"DT_INSERIR", Value(dia(1, 5))}});
    insere(
        "TABPROJATIV",
        {{"PROJATIV", Value("2001")}, {"NOME", Value("ACAO")}, {"TIPO", Value("1")}, {"DT_INSERIR", Value(dia(1, 5))}});
    insere("DESORC", {{"FK_TABPROGRAMA", Value(1)},
                      {"PROGRAMA", Value("1")},
                      {"EMPRESA", Value(1)},
                      {"PROJATIV", Value("2001")},
                      {"CODLO", Value("020100")}});
    agente(1, "111.444.777-35", dia(1, 10));
    termo("ORBQZ_GESTOR", 1, "020100", dia(1, 1), dia(12, 31));

    auto m = secao(1);
    m->DefineEntidade(2, false, false); // the chamber, whose allocations are none of these
    corre(*m, [](auto &a) {
        a.Programas();
        a.Acao();
        a.AgentePolitico();
    });
    const bool todos = exercicio <= 2024;
    EXPECT_EQ(em(*m, "aux:codigoPrograma"), todos ? QStringList{"0001"} : QStringList{});
    EXPECT_EQ(em(*m, "aux:codigoAcao"), todos ? QStringList{"2001"} : QStringList{});
    EXPECT_EQ(em(*m, "aux:cpfAgenPolitico"), todos ? QStringList{"11144477735"} : QStringList{});

    // Exporting the prefeitura, both years send them.
    auto p = secao(1);
    p->DefineEntidade(1, false, false);
    corre(*p, [](auto &a) {
        a.Programas();
        a.Acao();
        a.AgentePolitico();
    });
    EXPECT_EQ(em(*p, "aux:codigoPrograma"), QStringList{"0001"});
    EXPECT_EQ(em(*p, "aux:codigoAcao"), QStringList{"2001"});
    EXPECT_EQ(em(*p, "aux:cpfAgenPolitico"), QStringList{"11144477735"});
}

INSTANTIATE_TEST_SUITE_P(Anos, Registros, ::testing::Values(2020, 2021, 2022, 2023, 2024, 2025));

// --- Faults of the shared sections, on the older years' databases -----------------

using Faltas = PorAno;

TEST_P(Faltas, AgentsWithoutACpfAndCashAccountsWithoutAClassAreRefusedNotFatal)
{
    agente(1, "", dia(1, 10));
    agente(2, "---", dia(1, 11));
    agente(3, "111.444.777-35", dia(1, 12));
    auto m = secao(1);
    corre(*m, [](auto &a) { a.AgentePolitico(); });
    EXPECT_EQ(em(*m, "aux:cpfAgenPolitico"), (QStringList{"", "", "11144477735"}));
    EXPECT_EQ(errosDaSecao(11),
              (QStringList{s("11|---|CPF AGENTE POLITICO INVALIDO"), s("11||CPF AGENTE POLITICO INVALIDO")}));

    // A cash account without a class among the cash accounts: a refusal, not
    // a statement the database throws out.
    insere("DESCON",
           {{"CONTA", Value("CX1")}, {"BALCO_ORB", Value("111110100")}, {"CLASSQZ", Value("")}, {"EMPRESA", Value(1)}});
    insere(
        "DESCON",
        {{"CONTA", Value("CX2")}, {"BALCO_ORB", Value("111110100")}, {"CLASSQZ", Value("0")}, {"EMPRESA", Value(1)}});
    int perguntas = 0;
    geral().OnPergunta = [&](const QString &, const QString &) {
        ++perguntas;
        return false;
    };
    auto b = secao(1);
    corre(*b, [](auto &a) { a.CadastroDazaru(); });
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(errosDaSecao(5), QStringList{s("5|CX1|CLASSIF. QZ INVÁLIDA PARA CONTA CAIXA, ENTIDADE [1]")});
    EXPECT_EQ(em(*b, "aux:numeroContBancaria"), QStringList{exercicio <= 2021 ? "000000000000" : "0000000000"});

    // Yes to the cash question ends the run at once: no file is left.
    geral().OnPergunta = [](const QString &, const QString &) { return true; };
    geral().DefineMes(1, exercicio);
    EXPECT_THROW(modulo()->Gera_CadastrosAuxiliares(), orb::ds::EAbort);
    EXPECT_FALSE(QFile::exists(arquivo("CadastrosAuxiliares.xml")));
    // No goes on and writes the file.
    geral().OnPergunta = [](const QString &, const QString &) { return false; };
    modulo()->Gera_CadastrosAuxiliares();
    EXPECT_TRUE(orb::test::isWellFormedXml(arquivo("CadastrosAuxiliares.xml")));
}

TEST_P(Faltas, EmptyBudgetsUnitlessEntitiesAndOldManagerTermsDoNotStopOrRepeat)
{
    // January without any budget line: the totals are refused and written
    // as zero.
    insere("PPA_CADASTRO", {{"CODLEI", Value(1)},
                            {"MODULO", Value("PPA")},
                            {"TIPO_LANC", Value("NV")},
                            {"LEI", Value("7")},
                            {"DTPUBL", Value(QDate(2021, 12, 1))},
                            {"ANOINI", Value(2022)}});
    auto jan = secao(1);
    corre(*jan, [](auto &a) { a.Orcamento(); });
    EXPECT_EQ(em(*jan, "aux:valorRecePrevista"), QStringList{"0000000000000.00"});
    EXPECT_EQ(em(*jan, "aux:valorDespFixada"), QStringList{"0000000000000.00"});
    EXPECT_TRUE(errosDaSecao(1).contains(s("1|RECEITA|VALOR DA RECEITA PREVISTA NÃO INFORMADO OU INVALIDO")));

    // A manager whose term began in March of the year before is not sent
    // again in March; one that began this March is.
    agente(1, "111.444.777-35", dia(1, 1));
    agente(2, "529.982.247-25", dia(1, 1));
    termo("ORBQZ_GESTOR", 1, "020100", QDate(exercicio - 1, 3, 10), dia(12, 31));
    termo("ORBQZ_GESTOR", 2, "020200", dia(3, 2), dia(12, 31));
    termo("ORBQZ_ORDENADOR", 2, "020100", dia(3, 5), dia(12, 31));
    auto mar = secao(3);
    corre(*mar, [](auto &a) {
        a.Gestor();
        a.Ordenador();
    });
    EXPECT_EQ(em(*mar, "aux:dataInicOuFimVigencia"),
              (QStringList{dia(3, 2).toString(Qt::ISODate), dia(3, 5).toString(Qt::ISODate)}));

    // An entity without any unit: no authorizer element, and the run goes on.
    ano().execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_ORB = NULL"));
    auto vazio = secao(3);
    vazio->DefineEntidade(2, false, false);
    corre(*vazio, [](auto &a) { a.Ordenador(); });
    EXPECT_TRUE(em(*vazio, "aux:Ordenador").isEmpty());
    EXPECT_EQ(geral().lstStatus.constLast().estado, 3);
}

TEST_P(Faltas, CommitmentsWithOverlappingTermsBadCodesAndSeveralLiquidations)
{
    fornecedor(1, "01", "111.444.777-35");
    agente(1, "529.982.247-25", dia(1, 1));
    agente(2, "390.533.447-05", dia(1, 1));
    termo("ORBQZ_ORDENADOR", 1, "020100", dia(1, 1), dia(12, 31));
    termo("ORBQZ_ORDENADOR", 2, "020100", dia(2, 1), dia(2, 28)); // overlaps the first in February
    insere("VINCODIGO", {{"VINGRUPO", Value("999")}, {"VINCODIGO", Value("0")}});
    ficha(1);
    ficha(2, "X4");
    empenho(1, 1, dia(2, 10), {{"PRODU", Value(s("HISTORICO\x01 COM CONTROLE"))}});
    empenho(2, 2, dia(2, 11));
    auto m = secao(2, true);
    corre(*m, [](auto &a) { a.Empenhos(); });
    // The latest term answers, and the overlap is one row for the unit.
    EXPECT_EQ(em(*m, "emp:cpfOrdeDespesa"), (QStringList{"39053344705", "39053344705"}));
    // A history the file cannot hold: exactly one element, with the fallback.
    EXPECT_EQ(em(*m, "emp:historicoEmpenho").first(), s("NADA FOI INFORMADO NO HISTORICO DO EMPENHO DE DESPESA"));
    EXPECT_EQ(em(*m, "emp:historicoEmpenho").size(), 2);
    // A function that is not a number: refused and written as 0.
    EXPECT_EQ(em(*m, "emp:codigoFuncao"), (QStringList{"4", "0"}));
    const QStringList e = errosDaSecao(15);
    EXPECT_EQ(e.filter(s("MAIS DE UM ORDENADOR")).size(), 1);
    EXPECT_EQ(e.filter(s("CÓDIGO DA FUNÇÃO INVÁLIDO")).size(), 1);

    // Month 13: a commitment liquidated twice in the year is listed once
    // per kind, with its own amounts (500 processed, 500 not).
    insere("DESLIQ",
           {{"PKEMP", Value(1)}, {"NUMSUB", Value(1)}, {"DATAE", Value(dia(3, 1))}, {"VADEM", Value(dec("300"))}});
    insere("DESLIQ",
           {{"PKEMP", Value(1)}, {"NUMSUB", Value(2)}, {"DATAE", Value(dia(4, 1))}, {"VADEM", Value(dec("200"))}});
    ano().execute(QStringLiteral("DELETE FROM DESPES WHERE PKEMP = 2"));
    auto rp = secao(13, true);
    corre(*rp, [](auto &a) { a.RestosInscritos(); });
    EXPECT_EQ(em(*rp, "emp:tipoRestPagar"), (QStringList{"1", "2"}));
    EXPECT_EQ(em(*rp, "emp:valorEmpenho"), (QStringList{"0000000000500.00", "0000000000500.00"}));
}

// Two budget parameter rows and two guidelines laws: the first of each by
// key is sent and the second refused, where the statement used to fail.
TEST_P(Faltas, TwoBudgetParametersOrGuidelinesLawsSendTheFirstAndAreRefused)
{
    insere("PPA_CADASTRO", {{"CODLEI", Value(1)},
                            {"MODULO", Value("PPA")},
                            {"TIPO_LANC", Value("NV")},
                            {"LEI", Value("7")},
                            {"DTPUBL", Value(QDate(exercicio - 1, 12, 1))},
                            {"ANOINI", Value(exercicio)}});
    for (const char *lei : {"11", "12"}) {
        insere("PPA_CADASTRO", {{"CODLEI", Value(2)},
                                {"MODULO", Value("LDO")},
                                {"TIPO_LANC", Value("NV")},
                                {"LEI", Value(lei)},
                                {"DTPUBL", Value(QDate(exercicio - 1, 7, 1))},
                                {"ANOINI", Value(exercicio)}});
        insere("PARAMORC", {{"LEI", Value(QString::fromLatin1(lei) + u'0')},
                            {"DTPUBLICACAO", Value(QDate(exercicio - 1, 12, 20))},
                            {"PERCE", Value(dec("10"))}});
    }
    auto jan = secao(1);
    corre(*jan, [](auto &a) { a.Orcamento(); });
    EXPECT_EQ(em(*jan, "aux:numeroLoa"), QStringList{QStringLiteral("000110") + QString::number(exercicio)});
    EXPECT_EQ(em(*jan, "gen:numero").first(), QStringLiteral("000011"));
    const QStringList e = errosDaSecao(1);
    EXPECT_TRUE(e.contains(s("1|PARAMORC|MAIS DE UM CADASTRO DE PARÂMETROS DO ORÇAMENTO, FOI ENVIADO O PRIMEIRO")));
    EXPECT_TRUE(e.contains(s("1|LDO|MAIS DE UMA LEI DA LDO CADASTRADA, FOI ENVIADA A PRIMEIRA")));
    EXPECT_EQ(geral().lstStatus.constLast().estado, 0);
}

INSTANTIATE_TEST_SUITE_P(Anos, Faltas, ::testing::Values(2020, 2021, 2022, 2023, 2024));

// --- Routines the run does not call -----------------------------------------------

TEST_F(Layout2024, RoutinesOfferedByTheModule)
{
    for (const char *b : {"111110100", "521110000"})
        conta(QString::fromLatin1(b), QStringLiteral("(10)"));
    // Renumbering: equal kind, date, event, key, class and unit give one
    // number whatever the sign; another event the next; another entity's
    // line and a line on an account outside the chart keep theirs.
    auto lancamento = [&](const char *nome, const char *balco, std::vector<Coluna> outras) {
        std::vector<Coluna> c = {
            {"DISCRI", Value(s(nome))}, {"EVENTO", Value("E1")}, {"CHAVE", Value("K1")}, {"SEQ_VIDUDE", Value(-1)}};
        for (auto &o : outras)
            c.push_back(o);
        linha(0, QString::fromLatin1(balco), QStringLiteral("1,00"), QString(), c);
    };
    lancamento("a", "111110100", {});
    lancamento("b", "111110100", {{"DEBIT", Value()}, {"CREDI", Value(dec("5"))}});
    lancamento("c", "111110100", {{"DEBIT", Value(dec("7"))}});
    lancamento("d", "111110100", {{"EVENTO", Value("E2")}});
    lancamento("outra entidade", "111110100", {{"UG", Value(2)}, {"SEQ_VIDUDE", Value(777)}});
    lancamento("fora do plano", "999999999", {{"SEQ_VIDUDE", Value(555)}});
    // 3,001 lines of one entry.
    ano().execute(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3001) DO BEGIN "
                       "INSERT INTO CONDIA_ORB (SEQUENCIA, SEQ_VIDUDE, DATAE, UG, IE, ESTORNO, DISCRI, BALCO, "
                       "DEBIT, EVENTO, CHAVE) VALUES (0, -1, '2024-02-12', 1, 5, 'N', 'lote', '521110000', 1, "
                       "'E9', 'K9'); I = I + 1; END END"));
    auto m = modulo();
    ScriptedDialogs dialogos;
    {
        ScopedDialogs escopo(dialogos);
        ASSERT_TRUE(m->AcertaSequenciaVIDUDE());
    }
    QMap<QString, QSet<int>> numeros;
    for (const auto &l : ano().query(QStringLiteral("SELECT DISCRI, SEQ_VIDUDE FROM CONDIA_ORB")).rows)
        numeros[l[0].toString()].insert(l[1].isNull() ? 0 : l[1].toInt());
    EXPECT_EQ(numeros["a"], numeros["b"]);
    EXPECT_EQ(numeros["a"], numeros["c"]);
    EXPECT_NE(numeros["a"], numeros["d"]);
    EXPECT_EQ(numeros["outra entidade"], QSet<int>{777});
    EXPECT_EQ(numeros["fora do plano"], QSet<int>{555});
    ASSERT_EQ(numeros["lote"].size(), 1);
    EXPECT_GT(*numeros["lote"].begin(), 0);
    EXPECT_NE(numeros["lote"], numeros["a"]);

    // The width of liquidation numbers by the document's year.
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(2024)}, {"QNT", Value(8)}});
    insere("ORBQZ_NUM_LIQUIDACAO", {{"ANO", Value(2023)}, {"QNT", Value(4)}});
    const struct {
        const char *numero, *ano;
        int largura;
        const char *esperado;
    } larguras[] = {{"123", "2024", 7, "00000123"},
                    {"123", "2023", 7, "0000123"},
                    {"123", "2022", 7, "0000123"},
                    {"123", "", 7, "0000123"},
                    {"1.234", "", 6, "001234"}};
    auto n = modulo();
    for (const auto &l : larguras)
        EXPECT_EQ(n->QntCaracterNumLiq(s(l.numero), s(l.ano), l.largura), s(l.esperado)) << l.numero << ' ' << l.ano;

    // Look-ups and conversions of the module.
    EXPECT_EQ(TdmGeralAnual::DEVOLVE_CONTABANCO(QStringLiteral("AJS-BKT X9")), QStringLiteral("111222X9"));
    EXPECT_EQ(TdmGeralAnual::DEVOLVE_NEMPG(QStringLiteral("123/456"), QStringLiteral("D")), QStringLiteral("0123456"));
    EXPECT_EQ(TdmGeralAnual::tirapontosCPF(QStringLiteral("1.2/3-4,5")), QStringLiteral("12345"));
    EXPECT_EQ(TdmGeralAnual::tirapontosCPF(QStringLiteral("AB,C-D")), QStringLiteral("ABCD"));
    EXPECT_EQ(n->VALIDA_CPF_CNPJ(QStringLiteral("111444777-35")), QStringLiteral("11144477735"));
    EXPECT_EQ(n->VALIDA_CPF_CNPJ(QStringLiteral("111444777-00")), QStringLiteral("00000000000000"));
    EXPECT_EQ(n->VALIDA_CPF_CNPJ(QString()), QStringLiteral("00000000000000"));

    // The journal's consistency tests on a database without carried-over
    // commitments or opening bank lines.
    EXPECT_TRUE(n->VerificaRP());
    EXPECT_TRUE(n->VerificaDazaru());
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    f.write("um\ndois\ntres");
    f.close();
    EXPECT_EQ(TdmGeralAnual::QuantasLin(f.fileName()), 3);
}

// --- The demos ------------------------------------------------------------------

class DemoAno : public ::testing::TestWithParam<int> {};

TEST_P(DemoAno, JanuaryMarchAndYearEndAreWellFormedAndTheSameTwice)
{
    const int exercicio = GetParam();
    DemoPequena demo(300, exercicio);
    QTemporaryDir dir;
    for (int mes : {1, 3, 13}) {
        QStringList vistas;
        for (int vez : {1, 2}) {
            SessaoExportacao sessao(*demo.ano, *demo.plano, 1);
            TudmGeral &g = sessao.geral();
            g.setArquivoLogErros(dir.filePath(QStringLiteral("LOG_ERROS.XML")));
            g.IniciaLogErros();
            g.DefineMes(mes, exercicio);
            g.DefineFiltroEmpresa(1);
            g.TipoEntidade = QStringLiteral("1");
            g.TipoNEMPG = QStringLiteral("P");
            g.CaminhoTXT = dir.path() + QStringLiteral("/%1-%2/").arg(mes).arg(vez);
            QDir().mkpath(g.CaminhoTXT);
            const ContextoExportacao ctx = sessao.contexto();
            const std::unique_ptr<TdmGeralAnual> m = ExecucaoExportacao(ctx).CriaModulo(exercicio, ctx);
            ASSERT_TRUE(m);
            m->DefineEntidade(1, true, true);
            m->Gera_CadastrosAuxiliares();
            m->Gera_EmpenhoseRP();
            QString junto;
            for (const char *nome : {"CadastrosAuxiliares.xml", "EmpenhoseRP.xml"}) {
                const QString caminho = g.CaminhoTXT + QString::fromLatin1(nome);
                EXPECT_TRUE(orb::test::isWellFormedXml(caminho)) << mes << nome;
                QFile f(caminho);
                EXPECT_TRUE(f.open(QIODevice::ReadOnly));
                junto += QString::fromUtf8(f.readAll());
            }
            vistas << junto;
        }
        EXPECT_EQ(vistas[0], vistas[1]) << mes;
        EXPECT_TRUE(vistas[0].contains(QStringLiteral("vidude%1").arg(exercicio)));
        if (mes == 1 && exercicio >= 2023) { // the balances carried over from the year before are withheld in January
            EXPECT_TRUE(vistas[0].contains(QStringLiteral("<emp:Retencao>")));
        }
        if (mes == 13)
            EXPECT_FALSE(vistas[0].contains(QStringLiteral("<emp:Empenho>")));
        else
            EXPECT_TRUE(vistas[0].contains(QStringLiteral("<emp:Empenho>")));
    }
}

// --- LancamentosContabeis.xml -------------------------------------------------------

TEST_P(Quadro, TheEntriesFileOfTheYear)
{
    conta("111110100", "(21)");
    linha(7, "111110100", "10", "", {{"DISCRI", Value(s("TARIFA A & B <C> DO MES"))}});
    // Entry 8: its rows differ in the reversal; written once, with one row.
    linha(8, "111110100", "5", "");
    linha(8, "111110100", "", "5", {{"ESTORNO", Value("S")}});
    // The closing entries of months 13 and 14.
    linha(9, "111110100", "3", "", {{"IE", Value(32)}, {"DATAE", Value(dia(12, 31))}});
    linha(10, "111110100", "4", "", {{"IE", Value(34)}, {"DATAE", Value(dia(12, 31))}});
    const struct {
        int mes;
        QStringList entradas;
    } meses[] = {{2, {"00000007", "00000008"}}, {12, {}}, {13, {"00000009"}}, {14, {"00000010"}}};
    for (const auto &m : meses) {
        SCOPED_TRACE(m.mes);
        geral().DefineMes(m.mes, exercicio);
        const QString texto = lancamentos();
        // The entries' row counts this month's entries, never the last month's.
        const auto linha = std::find_if(geral().lstStatus.crbegin(), geral().lstStatus.crend(),
                                        [](const LinhaStatus &l) { return l.elemento == "LancamentoContabil"; });
        ASSERT_NE(linha, geral().lstStatus.crend());
        if (m.entradas.isEmpty()) {
            EXPECT_TRUE(texto.isEmpty()); // no entry: no file
            EXPECT_EQ(linha->estado, 3);
            continue;
        }
        EXPECT_EQ(linha->estado, 1);
        EXPECT_EQ(linha->registros, QString::number(m.entradas.size()));
        EXPECT_TRUE(orb::test::isWellFormedXml(arquivo("LancamentosContabeis.xml")));
        EXPECT_EQ(textos(QStringLiteral("lan:numeroRegiOuLancamento")), m.entradas);
        EXPECT_TRUE(
            texto.contains(QStringLiteral("<lan:LancamentosContabeis xmlns:lan=\"http://www.orb.qz.gov.br/vidude%1/"
                                          "xml/LancamentosContabeis\" xmlns:cc=\"http://www.orb.qz.gov.br/vidude%1/"
                                          "xml/dazaruCorrentes\"")
                               .arg(exercicio)));
        EXPECT_FALSE(texto.contains(QStringLiteral("cpfControlador")));
        EXPECT_EQ(textos(QStringLiteral("aux:anoReferencia")), QStringList{QString::number(exercicio)});
    }
    geral().DefineMes(2, exercicio);
    lancamentos();
    // The streamed file drops "&" and escapes "<": the text stays whole and
    // the file well-formed.
    EXPECT_TRUE(textos(QStringLiteral("lan:historicoRegiContabil")).first().startsWith(s("TARIFA A  B <C> DO MES ")))
        << textos(QStringLiteral("lan:historicoRegiContabil")).first().toStdString();
    EXPECT_EQ(textos(QStringLiteral("lan:tipoLancContabil")), (QStringList{"1", "1"}));
    EXPECT_EQ(errosDaSecao(0).filter(s("PARTIDAS DIVERGENTES")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Anos, Quadro, ::testing::Values(2020, 2021, 2022, 2023, 2024));

// The writers where 2024 rules otherwise, with the year as a column, and the
// refusals every year now logs.
using Itens = PorAno;

TEST_P(Itens, WritersOfTheYear)
{
    // The pension fund's rule: 2022 and 2024 compare its group as the file
    // writes it, 2025 as stored, 2023 has none.
    const char *complemento = exercicio == 2024 || exercicio == 2022 ? "1111" : "9999";
    entidade(3, 8, QStringLiteral("030100"));
    conta("821110300", "(1)");
    conta("622130100", "(10)");
    conta("218810101", "(3)");
    conta("631100000", "(11)");
    conta("532100000", "(13)");
    // (1) a pension fund's group "1" without complement.
    linha(1, "821110300", "10", "", {{"UG", Value(3)}, {"FONGRUPO", Value("1")}});
    // (10) a cancellation without kind or date.
    linha(2, "622130100", "10", "", {{"NDOC", Value("46")}, {"NDOCA", Value("13")}});
    // (3) a creditor whose document is too short to be one.
    linha(3, "218810101", "10", "", {{"FORN_IDENT", Value("123")}});
    // (11) a liquidation without date; (13) an inscription without date.
    linha(4, "631100000", "10", "", {{"NDOC", Value("5")}, {"NUMLIQ", Value("7")}});
    linha(5, "532100000", "10", "", {{"NDOC", Value("9")}, {"ANO_DOC", Value("2023")}});
    geral().DefineFiltroConsolidado({1, 3});
    lancamentos();

    EXPECT_EQ(textos(QStringLiteral("gen:tipoCompFontRecurso")), QStringList{complemento});
    const QString anulacao = QString::number(exercicio == 2023 || exercicio == 2024 ? 10 : 11);
    EXPECT_EQ(errosDaSecao(anulacao.toInt()).filter(s("TIPO DE ANULAÇÃO")),
              QStringList{anulacao + s("|46|NÃO FOI PREENCHIDO O TIPO DE ANULAÇÃO, Nº EMPENHO = 46")});
    // The dates keep their rule's value, each refused once under its entry.
    EXPECT_EQ(textos(QStringLiteral("cc:dataEmisAnulacao")), QStringList{"1899-12-30"});
    EXPECT_EQ(textos(QStringLiteral("cc:dataLiquidacao")), QStringList{"1899-12-30"});
    EXPECT_EQ(textos(QStringLiteral("cc:dataInscricao")), QStringList{QString::number(exercicio) + "-01-01"});
    EXPECT_EQ(errosDaSecao(anulacao.toInt()).filter(s("DATA DA ANULAÇÃO")),
              QStringList{anulacao + s("|2|DATA DA ANULAÇÃO NÃO INFORMADA, Nº VIDUDE = 2")});
    EXPECT_EQ(errosDaSecao(11).filter(s("DATA DA LIQUIDAÇÃO")),
              QStringList{s("11|4|DATA DA LIQUIDAÇÃO NÃO INFORMADA, Nº VIDUDE = 4")});
    EXPECT_EQ(errosDaSecao(13), QStringList{s("13|5|DATA DA INSCRIÇÃO NÃO INFORMADA, Nº VIDUDE = 5")});
    // The short document goes as zeros, and says so.
    EXPECT_EQ(textos(QStringLiteral("cc:cpfCnpjCredor")), QStringList{"00000000000000"});
    EXPECT_EQ(errosDaSecao(8), QStringList{s("8|3|CPF/CNPJ \"123\" INVÁLIDO, ENVIADO COMO ZEROS, Nº VIDUDE = 3")});
}

INSTANTIATE_TEST_SUITE_P(Anos, Itens, ::testing::Values(2022, 2023, 2024, 2025));

// The year's demo from the run routine, as the export form calls it: each
// month's three files, the same on a second run.
TEST_P(DemoAno, ARunOfTheYearWritesItsThreeFilesTheSameTwice)
{
    const int exercicio = GetParam();
    DemoPequena demo(300, exercicio);
    QTemporaryDir saidas;
    for (int mes : {1, 3, 13}) {
        SCOPED_TRACE(mes);
        QList<QByteArray> vistas;
        for (int vez : {1, 2}) {
            SessaoExportacao sessao(*demo.ano, *demo.plano, 1);
            sessao.geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
            const QString pasta = saidas.path() + QStringLiteral("/%1/").arg(vez);
            QDir().mkpath(pasta);
            ExecucaoExportacao x(sessao.contexto());
            x.PastaTabelas = demo.tabelas();
            x.ArquivoParametros = saidas.filePath(QStringLiteral("ORBQZPARAM.ini"));
            ScriptedDialogs dialogos;
            ScopedDialogs escopo(dialogos);
            EscolhasExportacao e = EscolhasDemo(pasta, mes);
            const FimExecucao fim = x.Executa(e);
            QStringList recusas;
            orb::ds::DataSet &log = sessao.geral().cdsXML_Erros;
            for (log.first(); !log.eof(); log.next())
                recusas << log.fieldByName(QStringLiteral("SEQ")).asString() + u'|'
                               + log.fieldByName(QStringLiteral("ID")).asString() + u'|'
                               + log.fieldByName(QStringLiteral("ERRO")).asString();
            EXPECT_EQ(fim, FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString() << '\n'
                                                 << recusas.join(u'\n').toStdString();
            QByteArray junto;
            for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
                const QString caminho = ExecucaoExportacao::PastaDoMes(pasta, mes) + a;
                EXPECT_TRUE(orb::test::isWellFormedXml(caminho)) << a.toStdString();
                QFile f(caminho);
                EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << a.toStdString();
                const QByteArray bytes = f.readAll();
                EXPECT_TRUE(bytes.contains(QStringLiteral("vidude%1").arg(exercicio).toLatin1())) << a.toStdString();
                junto += bytes;
            }
            vistas << junto;
        }
        EXPECT_EQ(vistas[0], vistas[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Anos, DemoAno, ::testing::Values(2020, 2021, 2022, 2023, 2024));
