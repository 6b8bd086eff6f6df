// The budget units used by more than one entity: the January check of the
// export run on the demo municipality, its two lists, and the yearly
// modules' own method.

#include "DemoFixture.h"

#include "core/ScriptedDialogs.h"
#include "export/SessaoExportacao.h"
#include "export/UnidadesDuplicadas.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace orb::exporta;
using namespace orb::exporta::test;

namespace {

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

const char *const kPergunta =
    "Foi Encontrado Problemas com as Unidades Orçamentárias!, Deseja Interromper a Exportação?";

// One report as the run handed it over: its title and its rows as texts.
struct Visto {
    QString titulo;
    QStringList cabecalhos;
    std::vector<QStringList> linhas;
    std::size_t mensagensAntes = 0; // messages shown before it
};

class UnidadesDuplicadas : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_demo = std::make_unique<DemoPequena>(60); }
    static void TearDownTestSuite() { s_demo.reset(); }

    void SetUp() override
    {
        sessao = std::make_unique<SessaoExportacao>(*s_demo->ano, *s_demo->plano, 1);
        sessao->geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
        sessao->geral().DefineFiltroConsolidado({1, 2, 3});
        pasta = saidas.path() + QStringLiteral("/saida/");
        QDir().mkpath(pasta);
    }
    void TearDown() override
    {
        // The demo stays as the suite found it.
        for (const char *db : {"1", "2"}) {
            sql(QStringLiteral("DELETE FROM DESPES WHERE PKEMP = 99001 AND DB = %1").arg(db));
            sql(QStringLiteral("DELETE FROM DESDIS WHERE FICHA = 9001 AND DB = %1").arg(db));
        }
    }

    static void sql(const char *texto) { sql(QString::fromLatin1(texto)); }
    // The case's own rows, of either client, on the run's connection.
    static void sql(const QString &texto)
    {
        s_demo->ano->execute(texto + QStringLiteral(" /* todos os clientes: as linhas do caso */"));
    }

    // The Câmara (entity 2) gets a budget record of the prefeitura's unit
    // 02.01, and an unpaid commitment of 2024 on it whose former unit is
    // that same unit of entity 1.
    static void unidadeEmDuasEntidades()
    {
        sql("INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, PODER, ORGAO, UNIDADE, CODLO, BALCO, DOTAC) "
            "VALUES (1, 9001, 2, 'N', '1', '02', '01', '02.01', '321110100000000', 0)");
        sql("INSERT INTO DESPES (DB, PKEMP, FICHA, NEMPG, TPEM, DATAE, VADEM, CODLO_ANT, ANO_RESTO) "
            "VALUES (1, 99001, 9001, '777', 'OR', '2024-06-10', 500, '02.01', '2024')");
    }

    ExecucaoExportacao execucao()
    {
        ExecucaoExportacao x(sessao->contexto());
        x.PastaTabelas = s_demo->tabelas();
        x.ArquivoParametros = saidas.filePath(QStringLiteral("ORBQZPARAM.ini"));
        x.MostraRelatorio = [this](const RelatorioVerificacao &r) {
            vistos.push_back(ve(r));
            vistos.back().mensagensAntes = dialogos.messages().size();
        };
        return x;
    }

    static Visto ve(const RelatorioVerificacao &r)
    {
        Visto v{r.titulo, r.cabecalhos, {}};
        for (const auto &l : r.linhas.rows) {
            QStringList t;
            for (const orb::Value &x : l)
                t << x.toString();
            v.linhas.push_back(t);
        }
        return v;
    }

    // The rows of one unit of a report, the columns picked by heading.
    static std::vector<QStringList> daUnidade(const Visto &v, const QString &codlo, const QStringList &colunas)
    {
        std::vector<QStringList> r;
        for (const QStringList &l : v.linhas) {
            if (l.value(0) != codlo)
                continue;
            QStringList x;
            for (const QString &c : colunas)
                x << l.value(int(v.cabecalhos.indexOf(c)));
            r.push_back(x);
        }
        return r;
    }

    static inline std::unique_ptr<DemoPequena> s_demo;
    QTemporaryDir saidas;
    QString pasta;
    std::unique_ptr<SessaoExportacao> sessao;
    ScriptedDialogs dialogos;
    std::vector<Visto> vistos;
};

TEST_F(UnidadesDuplicadas, EveryUnitUnderOneEntityShowsNothing)
{
    ScopedDialogs escopo(dialogos);
    EXPECT_FALSE(execucao().UNIDADE_ORCAMENTARIA_DUPLICADA());
    EXPECT_TRUE(dialogos.messages().empty());
    EXPECT_TRUE(vistos.empty());

    // A January run goes past the check without a word about units.
    execucao().Executa(EscolhasDemo(pasta, 1));
    for (const QString &t : dialogos.texts()) {
        EXPECT_FALSE(t.startsWith(s("Existem Unidade Orçamentárias Duplicadas"))) << t.toStdString();
        EXPECT_NE(t, s(kPergunta));
    }
    for (const Visto &v : vistos)
        EXPECT_FALSE(v.titulo.startsWith(s("RELAÇÃO DE"))) << v.titulo.toStdString();
}

TEST_F(UnidadesDuplicadas, AJanuaryRunShowsTheMessageAndBothListsThenAsks)
{
    unidadeEmDuasEntidades();
    ScopedDialogs escopo(dialogos);
    dialogos.answer(mbOK);
    dialogos.answer(mbYes);                                                           // stop the export
    EXPECT_EQ(execucao().Executa(EscolhasDemo(pasta, 1)), FimExecucao::Interrompida); // stopped at the question

    ASSERT_GE(dialogos.messages().size(), 2u);
    EXPECT_EQ(dialogos.messages()[0].text, s(kMensagemUnidadesDuplicadas));
    EXPECT_EQ(dialogos.messages()[1].text, s(kPergunta));

    // The message, then the unit list, then the record list.
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[0].titulo, s("RELAÇÃO DE EMPENHO COM UNIDADE ORÇAMENTÁRIA DIFERENTE"));
    EXPECT_EQ(vistos[1].titulo, s("RELAÇÃO DE UNIDADES ORÇAMENTÁRIAS QUE CONSTAM EM MAIS DE UMA ENTIDADE"));
    EXPECT_EQ(vistos[0].mensagensAntes, 1u);
    EXPECT_EQ(vistos[1].mensagensAntes, 1u);

    // Only the duplicated unit is listed: its budget records (commitment 0,
    // 1 January) are right; the other entity's commitment must be corrected.
    const QStringList colunas = {QStringLiteral("EMPENHO"), QStringLiteral("DATA"), QStringLiteral("ENTIDADE"),
                                 s("AÇÃO")};
    const std::vector<QStringList> esperado = {
        {QStringLiteral("0"), QStringLiteral("01/01/2025"), QStringLiteral("1"), QStringLiteral("OK")},
        {QStringLiteral("0"), QStringLiteral("01/01/2025"), QStringLiteral("2"), QStringLiteral("OK")},
        {QStringLiteral("777"), QStringLiteral("10/06/2024"), QStringLiteral("2"), QStringLiteral("CORRIGIR")},
    };
    std::vector<QStringList> unidade = daUnidade(vistos[0], QStringLiteral("02.01"), colunas);
    // A unit with several managers lists each CPF: one row per distinct line.
    unidade.erase(std::unique(unidade.begin(), unidade.end()), unidade.end());
    EXPECT_EQ(unidade, esperado);
    for (const QStringList &l : vistos[0].linhas)
        EXPECT_EQ(l.value(0), QStringLiteral("02.01"));

    const std::vector<QStringList> fichas =
        daUnidade(vistos[1], QStringLiteral("02.01"), {QStringLiteral("ENTIDADE"), QStringLiteral("FICHA")});
    ASSERT_FALSE(fichas.empty());
    EXPECT_EQ(fichas.back(), (QStringList{QStringLiteral("2"), QStringLiteral("9001")}));
    EXPECT_EQ(fichas.front().value(0), QStringLiteral("1"));
    for (const QStringList &l : vistos[1].linhas)
        EXPECT_EQ(l.value(0), QStringLiteral("02.01"));

    // The unit's court code (stored "0201") is printed one way in both
    // lists: the number the unit list holds it as.
    for (const Visto &v : vistos) {
        SCOPED_TRACE(v.titulo.toStdString());
        const std::vector<QStringList> codigos = daUnidade(v, QStringLiteral("02.01"), {s("CÓD. VIDUDE")});
        ASSERT_FALSE(codigos.empty());
        for (const QStringList &c : codigos)
            EXPECT_EQ(c, QStringList{QStringLiteral("201")});
    }
}

// Whatever the answer to the question, the duplicated units stop the run:
// the warning and both lists are shown once, and the last message says the
// run stopped, why, and what became of the month's files.
TEST_F(UnidadesDuplicadas, AJanuaryRunStopsForTheUnitsWhateverTheAnswerAndSaysWhy)
{
    unidadeEmDuasEntidades();
    const QString mes = ExecucaoExportacao::PastaDoMes(pasta, 1);
    ASSERT_TRUE(QDir().mkpath(mes));
    {
        QFile f(mes + QStringLiteral("CadastrosAuxiliares.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<anterior/>");
    }
    const struct {
        const char *nome;
        MsgButton resposta;
    } casos[] = {{"Sim", mbYes}, {"Não", mbNo}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos.clear();
        vistos.clear();
        ScopedDialogs escopo(dialogos);
        dialogos.answer(mbOK);
        dialogos.answer(c.resposta);
        EXPECT_EQ(execucao().Executa(EscolhasDemo(pasta, 1)), FimExecucao::Interrompida);
        const QStringList t = dialogos.texts();
        ASSERT_EQ(t.size(), 3) << t.join(" / ").toStdString();
        EXPECT_EQ(t[0], s(kMensagemUnidadesDuplicadas));
        EXPECT_EQ(t[1], s(kPergunta));
        EXPECT_EQ(t[2].toStdString(),
                  "Exportação Interrompida!\rHá unidades orçamentárias em mais de uma entidade; corrija-as conforme os "
                  "relatórios mostrados.\rNenhum arquivo foi gravado; os arquivos anteriores do mês foram mantidos.");
        ASSERT_EQ(vistos.size(), 2u) << "each list once";
        EXPECT_EQ(vistos[0].titulo, s("RELAÇÃO DE EMPENHO COM UNIDADE ORÇAMENTÁRIA DIFERENTE"));
        EXPECT_EQ(vistos[1].titulo, s("RELAÇÃO DE UNIDADES ORÇAMENTÁRIAS QUE CONSTAM EM MAIS DE UMA ENTIDADE"));
        EXPECT_EQ(QDir(mes).entryList(QDir::Files), QStringList{"CadastrosAuxiliares.xml"});
    }
}

TEST_F(UnidadesDuplicadas, TheListsKeepEveryUnitOnceTheFilterIsCleared)
{
    unidadeEmDuasEntidades();
    TdmUnidadesDuplicadas d(*s_demo->ano, 2025, 1);
    const QStringList codigos = d.Duplicadas(sessao->geral().FiltroEmpresa(QStringLiteral("E.EMPRESA")));
    EXPECT_EQ(codigos, QStringList{QStringLiteral("02.01")});
    // Another entity filter leaves the Câmara out: nothing is duplicated.
    sessao->geral().DefineFiltroEmpresa(1);
    EXPECT_TRUE(d.Duplicadas(sessao->geral().FiltroEmpresa(QStringLiteral("E.EMPRESA"))).isEmpty());

    d.Abre(codigos);
    const int filtradas = d.cdsUNIDADE_REL.recordCount();
    d.LimpaFiltros();
    EXPECT_GT(d.cdsUNIDADE_REL.recordCount(), filtradas);
    EXPECT_FALSE(d.cdsUNIDADE_REL.filtered());
    EXPECT_FALSE(d.cdsFICHA.filtered());
    // ACAO follows the commitment number on every row.
    for (d.cdsUNIDADE_REL.first(); !d.cdsUNIDADE_REL.eof(); d.cdsUNIDADE_REL.next())
        EXPECT_EQ(d.cdsUNIDADE_REL.fieldByName(QStringLiteral("ACAO")).asString(),
                  d.cdsUNIDADE_REL.fieldByName(QStringLiteral("EMPENHO")).asInteger() <= 0
                      ? QStringLiteral("OK")
                      : QStringLiteral("CORRIGIR"));
}

// The same duplicate kept by another client of the database: the run's
// client has every unit under one entity, so the check lets it through.
TEST_F(UnidadesDuplicadas, AnotherClientsRecordsMakeNoDuplicate)
{
    sql("INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, PODER, ORGAO, UNIDADE, CODLO, BALCO, DOTAC) "
        "VALUES (2, 9001, 2, 'N', '1', '02', '01', '02.01', '321110100000000', 0)");
    sql("INSERT INTO DESPES (DB, PKEMP, FICHA, NEMPG, TPEM, DATAE, VADEM, CODLO_ANT, ANO_RESTO) "
        "VALUES (2, 99001, 9001, '777', 'OR', '2024-06-10', 500, '02.01', '2024')");
    {
        ScopedDialogs escopo(dialogos);
        EXPECT_FALSE(execucao().UNIDADE_ORCAMENTARIA_DUPLICADA());
        EXPECT_TRUE(dialogos.messages().empty());
        EXPECT_TRUE(vistos.empty());
    }
    TdmUnidadesDuplicadas d(*s_demo->ano, 2025, 1);
    EXPECT_TRUE(d.Duplicadas(sessao->geral().FiltroEmpresa(QStringLiteral("E.EMPRESA"))).isEmpty());
    // The lists of the unit hold the client's own records and commitments alone.
    d.Abre({QStringLiteral("02.01")});
    EXPECT_FALSE(d.cdsFICHA.isEmpty());
    for (d.cdsFICHA.first(); !d.cdsFICHA.eof(); d.cdsFICHA.next())
        EXPECT_NE(d.cdsFICHA.fieldByName(QStringLiteral("FICHA")).asInteger(), 9001);
    for (d.cdsUNIDADE_REL.first(); !d.cdsUNIDADE_REL.eof(); d.cdsUNIDADE_REL.next())
        EXPECT_NE(d.cdsUNIDADE_REL.fieldByName(QStringLiteral("EMPENHO")).asInteger(), 777);
}

TEST_F(UnidadesDuplicadas, EachYearsModuleAnswersInItsOwnWords)
{
    unidadeEmDuasEntidades();
    struct Caso {
        int ano;
        const char *mensagem;
    } const casos[] = {{2020, kMensagemUnidadesDuplicadas},
                       {2022, kMensagemUnidadesDuplicadas},
                       {2023, kMensagemUnidadesDuplicadas2023},
                       {2024, kMensagemUnidadesDuplicadas2023},
                       {2025, kMensagemUnidadesDuplicadas}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        ScriptedDialogs d;
        ScopedDialogs escopo(d);
        std::vector<Visto> vistosModulo;
        const ContextoExportacao ctx = sessao->contexto();
        std::unique_ptr<TdmGeralAnual> m = ExecucaoExportacao(ctx).CriaModulo(c.ano, ctx);
        ASSERT_TRUE(m);
        m->MostraRelatorio = [&](const RelatorioVerificacao &r) { vistosModulo.push_back(ve(r)); };
        EXPECT_TRUE(m->UNIDADE_ORCAMENTARIA_DUPLICADA());
        ASSERT_EQ(d.messages().size(), 1u);
        EXPECT_EQ(d.messages()[0].text, s(c.mensagem));
        ASSERT_EQ(vistosModulo.size(), 2u);
        EXPECT_EQ(vistosModulo[0].titulo, s("RELAÇÃO DE EMPENHO COM UNIDADE ORÇAMENTÁRIA DIFERENTE"));
    }
    // The two wordings differ where the modules differ.
    EXPECT_TRUE(s(kMensagemUnidadesDuplicadas).contains(s("Undiade Orçamentária")));
    EXPECT_TRUE(s(kMensagemUnidadesDuplicadas2023).contains(s("Existem Mais de Um Agente Político Cadastrado")));
}

} // namespace
