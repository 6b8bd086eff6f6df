#include "DemoFixture.h"

#include "core/AtualizacaoDefinicoes.h"
#include "core/IniFile.h"
#include "core/JanelasComunsLogica.h"
#include "core/ScriptedDialogs.h"
#include "core/forms/FrmPrincipalQZ.h"
#include "export/ExecucaoExportacao.h"
#include "export/RelatoriosExportacao.h"
#include "export/SessaoExportacao.h"
#include "export/forms/FrmConfiguracao.h"
#include "export/forms/FrmGeraArquivoXML.h"
#include "export/uKelXmlSaxBuilder.h"
#include "export/uKelXmlSaxBuilderTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "MorteColocaPasta.h"
#include "XmlLint.h"
#include "core/SinaisTermino.h"
#include "platform/base/GravadorArquivoTeste.h"
#include "platform/xml/Document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace orb::exporta;
using namespace orb::exporta::test;

namespace {

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// The entries of LancamentosContabeis.xml are being written.
bool nasEntradas(const TudmGeral &g)
{
    return g.LinhaAtual >= 0 && g.LinhaAtual < g.lstStatus.size() && g.lstStatus[g.LinhaAtual].estado == 2
           && g.lstStatus[g.LinhaAtual].elemento == QLatin1String("LancamentoContabilItem");
}

// Cancel pressed while the entries are written.
void paraNasEntradas(TudmGeral &g)
{
    g.setOnProgresso1([&g](void *, bool, bool pInc, int) {
        if (pInc && nasEntradas(g))
            g._Parar = true;
    });
}

// The entries file cannot be written: a folder takes its name in the
// working folder while the register file is being written.
void falhaNasEntradas(TudmGeral &g, const QString &trabalho)
{
    g.setOnProgresso1([trabalho](void *, bool, bool pInc, int) {
        const QString caminho = trabalho + QStringLiteral("LancamentosContabeis.xml");
        if (pInc && !QFileInfo::exists(caminho))
            QDir().mkpath(caminho);
    });
}

// A folder as a user sees it: every entry, hidden ones too, with its bytes.
QMap<QString, QByteArray> conteudo(const QString &pasta)
{
    QMap<QString, QByteArray> m;
    for (const QFileInfo &i :
         QDir(pasta).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile f(i.filePath());
        m.insert(i.fileName(), i.isFile() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<pasta>"));
    }
    return m;
}

// How many lines of two files differ, and the first of them.
std::string diferenca(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    int n = 0;
    QByteArray primeira;
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i) && n++ == 0)
            primeira = la.value(i).trimmed() + " <> " + lb.value(i).trimmed();
    return std::to_string(n) + " lines differ, first: " + primeira.toStdString();
}

class ExecucaoDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_demo = std::make_unique<DemoPequena>(); }
    static void TearDownTestSuite() { s_demo.reset(); }

    void SetUp() override
    {
        sessao = std::make_unique<SessaoExportacao>(*s_demo->ano, *s_demo->plano, 1);
        sessao->geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
        pasta = saidas.path() + QStringLiteral("/saida/");
        QDir().mkpath(pasta);
        escolhas = EscolhasDemo(pasta);
    }

    // Windows closed in a test go before the session they point at.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ExecucaoExportacao execucao()
    {
        ExecucaoExportacao x(sessao->contexto());
        x.PastaTabelas = s_demo->tabelas();
        x.ArquivoParametros = saidas.filePath(QStringLiteral("ORBQZPARAM.ini"));
        x.MostraRelatorio = [this](const RelatorioVerificacao &r) { relatorios << r.titulo; };
        return x;
    }

    FimExecucao executa()
    {
        ExecucaoExportacao x = execucao();
        ScopedDialogs escopo(dialogos);
        return x.Executa(escolhas);
    }

    // A new session, as a new window has, for the next run.
    void novaSessao()
    {
        sessao = std::make_unique<SessaoExportacao>(*s_demo->ano, *s_demo->plano, 1);
        sessao->geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
        dialogos.clear();
        relatorios.clear();
    }

    // A second attachment that holds the client's export, as a run of
    // another user does.
    std::unique_ptr<orb::db::Connection> seguraExportacao(int cliente)
    {
        auto o = std::make_unique<orb::db::Connection>(s_demo->ano->params());
        o->connect();
        o->startTransaction({.espera = 0});
        EXPECT_EQ(
            o->execute(QStringLiteral("UPDATE VIDUDE_EXPORTACAO SET INICIO = CURRENT_TIMESTAMP WHERE CLIENTE = :C"),
                       {{QStringLiteral("C"), orb::Value(cliente)}}),
            1);
        return o;
    }

    // The export window on the session, its reports noted, shown.
    TfrmGeraArquivoXML *abreJanela()
    {
        auto *f = new TfrmGeraArquivoXML(sessao->contexto());
        f->setArquivoParametros(saidas.filePath(QStringLiteral("ORBQZPARAM.ini")));
        f->setPastaTabelas(s_demo->tabelas());
        f->MostraRelatorio = [this](const RelatorioVerificacao &r) { relatorios << r.titulo; };
        f->show();
        return f;
    }

    QByteArray le(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static inline std::unique_ptr<DemoPequena> s_demo;
    QTemporaryDir saidas;
    QString pasta;
    std::unique_ptr<SessaoExportacao> sessao;
    EscolhasExportacao escolhas;
    ScriptedDialogs dialogos;
    QStringList relatorios;
};

} // namespace

TEST(ColocaPastaFilho, DISABLED_MorreNaEtapa) { orb::test::ColocaPastaMorta(); }

TEST_F(ExecucaoDemo, AMonthOfTheDemoWritesItsThreeFilesTheSameTwice)
{
    const FimExecucao fim = executa();
    EXPECT_TRUE(fim == FimExecucao::Sucesso || fim == FimExecucao::ComErro)
        << dialogos.texts().join("\n").toStdString();
    const QString mes = pasta + QStringLiteral("3/contabil/");
    QByteArray primeira[3];
    int i = 0;
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
        EXPECT_TRUE(orb::test::isWellFormedXml(mes + a)) << a.toStdString();
        primeira[i++] = le(mes + a);
    }
    EXPECT_GT(primeira[1].size(), 10000);

    EXPECT_TRUE(primeira[0].contains("<aux:numeroSequencial>")) << "the month has reconciliation items";
    const auto estagio = [] {
        return s_demo->ano
            ->scalar(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(MAX(ID), 0) FROM VIDUDE_CONCILIA WHERE DB = 1"))
            .toString();
    };
    const QString estagioLimpo = estagio();

    // A run stopped in the entries, or one whose entries' file cannot be
    // written, then a run to the end: the broken run numbered nothing and
    // left no file, the month's items keep their numbers, so the files are
    // the same to the byte and the staging holds one run's items.
    const QString lancamentos = mes + QStringLiteral("LancamentosContabeis.xml");
    const struct {
        const char *nome;
        FimExecucao fim;
    } interrompidas[] = {{"parada nas entradas", FimExecucao::Cancelada},
                         {"arquivo que não se grava", FimExecucao::Falha}};
    for (const auto &c : interrompidas) {
        SCOPED_TRACE(c.nome);
        sessao = std::make_unique<SessaoExportacao>(*s_demo->ano, *s_demo->plano, 1);
        sessao->geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
        TudmGeral &g = sessao->geral();
        if (c.fim == FimExecucao::Cancelada) {
            g.setOnProgresso1([&g](void *, bool, bool pInc, int) {
                if (pInc && nasEntradas(g))
                    g._Parar = true;
            });
        } else {
            ASSERT_TRUE(QFile::remove(lancamentos));
            ASSERT_TRUE(QDir().mkpath(lancamentos)); // a folder where the file goes
        }
        EXPECT_EQ(executa(), c.fim);
        if (c.fim == FimExecucao::Falha) {
            // The failed run replaced nothing: the earlier run's files stay whole.
            i = 0;
            for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
                if (mes + a != lancamentos) {
                    EXPECT_EQ(le(mes + a), primeira[i]) << a.toStdString();
                }
                ++i;
            }
            EXPECT_EQ(QDir(mes).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3) << "nothing half written";
            ASSERT_TRUE(QDir(lancamentos).removeRecursively());
        }
        sessao = std::make_unique<SessaoExportacao>(*s_demo->ano, *s_demo->plano, 1);
        sessao->geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
        executa();
        i = 0;
        for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
            EXPECT_EQ(QString::fromUtf8(le(mes + a)).toStdString(), QString::fromUtf8(primeira[i]).toStdString())
                << a.toStdString();
            ++i;
        }
        EXPECT_EQ(estagio(), estagioLimpo);
        EXPECT_EQ(QDir(mes).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3) << "only the three files";
    }
}

TEST_F(ExecucaoDemo, EachFilesHeaderCarriesTheChoicesOfTheRun)
{
    escolhas.mes = TudmGeral::NomeMes(2);
    const FimExecucao fim = executa();
    ASSERT_TRUE(fim == FimExecucao::Sucesso || fim == FimExecucao::ComErro)
        << dialogos.texts().join("\n").toStdString();
    // The unit and name as given, the CPFs' digits, February of 2025 from
    // the 1st to the 28th.
    const QList<QPair<QString, QString>> esperado = {
        {"codigoUnidGestora", "1001"},     {"nomeUnidGestora", "PREFEITURA MUNICIPAL DE VILA SERENA"},
        {"cpfContador", "11144477735"},    {"cpfGestor", "52998224725"},
        {"cpfControlador", "39053344705"}, {"anoReferencia", "2025"},
        {"mesReferencia", "02"},           {"versaoXml", "0"},
        {"diaInicPresDazaru", "01"},       {"diaFinaPresDazaru", "28"},
    };
    const struct {
        const char *arquivo, *cabecalho;
    } arquivos[] = {{"CadastrosAuxiliares.xml", "aux:PrestacaoDazaru"},
                    {"LancamentosContabeis.xml", "lan:PrestacaoDazaru"},
                    {"EmpenhoseRP.xml", "emp:PrestacaoDazaru"}};
    for (const auto &a : arquivos) {
        QByteArray dados = le(pasta + QStringLiteral("2/contabil/") + QLatin1String(a.arquivo));
        ASSERT_FALSE(dados.isEmpty()) << a.arquivo;
        const orb::xml::Document doc = orb::xml::Document::parse(dados);
        const orb::xml::Element cab = doc.documentElement().children().value(0);
        EXPECT_EQ(cab.name(), QLatin1String(a.cabecalho)) << a.arquivo;
        const QList<orb::xml::Element> filhos = cab.children();
        ASSERT_EQ(filhos.size(), esperado.size()) << a.arquivo;
        for (int i = 0; i < filhos.size(); ++i) {
            EXPECT_EQ(filhos[i].name(), QStringLiteral("aux:") + esperado[i].first) << a.arquivo;
            EXPECT_EQ(filhos[i].text(), esperado[i].second) << a.arquivo << " " << esperado[i].first.toStdString();
        }
    }
}

TEST_F(ExecucaoDemo, APartialPeriodOutsideItsMonthOrYearIsRefusedBeforeAnythingChanges)
{
    struct Caso {
        const char *nome, *inicio, *fim, *mensagem; // no message: the run goes on
    } casos[] = {
        {"inside the month", "05/03/2025", "20/03/2025", nullptr},
        {"another year", "01/03/2026", "31/03/2026", "O período deve estar dentro do exercício 2025!"},
        {"across the year", "31/12/2024", "31/03/2025", "O período deve estar dentro do exercício 2025!"},
        {"another month", "01/01/2025", "31/01/2025",
         "O período deve estar dentro do mês escolhido (03 - Março): de 01/03/2025 a 31/03/2025!"},
        {"into the next month", "10/03/2025", "02/04/2025",
         "O período deve estar dentro do mês escolhido (03 - Março): de 01/03/2025 a 31/03/2025!"},
        {"reversed", "20/03/2025", "10/03/2025", "A data final é anterior à inicial!"},
        {"not a date", "31/02/2025", "10/03/2025", "Período Parcial Inválido! Informe as datas no formato dd/mm/aaaa."},
    };
    orb::db::Connection &c = *s_demo->ano;
    const QString mes = pasta + QStringLiteral("3/contabil/");
    auto contagem = [&c] {
        return c
            .scalar(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM VIDUDE_FORNECEDOR WHERE DB = 1) || '/' || (SELECT COUNT(*) FROM "
                "VIDUDE_CONCILIA WHERE DB = 1) FROM RDB$DATABASE"))
            .toString();
    };
    for (const Caso &k : casos) {
        QDir().mkpath(mes);
        for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
            QFile f(mes + a);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<antigo/>");
        }
        const QString antes = contagem();
        dialogos.clear();
        escolhas.parcial = true;
        escolhas.dataInicial = QLatin1String(k.inicio);
        escolhas.dataFinal = QLatin1String(k.fim);
        const FimExecucao fim = executa();
        if (!k.mensagem) {
            EXPECT_TRUE(fim == FimExecucao::Sucesso || fim == FimExecucao::ComErro) << k.nome;
            EXPECT_NE(le(mes + "CadastrosAuxiliares.xml"), QByteArray("<antigo/>")) << k.nome;
            continue;
        }
        EXPECT_EQ(fim, FimExecucao::Recusada) << k.nome;
        EXPECT_TRUE(dialogos.texts().contains(s(k.mensagem)))
            << k.nome << ": " << dialogos.texts().join(" / ").toStdString();
        for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
            EXPECT_EQ(le(mes + a), QByteArray("<antigo/>")) << k.nome << " " << a.toStdString();
        EXPECT_EQ(contagem(), antes) << k.nome;
    }
}

TEST_F(ExecucaoDemo, AFolderThatCannotBeWrittenIsToldBeforeTheChecks)
{
    // "3" is a file where the month folder should be.
    QFile f(pasta + QStringLiteral("3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(executa(), FimExecucao::Recusada);
    const QStringList t = dialogos.texts();
    ASSERT_EQ(t.size(), 1) << "a refusal is the run's only message";
    EXPECT_EQ(t[0].toStdString(),
              (s("Não é possível gravar os arquivos na pasta ") + QDir(pasta).absoluteFilePath("3/contabil")
               + s(":\rum dos nomes do caminho não é uma pasta."))
                  .toStdString());
    EXPECT_TRUE(relatorios.isEmpty()) << "no check ran";
}

namespace {
// The write seams back to none, however a test ends.
struct SemFalhaGravacao {
    ~SemFalhaGravacao()
    {
        orb::teste::FalhaGravacao(QString(), -1);
        orb::teste::EtapasColocaPasta({});
    }
};

// A folder made unchangeable with chattr, which holds for any user, root too.
struct Imutavel {
    QString pasta;
    bool ok = false;
    explicit Imutavel(const QString &p) : pasta(p)
    {
        ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), p}) == 0;
    }
    ~Imutavel()
    {
        if (ok)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), pasta});
    }
};
} // namespace

// A month folder that cannot be written is named, with the reason: the
// folder whose rights refuse it, not the chosen folder. (The folder is made
// unchangeable with chattr, which holds for any user.)
TEST_F(ExecucaoDemo, AnUnwritableMonthFolderIsNamedWithItsReason)
{
    const QString tres = QDir(pasta).absoluteFilePath(QStringLiteral("3"));
    const struct {
        const char *nome;
        bool comContabil;
        QString imutavel, nomeada;
    } casos[] = {
        {"the month's folder, the files' folder not made yet", false, tres, tres + QStringLiteral("/contabil")},
        {"the month's folder, the files' folder there", true, tres, tres},
        {"the files' folder", true, tres + QStringLiteral("/contabil"), tres + QStringLiteral("/contabil")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QDir(tres).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(c.comContabil ? tres + QStringLiteral("/contabil") : tres));
        Imutavel trava(c.imutavel);
        if (!trava.ok)
            GTEST_SKIP() << "chattr is not available here";
        novaSessao();
        EXPECT_EQ(executa(), FimExecucao::Recusada);
        EXPECT_EQ(dialogos.texts(), QStringList{s("Não é possível gravar os arquivos na pasta ") + c.nomeada
                                                + s(":\rsem permissão de gravação na pasta ou no arquivo.")});
        EXPECT_TRUE(relatorios.isEmpty()) << "no check ran";
    }
}

// Files written whole that cannot go in as the month folder (its parent
// turned unchangeable just before) fail the run naming that folder as a
// folder, never as a file; the earlier files stay as they were.
TEST_F(ExecucaoDemo, FilesThatCannotGoInTheMonthFolderNameTheFolder)
{
    SemFalhaGravacao limpa;
    const QString tres = QDir(pasta).absoluteFilePath(QStringLiteral("3"));
    const QString mes = ExecucaoExportacao::PastaDoMes(pasta, 3);
    const QString trabalho = ExecucaoExportacao::PastaDeTrabalho(pasta, 3);
    const QString mensagem = s("Não foi possível gravar os arquivos na pasta ")
                             + QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(mes).absoluteFilePath()))
                             + s(":\rsem permissão de gravação na pasta ou no arquivo.\r");
    const struct {
        const char *nome;
        bool mesAnterior;
        QString mantidos;
    } casos[] = {
        {"a first run of the month", false, s("Nenhum arquivo foi gravado.")},
        {"a month exported before", true,
         s("Nenhum arquivo foi gravado; os arquivos anteriores do mês foram mantidos.")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QDir(tres).removeRecursively();
        if (c.mesAnterior) {
            novaSessao();
            ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
        }
        const QMap<QString, QByteArray> antes = conteudo(mes);
        std::unique_ptr<Imutavel> trava;
        orb::teste::EtapasColocaPasta([&](const char *etapa) {
            if (std::string(etapa) == "inicio")
                trava = std::make_unique<Imutavel>(tres);
        });
        novaSessao();
        const FimExecucao fim = executa();
        orb::teste::EtapasColocaPasta({});
        if (!trava || !trava->ok)
            GTEST_SKIP() << "chattr is not available here";
        trava.reset();
        EXPECT_EQ(fim, FimExecucao::Falha);
        EXPECT_EQ(dialogos.texts().value(dialogos.texts().size() - 1), mensagem + c.mantidos)
            << dialogos.texts().join(" / ").toStdString();
        EXPECT_TRUE(conteudo(mes) == antes);
        // The status list tells no file written and lists no folder as a file.
        int naoGravados = 0;
        for (const LinhaStatus &l : sessao->geral().lstStatus) {
            EXPECT_NE(l.arquivo, QStringLiteral("contabil")) << l.elemento.toStdString();
            EXPECT_NE(l.estado, 1) << l.elemento.toStdString();
            EXPECT_NE(l.estado, 0) << l.elemento.toStdString();
            naoGravados += l.estado == 4;
        }
        EXPECT_GT(naoGravados, 0);
        QDir(trabalho).removeRecursively();
    }
}

TEST_F(ExecucaoDemo, AFileThatCannotBeWrittenFailsTheRunAndRemovesTheOthers)
{
    // A folder in the place of the entries' file: the other two are written
    // first, then that one fails.
    const QString mes = pasta + QStringLiteral("3/contabil/");
    ASSERT_TRUE(QDir().mkpath(mes + QStringLiteral("LancamentosContabeis.xml")));
    TudmGeral &g = sessao->geral();
    const FimExecucao fim = executa();
    EXPECT_EQ(fim, FimExecucao::Falha);
    const QString caminho = QFileInfo(mes + QStringLiteral("LancamentosContabeis.xml")).absoluteFilePath();
    EXPECT_TRUE(dialogos.texts().contains(s("Não foi possível gravar o arquivo ") + caminho
                                          + s(":\rjá existe uma pasta com esse nome.\rNenhum arquivo foi gravado.")))
        << dialogos.texts().join(" / ").toStdString();
    EXPECT_TRUE(dialogos.texts().filter(s("Arquivos Gerados Com Sucesso!")).isEmpty());
    EXPECT_FALSE(QFile::exists(mes + QStringLiteral("CadastrosAuxiliares.xml")));
    EXPECT_FALSE(QFile::exists(mes + QStringLiteral("EmpenhoseRP.xml")));
    // No row tells of a file written.
    bool linhaDoArquivo = false;
    for (const LinhaStatus &l : g.lstStatus) {
        EXPECT_NE(l.estado, 1) << l.elemento.toStdString();
        EXPECT_NE(l.estado, 0) << l.elemento.toStdString();
        linhaDoArquivo = linhaDoArquivo || (l.arquivo == "LancamentosContabeis.xml" && l.estado == 4);
    }
    EXPECT_TRUE(linhaDoArquivo);
    EXPECT_EQ(QFile::exists(g.ArquivoLogErros()), g.ErrosEncontrados);
}

TEST_F(ExecucaoDemo, AStopInTheEntriesEndsTheRunAtTheNextEntry)
{
    TudmGeral &g = sessao->geral();
    int depois = -1;
    g.setOnProgresso1([&](void *, bool, bool pInc, int) {
        if (!pInc || !nasEntradas(g))
            return;
        if (depois >= 0)
            ++depois;
        else if (g.vRegistros == 0) {
            g._Parar = true; // pressed while the first entry was written
            depois = 0;
        }
    });
    EXPECT_EQ(executa(), FimExecucao::Cancelada);
    EXPECT_EQ(depois, 0) << "entries written after the stop";
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("3/contabil/CadastrosAuxiliares.xml")));
    EXPECT_FALSE(g._Parar) << "the stop belongs to the run that took it";
    for (const LinhaStatus &l : g.lstStatus)
        EXPECT_TRUE(l.estado == 4 || l.estado == 3) << l.elemento.toStdString() << " " << l.estado;
    // Both rows of the file being written show it was not kept.
    QStringList naoGravadas;
    for (const LinhaStatus &l : g.lstStatus)
        if (l.estado == 4 && l.elemento.startsWith(QLatin1String("LancamentoContabil")))
            naoGravadas << l.elemento;
    EXPECT_EQ(naoGravadas, QStringList({"LancamentoContabil", "LancamentoContabilItem"}));
}

TEST_F(ExecucaoDemo, ATerminationSignalStopsTheRunWithoutAskingAnybody)
{
    TudmGeral &g = sessao->geral();
    qsizetype antes = -1;
    g.setOnProgresso1([&](void *, bool, bool pInc, int) {
        if (pInc && nasEntradas(g) && antes < 0) {
            antes = dialogos.texts().size();
            ParaTrabalhosEmAndamento(); // what the signal does first on the main thread
        }
    });
    EXPECT_EQ(executa(), FimExecucao::Cancelada);
    ASSERT_GE(antes, 0);
    EXPECT_EQ(dialogos.texts().size(), antes) << dialogos.texts().join(" / ").toStdString();
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
        EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("3/contabil/") + a)) << a.toStdString();
    // Outside a run the signal has nothing of the export to stop.
    ParaTrabalhosEmAndamento();
    EXPECT_FALSE(g._Parar);
}

// The demo is consistent with its own court tables and the run's checks: a
// first export of the opening month, of a month of the year and of the
// closing month asks nothing, shows no check report and logs no error row.
TEST_F(ExecucaoDemo, AFirstExportOfAnyMonthOfTheDemoEndsWithSuccess)
{
    for (int mes : {1, 3, 13}) {
        SCOPED_TRACE(mes);
        sessao = std::make_unique<SessaoExportacao>(*s_demo->ano, *s_demo->plano, 1);
        sessao->geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
        dialogos.clear();
        relatorios.clear();
        escolhas.mes = TudmGeral::NomeMes(mes);
        const FimExecucao fim = executa();
        EXPECT_EQ(fim, FimExecucao::Sucesso);
        EXPECT_EQ(dialogos.texts(), QStringList{Sucesso(pasta, mes)});
        EXPECT_TRUE(relatorios.isEmpty()) << relatorios.join(" / ").toStdString();
        TudmGeral &g = sessao->geral();
        EXPECT_FALSE(g.ErrosEncontrados);
        if (g.cdsXML_Erros.active())
            for (g.cdsXML_Erros.first(); !g.cdsXML_Erros.eof(); g.cdsXML_Erros.next())
                ADD_FAILURE() << g.cdsXML_Erros.fieldByName(QStringLiteral("ERRO")).asString().toStdString();
        EXPECT_FALSE(QFile::exists(saidas.filePath(QStringLiteral("LOG_ERROS.XML"))));
        for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
            EXPECT_TRUE(orb::test::isWellFormedXml(ExecucaoExportacao::PastaDoMes(pasta, mes) + a)) << a.toStdString();
    }
}

// A bank account without the court's class, the check's question answered
// "go on": the reconciliation items go out with an empty kind, and the run
// ends with errors, the account's rows in the log, not with success.
TEST_F(ExecucaoDemo, AnAccountWithoutClassThatTheUserLetsGoOnEndsWithErrors)
{
    orb::db::Connection &c = *s_demo->ano;
    const orb::db::ResultSet r = c.query(QStringLiteral(
        "SELECT FIRST 1 PK_DESCON, CLASSQZ FROM DESCON WHERE DB = 1 AND BANCO <> '000' AND COALESCE(CLASSQZ, '') <> '' "
        "AND BALCO_ORB NOT LIKE '111110100%' AND EMPRESA = 1 ORDER BY PK_DESCON"));
    ASSERT_EQ(r.rows.size(), 1u);
    const orb::Value pk = r.rows[0][0], classe = r.rows[0][1];
    const auto poe = [&](const orb::Value &v) {
        c.execute(QStringLiteral("UPDATE DESCON SET CLASSQZ = :C WHERE PK_DESCON = :P AND DB = 1"),
                  {{QStringLiteral("C"), v}, {QStringLiteral("P"), pk}});
        if (c.inTransaction())
            c.commit();
    };
    poe(orb::Value());
    dialogos.answer(mbOK); // the check's notice
    dialogos.answer(mbNo); // "Deseja interromper ...": no, go on
    const FimExecucao fim = executa();
    poe(classe);
    EXPECT_EQ(fim, FimExecucao::ComErro);
    ASSERT_FALSE(dialogos.texts().isEmpty());
    EXPECT_EQ(dialogos.texts().last(), s("Arquivos Gerados Com Erro, Clique em Imprimir Erros para Conferir!"));
    TudmGeral &g = sessao->geral();
    QStringList linhas;
    for (g.cdsXML_Erros.first(); !g.cdsXML_Erros.eof(); g.cdsXML_Erros.next())
        if (g.cdsXML_Erros.fieldByName(QStringLiteral("SEQ")).asInteger() == 7)
            linhas << g.cdsXML_Erros.fieldByName(QStringLiteral("ERRO")).asString().trimmed();
    EXPECT_FALSE(linhas.isEmpty());
    for (const QString &l : linhas)
        EXPECT_EQ(l, s("CLASSIF. QZ NÃO INFORMADA"));
    EXPECT_TRUE(le(ExecucaoExportacao::PastaDoMes(pasta, 3) + QStringLiteral("CadastrosAuxiliares.xml"))
                    .contains("<aux:tipoContBancaria></aux:tipoContBancaria>"));
    EXPECT_TRUE(QFile::exists(saidas.filePath(QStringLiteral("LOG_ERROS.XML"))));
}

TEST_F(ExecucaoDemo, RefusalsStopTheRunWithTheirMessage)
{
    struct Caso {
        const char *nome;
        std::function<void(EscolhasExportacao &, ExecucaoExportacao &, orb::db::Connection &)> prepara;
        const char *mensagem;
    };
    const QString vazia = saidas.path() + QStringLiteral("/sem_tabelas/");
    QDir().mkpath(vazia);
    const Caso casos[] = {
        {"no month", [](auto &e, auto &, auto &) { e.mes.clear(); }, "Escolha o Mês de Referência !"},
        {"separator", [](auto &e, auto &, auto &) { e.mes = QString(30, u'='); }, "Escolha o Mês de Referência !"},
        {"chamber in month 13",
         [](auto &e, auto &, auto &) {
             e.mes = TudmGeral::NomeMes(13);
             e.empresa = QStringLiteral("2");
         },
         "Movimentação do Mês 13 e ou 14 Não é Necessária para Entidades do Tipo Câmara ! Conforme Nota Técnica nº "
         "03/2015."},
        {"no entity", [](auto &e, auto &, auto &) { e.empresa = QStringLiteral(" "); },
         "Entidade Contábil, Não Pode Ficar Vázio!"},
        {"entity not a number", [](auto &e, auto &, auto &) { e.empresa = QStringLiteral("1 OR 1=1"); },
         "Entidade Contábil Inválida: \"1 OR 1=1\"!"},
        {"missing folder",
         [this](auto &e, auto &, auto &) { e.pasta = saidas.path() + QStringLiteral("/nao_existe/"); },
         "Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!"},
        {"accountant's check digits", [](auto &e, auto &, auto &) { e.contador = QStringLiteral("123.456.789-00"); },
         "O CPF do Contador informado é inválido!"},
        {"manager's check digits", [](auto &e, auto &, auto &) { e.gestor = QStringLiteral("529.982.247-52"); },
         "O CPF do Gestor informado é inválido!"},
        {"controller's check digits", [](auto &e, auto &, auto &) { e.controlador = QStringLiteral("111.111.111-11"); },
         "O CPF do Controlador informado é inválido!"},
        {"unit with SQL", [](auto &e, auto &, auto &) { e.unidade = QStringLiteral("'; DROP TABLE CADCLI; --"); },
         "A Unidade Gestora informada é inválida!\rInforme somente o código numérico da Unidade Gestora, com até 9 "
         "dígitos."},
        {"unit with an emoji", [](auto &e, auto &, auto &) { e.unidade = QStringLiteral("1001\U0001F600"); },
         "A Unidade Gestora informada é inválida!\rInforme somente o código numérico da Unidade Gestora, com até 9 "
         "dígitos."},
        {"unit too long", [](auto &e, auto &, auto &) { e.unidade = QString(5000, u'1'); },
         "A Unidade Gestora informada é inválida!\rInforme somente o código numérico da Unidade Gestora, com até 9 "
         "dígitos."},
        {"no unit", [](auto &e, auto &, auto &) { e.unidade = QStringLiteral("  "); },
         "Unidade Gestora, Não Pode Ficar Vázio!"},
        {"no accountant", [](auto &e, auto &, auto &) { e.contador = QStringLiteral("   .   .   -  "); },
         "Informe o CPF do Contador Responsável pela Geração dos Arquivos!!"},
        {"no manager", [](auto &e, auto &, auto &) { e.gestor.clear(); },
         "Informe o CPF do Gestor Responsável pela Geração dos Arquivos!!"},
        {"no controller", [](auto &e, auto &, auto &) { e.controlador.clear(); },
         "Informe o CPF do Controlador Responsável pela Geração dos Arquivos!!"},
        {"no agent",
         [](auto &, auto &, auto &c) { c.execute(QStringLiteral("DELETE FROM ORBQZ_AGENTEPOLITICO WHERE DB = 1")); },
         "Não foi Encontrado Nenhum Agente Político Cadastro, Cadastre-os antes de Continuar!\rAcesse o Menu "
         "\"Cadastros Auxiliares\" > \"Cadastro de Agentes Políticos\""},
        {"no authorizer",
         [](auto &, auto &, auto &c) { c.execute(QStringLiteral("DELETE FROM ORBQZ_ORDENADOR WHERE DB = 1")); },
         "Não foi Encontrado Nenhum Ordenador de Despesa Cadastro, Cadastre-os antes de Continuar!\rAcesse o Menu "
         "\"Cadastros Auxiliares\" > \"Cadastro de Ordenadores de Despesas\""},
        {"no manager register",
         [](auto &, auto &, auto &c) { c.execute(QStringLiteral("DELETE FROM ORBQZ_GESTOR WHERE DB = 1")); },
         "Não foi Encontrado Nenhum Gestor Cadastro, Cadastre-os antes de Continuar!\rAcesse o Menu \"Cadastros "
         "Auxiliares\" > \"Cadastro de Gestores\""},
        {"no December closing",
         [](auto &e, auto &, auto &c) {
             e.mes = TudmGeral::NomeMes(12);
             c.execute(QStringLiteral("DELETE FROM CONDIA_ORB WHERE IE IN (33, 34) AND DB = 1"));
         },
         "Efetue a Finalização do Diário antes de efetuar o envio do mês de dezembro!"},
        {"journal rows without sequence",
         [](auto &, auto &, auto &c) {
             c.execute(QStringLiteral(
                 "UPDATE CONDIA_ORB SET SEQ_VIDUDE = NULL WHERE DB = 1 AND SEQUENCIA = (SELECT MIN(SEQUENCIA) "
                 "FROM CONDIA_ORB WHERE DATAE = '10.03.2025' AND DB = 1)"));
         },
         "Existem Lançamentos de Rotina sem Identificação para o VIDUDE, para Corrigir...\r\nEfetue Novamente os "
         "Lançamentos de Rotina no Módulo Diário/Razão para o Período!\r\n\r\nSe o Problema Persistir Entre em Contato "
         "com o Suporte"},
        {"missing parameter file", [vazia](auto &, auto &x, auto &) { x.PastaTabelas = vazia; },
         "Para essa versão do Vidude é necessário um arquivo de parâmetros que não foi encontrado!\r"},
    };
    orb::db::Connection &c = *s_demo->ano;
    for (const Caso &k : casos) {
        dialogos.clear();
        EscolhasExportacao e = escolhas;
        ExecucaoExportacao x = execucao();
        c.startTransaction(); // every change of the case is undone after it
        k.prepara(e, x, c);
        FimExecucao fim;
        {
            ScopedDialogs escopo(dialogos);
            fim = x.Executa(e);
        }
        c.rollback();
        EXPECT_EQ(fim, FimExecucao::Recusada) << k.nome;
        const QStringList t = dialogos.texts();
        // The refusal is the last word: no outcome message follows it.
        ASSERT_GE(t.size(), 1) << k.nome;
        EXPECT_TRUE(t.last().startsWith(s(k.mensagem))) << k.nome << ": " << t.join(" / ").toStdString();
        EXPECT_FALSE(t.contains("Nenhum Arquivo para Ser Exportado!")) << k.nome;
        EXPECT_FALSE(QDir(pasta + QStringLiteral("3/contabil")).exists() && !QDir(pasta + "3/contabil").isEmpty())
            << k.nome;
    }
}

TEST_F(ExecucaoDemo, AYearAfterTheLastLayoutIsRefusedBeforeAnythingIsSaved)
{
    ContextoExportacao ctx = sessao->contexto();
    ctx.exercicio = QStringLiteral("2026");
    ExecucaoExportacao x(ctx);
    x.ArquivoParametros = saidas.filePath(QStringLiteral("ORBQZPARAM.ini"));
    ScopedDialogs escopo(dialogos);
    EXPECT_EQ(x.Executa(escolhas), FimExecucao::Recusada);
    EXPECT_EQ(dialogos.texts(), QStringList{s("Gerador de Arquivos Vidude 2026, não está Disponível!")});
    EXPECT_FALSE(QFile::exists(x.ArquivoParametros));
}

// A run refused, interrupted at a question, stopped or failed leaves the
// month folder exactly as it was (the earlier files to the byte, nothing
// beside them, no working folder), leaves the staging as it was, and says
// what became of the files in one message.
TEST_F(ExecucaoDemo, ARunThatDoesNotEndWellLeavesTheMonthFolderAsItWas)
{
    orb::db::Connection &c = *s_demo->ano;
    const QString mes = ExecucaoExportacao::PastaDoMes(pasta, 3);
    const QString trabalho = ExecucaoExportacao::PastaDeTrabalho(pasta, 3);
    novaSessao();
    ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    const QMap<QString, QByteArray> bom = conteudo(mes);
    ASSERT_EQ(bom.keys(), (QStringList{"CadastrosAuxiliares.xml", "EmpenhoseRP.xml", "LancamentosContabeis.xml"}));
    EXPECT_FALSE(QFileInfo::exists(trabalho));
    const int cliente = sessao->contexto().cliente;
    auto estagio = [&c] {
        return c
            .scalar(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM VIDUDE_FORNECEDOR WHERE DB = 1) || '/' || (SELECT COUNT(*) || '/' || "
                "COALESCE(SUM(ID), 0) FROM VIDUDE_CONCILIA WHERE DB = 1) FROM RDB$DATABASE"))
            .toString();
    };
    const QString antes = estagio();
    const QString mantidos = s("Nenhum arquivo foi gravado; os arquivos anteriores do mês foram mantidos.");

    std::unique_ptr<orb::db::Connection> outra;
    struct Caso {
        const char *nome;
        FimExecucao fim;
        std::function<void(TudmGeral &)> prepara;
        std::function<void(const QStringList &)> mensagens; // everything the run showed
    };
    const Caso casos[] = {
        {"refused: another run of the client holds its staging", FimExecucao::Recusada,
         [&](TudmGeral &) { outra = seguraExportacao(cliente); },
         [](const QStringList &t) {
             EXPECT_EQ(t,
                       QStringList{s("Já existe uma exportação em andamento deste cliente, feita por outro programa. "
                                     "Aguarde o término dela e tente novamente.")});
         }},
        {"interrupted at a question", FimExecucao::Interrompida,
         [&](TudmGeral &) {
             // A revenue code the court's table does not know; undone after the case.
             c.startTransaction();
             c.execute(QStringLiteral(
                 "UPDATE RECDIS SET COD_ORB = '9.9.9.9.99.9.9' WHERE DB = 1 AND FICHA = (SELECT MIN(FICHA) FROM "
                 "RECDIS WHERE EXTRA = 'N' AND CODRE NOT LIKE '9510%' AND DB = 1)"));
             dialogos.answer(mbYes);
         },
         [&](const QStringList &t) {
             EXPECT_EQ(t,
                       (QStringList{s("Foram Encontrados Erros no Relacionamento da Receita!\r\nDeseja Interromper a "
                                      "Exportação?"),
                                    s("Exportação Interrompida!\r") + mantidos
                                        + s("\rClique em Imprimir Erros para Conferir os Erros Encontrados!")}));
         }},
        {"stopped while the entries are written", FimExecucao::Cancelada, paraNasEntradas,
         [&](const QStringList &t) { EXPECT_EQ(t, QStringList{s("Operação Cancelada pelo Usuário!\r") + mantidos}); }},
        {"a file that cannot be written", FimExecucao::Falha, [&](TudmGeral &g) { falhaNasEntradas(g, trabalho); },
         [&](const QStringList &t) {
             ASSERT_EQ(t.size(), 1);
             EXPECT_TRUE(t[0].startsWith(s("Não foi possível gravar o arquivo ")) && t[0].endsWith(u'\r' + mantidos))
                 << t[0].toStdString();
         }},
    };
    for (const Caso &k : casos) {
        novaSessao();
        k.prepara(sessao->geral());
        const FimExecucao fim = executa();
        if (c.inTransaction())
            c.rollback();
        if (outra)
            outra->rollback();
        outra.reset();
        EXPECT_EQ(fim, k.fim) << k.nome;
        {
            SCOPED_TRACE(k.nome);
            k.mensagens(dialogos.texts());
        }
        EXPECT_TRUE(conteudo(mes) == bom) << k.nome << ": " << conteudo(mes).keys().join(", ").toStdString();
        EXPECT_FALSE(QFileInfo::exists(trabalho)) << k.nome;
        EXPECT_EQ(estagio(), antes) << k.nome;
    }
}

// A killed run leaves its working folder beside the month's; the next run
// removes it, and its whole files replace the earlier ones.
TEST_F(ExecucaoDemo, TheNextRunRemovesTheWorkingFolderOfAKilledRun)
{
    const QString mes = ExecucaoExportacao::PastaDoMes(pasta, 3);
    const QString trabalho = ExecucaoExportacao::PastaDeTrabalho(pasta, 3);
    ASSERT_TRUE(QDir().mkpath(mes));
    ASSERT_TRUE(QDir().mkpath(trabalho));
    auto grava = [](const QString &caminho, const QByteArray &dados) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    };
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
        grava(mes + a, "<antigo/>");
    grava(trabalho + QStringLiteral("CadastrosAuxiliares.xml"), "<aux:CadastrosAuxiliares><aux:Cadastro");
    grava(trabalho + QStringLiteral(".LancamentosContabeis.xml.k3j2x.tmp"), QByteArray(4096, 'x'));
    orb::MarcaPasta(trabalho, "geração morta\n");
    novaSessao();
    ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    EXPECT_EQ(dialogos.texts(), QStringList{Sucesso(pasta) + s("\rFoi removida a pasta ") + QDir::cleanPath(trabalho)
                                            + s(", que uma geração interrompida deixou.")});
    EXPECT_FALSE(QFileInfo::exists(trabalho));
    const QMap<QString, QByteArray> depois = conteudo(mes);
    EXPECT_EQ(depois.keys(), (QStringList{"CadastrosAuxiliares.xml", "EmpenhoseRP.xml", "LancamentosContabeis.xml"}));
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
        EXPECT_TRUE(orb::test::isWellFormedXml(mes + a)) << a.toStdString();
        EXPECT_NE(depois.value(a), QByteArray("<antigo/>")) << a.toStdString();
    }
}

// On a 1366x768 screen the main window leaves the form about 1166x648. A run
// that logs a dozen errors opens the pane with its heading and at least eight
// rows in sight, while the status list keeps its heading and a few rows.
TEST(PainelErros, ARunWithErrorsShowsEightOfThemAt1366x768)
{
    DemoPequena demo(300, 2025);
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 2; ++j)
            demo.ano->execute(
                QStringLiteral("INSERT INTO DESFOR (PK_DESFOR, DB, CODIF, NOME, INSMF) VALUES (:P, 1, :P, "
                               "'FORNECEDOR DUPLO', :I)"),
                {{QStringLiteral("P"), orb::Value(900000 + i * 10 + j)},
                 {QStringLiteral("I"), orb::Value(QString::number(11222333000100LL + i))}});
    QTemporaryDir saidas;
    SessaoExportacao sessao(*demo.ano, *demo.plano, 1);
    sessao.geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
    ScriptedDialogs dialogos;
    ScopedDialogs escopo(dialogos);
    auto *f = new TfrmGeraArquivoXML(sessao.contexto());
    f->setArquivoParametros(saidas.filePath(QStringLiteral("ORBQZPARAM.ini")));
    f->setPastaTabelas(demo.tabelas());
    f->MostraRelatorio = [](const RelatorioVerificacao &) {};
    f->resize(1166, 648);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    const EscolhasExportacao e = EscolhasDemo(saidas.path() + u'/');
    f->cboMesVIDUDE->setCurrentIndex(2);
    f->edCaminho->setText(e.pasta);
    f->edEmpresa->setText(e.empresa);
    f->edEmpresa->editingFinished();
    f->edContador->setText(e.contador);
    f->edGestor->setText(e.gestor);
    f->edControlador->setText(e.controlador);
    QTest::mouseClick(f->btnGeraArq, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->btnVisualizar->isVisible()) << dialogos.texts().join(" / ").toStdString();
    ASSERT_GE(f->DBGridErro->model()->rowCount(), 12);

    QTableView *g = f->DBGridErro;
    EXPECT_TRUE(g->isVisible());
    EXPECT_GT(g->horizontalHeader()->height(), 0);
    EXPECT_GE(g->viewport()->height() / g->rowHeight(0), 8)
        << "pane " << g->viewport()->height() << " px, rows of " << g->rowHeight(0) << " px";
    QTreeWidget *l = f->lstStatus;
    EXPECT_GT(l->header()->height(), 0);
    const int linhaLista = l->visualItemRect(l->topLevelItem(0)).height();
    ASSERT_GT(linhaLista, 0);
    EXPECT_GE(l->viewport()->height() / linhaLista, 3) << "list " << l->viewport()->height() << " px";
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A database made before the runs took turns has no table to take them in:
// the update of its definitions (done when the program opens it) makes it,
// and its first run goes on.
TEST(ExecucaoBaseAntiga, ADatabaseWithoutTheTurnsTableGetsItFromItsUpdateAndRuns)
{
    DemoPequena demo(300, 2025);
    demo.ano->execute(QStringLiteral("DROP TABLE VIDUDE_EXPORTACAO"));
    demo.ano->execute(QStringLiteral("DELETE FROM VIDUDE_DEFINICOES WHERE PASSO > 1"));
    if (demo.ano->inTransaction())
        demo.ano->commit();
    auto existe = [&demo] {
        return demo.ano
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VIDUDE_EXPORTACAO'"))
            .toInt64();
    };
    ASSERT_EQ(existe(), 0);
    // As at the program's start, before anything else uses the database.
    demo.ano->disconnect();
    const auto r = orb::definicoes::AtualizaBanco(demo.ano->params(),
                                                  orb::definicoes::Definicoes::doPrograma(QStringLiteral("nuve")));
    demo.ano->connect();
    EXPECT_TRUE(r.feitos.contains(QStringLiteral("tabela VIDUDE_EXPORTACAO criada")))
        << r.feitos.join(u'\n').toStdString();
    QTemporaryDir saidas;
    const QString pasta = saidas.path() + QStringLiteral("/saida/");
    QDir().mkpath(pasta);
    SessaoExportacao sessao(*demo.ano, *demo.plano, 1);
    sessao.geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
    ExecucaoExportacao x(sessao.contexto());
    x.PastaTabelas = demo.tabelas();
    x.ArquivoParametros = saidas.filePath(QStringLiteral("ORBQZPARAM.ini"));
    x.MostraRelatorio = [](const RelatorioVerificacao &) {};
    ScriptedDialogs dialogos;
    ScopedDialogs escopo(dialogos);
    EXPECT_EQ(x.Executa(EscolhasDemo(pasta)), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    EXPECT_EQ(existe(), 1);
}

// The same item of a month goes to the court with the same number whatever
// ran before it: a stopped or failed run numbers nothing, and January, a
// partial January or another entity's March in between keep the month's
// numbers and its suppliers.
TEST_F(ExecucaoDemo, AMonthsNumbersAndSuppliersDoNotDependOnWhatRanBefore)
{
    orb::db::Connection &c = *s_demo->ano;
    const QString trabalho = ExecucaoExportacao::PastaDeTrabalho(pasta, 3);
    const QString arquivo = ExecucaoExportacao::PastaDoMes(pasta, 3) + QStringLiteral("CadastrosAuxiliares.xml");
    auto corre = [&](const EscolhasExportacao &e, const std::function<void(TudmGeral &)> &prepara = {}) {
        novaSessao();
        if (prepara)
            prepara(sessao->geral());
        escolhas = e;
        return executa();
    };
    auto terminou = [](FimExecucao f) { return f == FimExecucao::Sucesso || f == FimExecucao::ComErro; };
    auto janeiro = [&c] {
        QStringList l;
        for (const auto &r :
             c.query(QStringLiteral("SELECT CPFCNPJ FROM VIDUDE_FORNECEDOR WHERE DB = 1 AND EMPRESA = 1 AND REF = "
                                    "'01.2025' ORDER BY 1"))
                 .rows)
            l << r[0].toString();
        return l;
    };
    // A clean staging: no row, the generator at its start.
    auto limpa = [&c] {
        c.execute(QStringLiteral("DELETE FROM VIDUDE_CONCILIA WHERE DB = 1"));
        c.execute(QStringLiteral("DELETE FROM VIDUDE_FORNECEDOR WHERE DB = 1"));
        c.execute(QStringLiteral("ALTER SEQUENCE GEN_VIDUDE_CONCILIA_ID RESTART WITH 0"));
    };
    const EscolhasExportacao marco = EscolhasDemo(pasta, 3);
    EscolhasExportacao janeiroParcial = EscolhasDemo(pasta, 1);
    janeiroParcial.parcial = true;
    janeiroParcial.dataInicial = QStringLiteral("05/01/2025");
    janeiroParcial.dataFinal = QStringLiteral("20/01/2025");
    janeiroParcial.consolidado = false; // the prefeitura alone
    EscolhasExportacao camara = EscolhasDemo(pasta, 3);
    camara.empresa = QStringLiteral("2");
    camara.unidade = QStringLiteral("1002");
    camara.nomeEntidade = s("CÂMARA MUNICIPAL DE VILA SERENA");
    camara.consolidado = false;

    // January sends the registers whole once; every March below comes after it.
    ASSERT_TRUE(terminou(corre(EscolhasDemo(pasta, 1)))) << dialogos.texts().join(" / ").toStdString();
    limpa();
    ASSERT_TRUE(terminou(corre(marco))) << dialogos.texts().join(" / ").toStdString();
    const QByteArray limpo = le(arquivo);
    ASSERT_GE(limpo.count("<aux:numeroSequencial>"), 4);
    ASSERT_GE(limpo.count("<aux:Fornecedor>"), 1);

    struct Caso {
        const char *nome;
        std::function<void()> antes;
    } casos[] = {
        {"a run stopped in the entries", [&] { EXPECT_EQ(corre(marco, paraNasEntradas), FimExecucao::Cancelada); }},
        {"a failed write",
         [&] { EXPECT_EQ(corre(marco, [&](TudmGeral &g) { falhaNasEntradas(g, trabalho); }), FimExecucao::Falha); }},
        {"January, then a partial January of the prefeitura alone",
         [&] {
             EXPECT_TRUE(terminou(corre(EscolhasDemo(pasta, 1))));
             const QStringList cheio = janeiro();
             EXPECT_TRUE(terminou(corre(janeiroParcial))) << dialogos.texts().join(" / ").toStdString();
             EXPECT_EQ(janeiro(), cheio) << "the partial period took suppliers away from the full January";
         }},
        {"March, then the chamber's March",
         [&] {
             EXPECT_TRUE(terminou(corre(marco)));
             EXPECT_TRUE(terminou(corre(camara))) << dialogos.texts().join(" / ").toStdString();
         }},
    };
    for (const Caso &k : casos) {
        limpa();
        k.antes();
        ASSERT_TRUE(terminou(corre(marco))) << k.nome << ": " << dialogos.texts().join(" / ").toStdString();
        const QByteArray agora = le(arquivo);
        EXPECT_TRUE(agora == limpo) << k.nome << ": " << diferenca(agora, limpo);
    }
    // The generator stands level with the numbers in use, for the programs that number from it.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT GEN_ID(GEN_VIDUDE_CONCILIA_ID, 0) FROM RDB$DATABASE")).toInt64(),
              c.scalar(QStringLiteral("SELECT MAX(ID) FROM VIDUDE_CONCILIA WHERE DB = 1")).toInt64());
}

TEST(PeriodoExportacao, MonthsFoldersAndPeriods)
{
    struct Caso {
        int mes, ano;
        QDate edicao, inicio, fim;
    } casos[] = {
        {1, 2025, {2025, 1, 2}, {2025, 1, 1}, {2025, 1, 31}},
        {2, 2024, {2024, 2, 1}, {2024, 2, 1}, {2024, 2, 29}},
        {2, 2025, {2025, 2, 1}, {2025, 2, 1}, {2025, 2, 28}},
        {13, 2025, {2025, 12, 31}, {2025, 12, 31}, {2025, 12, 31}},
        {14, 2025, {2025, 12, 31}, {2025, 12, 31}, {2025, 12, 31}},
    };
    for (const Caso &c : casos) {
        QDate e, i, f;
        ExecucaoExportacao::PeriodoDoMes(c.mes, c.ano, e, i, f);
        EXPECT_EQ(e, c.edicao) << c.mes;
        EXPECT_EQ(i, c.inicio) << c.mes;
        EXPECT_EQ(f, c.fim) << c.mes;
    }
    EXPECT_EQ(ExecucaoExportacao::PastaDoMes("/x/", 3), "/x/3/contabil/");
    EXPECT_EQ(ExecucaoExportacao::PastaDoMes("/x/", 14), "/x/14/contabil/");
}

TEST_F(ExecucaoDemo, TheFormRunsAMonthAndShowsEverySection)
{
    ScopedDialogs escopo(dialogos);
    auto *f = abreJanela();
    // Choosing January shows the 2nd in the partial period's first day.
    f->cboMesVIDUDE->setCurrentIndex(0);
    EXPECT_EQ(f->DATAINI->text(), "02/01/2025");
    EXPECT_EQ(f->DATAFIM->text(), "31/01/2025");
    f->cboMesVIDUDE->setCurrentIndex(2);
    f->edCaminho->setText(pasta);
    f->edEmpresa->setText(QStringLiteral("1"));
    f->edEmpresa->editingFinished();
    EXPECT_EQ(f->lblNome->text(), "PREFEITURA MUNICIPAL DE VILA SERENA");
    EXPECT_TRUE(f->chConsolidado->isChecked());
    f->edContador->setText(escolhas.contador);
    f->edGestor->setText(escolhas.gestor);
    f->edControlador->setText(escolhas.controlador);
    const FimExecucao fim = f->btnGeraArqClick();
    EXPECT_TRUE(fim == FimExecucao::Sucesso || fim == FimExecucao::ComErro)
        << dialogos.texts().join(" / ").toStdString();
    EXPECT_GE(f->lstStatus->topLevelItemCount(), 2);
    bool itens = false;
    for (int i = 0; i < f->lstStatus->topLevelItemCount(); ++i)
        if (f->lstStatus->topLevelItem(i)->text(0) == "LancamentoContabilItem")
            itens = f->lstStatus->topLevelItem(i)->text(2) == "LancamentosContabeis.xml";
    EXPECT_TRUE(itens);
    EXPECT_TRUE(f->btnGeraArq->isEnabled());
    // The choices are remembered for the next window.
    f->close();
    auto *g = new TfrmGeraArquivoXML(sessao->contexto());
    g->setArquivoParametros(saidas.filePath(QStringLiteral("ORBQZPARAM.ini")));
    EXPECT_EQ(g->edCaminho->text(), pasta);
    EXPECT_EQ(g->edContador->text(), escolhas.contador);
    g->close();
}

TEST_F(ExecucaoDemo, TheFormClosedDuringARunStopsItFirstOrStaysOpen)
{
    for (const MsgButton resposta : {mbNo, mbYes}) {
        dialogos.clear();
        ScopedDialogs escopo(dialogos);
        QMdiArea area;
        auto *f = new TfrmGeraArquivoXML(sessao->contexto());
        f->setArquivoParametros(saidas.filePath(QStringLiteral("ORBQZPARAM.ini")));
        f->setPastaTabelas(s_demo->tabelas());
        f->MostraRelatorio = [](const RelatorioVerificacao &) {};
        QMdiSubWindow *sub = area.addSubWindow(f);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        area.show();
        QPointer<QWidget> janela(sub);
        f->cboMesVIDUDE->setCurrentIndex(2);
        f->edCaminho->setText(pasta);
        f->edEmpresa->setText(QStringLiteral("1"));
        f->edEmpresa->editingFinished();
        f->edContador->setText(escolhas.contador);
        f->edGestor->setText(escolhas.gestor);
        f->edControlador->setText(escolhas.controlador);
        // The window is closed as soon as the run lets events through.
        bool fechou = false, marcada = false;
        QTimer::singleShot(0, sub, [&] {
            dialogos.answer(resposta);
            fechou = sub->close();
            // Sim: the main window whose close this was closes after it.
            marcada = f->property(kFechaAoTerminar).toBool();
        });
        const FimExecucao fim = f->btnGeraArqClick();
        EXPECT_FALSE(fechou);
        EXPECT_EQ(marcada, resposta == mbYes);
        EXPECT_TRUE(
            dialogos.texts().contains(s("Há uma exportação em andamento.\rDeseja cancelá-la e fechar a janela?")));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (resposta == mbYes) {
            EXPECT_TRUE(fim == FimExecucao::Cancelada || fim == FimExecucao::Recusada);
            EXPECT_TRUE(dialogos.texts().filter(s("Arquivos Gerados Com Sucesso!")).isEmpty());
            EXPECT_TRUE(janela.isNull()) << "closed once the run ended";
        } else {
            EXPECT_TRUE(fim == FimExecucao::Sucesso || fim == FimExecucao::ComErro);
            ASSERT_FALSE(janela.isNull());
            EXPECT_TRUE(sub->close());
        }
    }
}

TEST_F(ExecucaoDemo, TheErrorPaneShowsItsTitles)
{
    ScopedDialogs escopo(dialogos);
    auto *f = new TfrmGeraArquivoXML(sessao->contexto());
    sessao->geral().ESCREVE_ERRO(3, QStringLiteral("EMPENHOS"), QStringLiteral("2025/001"), QStringLiteral("VALOR"),
                                 QString(300, u'S'));
    f->show();
    QStringList titulos;
    QAbstractItemModel *m = f->DBGridErro->model();
    QHeaderView *cab = f->DBGridErro->horizontalHeader();
    for (int v = 0; v < cab->count(); ++v)
        titulos << m->headerData(cab->logicalIndex(v), Qt::Horizontal).toString();
    EXPECT_EQ(titulos, QStringList({"...", "SEQ", "TIPO", "CHAVE", "ERRO", s("SOLUÇÃO")}));
    f->close();
}

TEST_F(ExecucaoDemo, TheFormsButtonsOpenTheSettingsAndTheEntitySearch)
{
    ScopedDialogs escopo(dialogos);
    auto *f = new TfrmGeraArquivoXML(sessao->contexto());
    f->setArquivoParametros(saidas.filePath(QStringLiteral("ORBQZPARAM.ini")));
    QStringList abertas;
    f->ExibeModal = [&](QDialog *d) {
        abertas << d->metaObject()->className();
        if (auto *c = qobject_cast<TFrmConfiguracao *>(d)) {
            d->show();
            abertas << c->lblAno->text();
            d->close();
        }
        return int(QDialog::Rejected);
    };
    f->show();
    f->btnconfig->click();
    // An entity code with no row opens the search; a cancelled search keeps the field for another try.
    f->edEmpresa->setText(QStringLiteral("987"));
    f->edEmpresa->editingFinished();
    f->edEmpresa->setText(QStringLiteral("abc"));
    f->edEmpresa->editingFinished();
    f->btnEntidade->click();
    EXPECT_EQ(abertas, QStringList({"orb::exporta::TFrmConfiguracao", "V E L M A S  -  2025", "TFrmPesquisaEmpresa",
                                    "TFrmPesquisaEmpresa", "TFrmPesquisaEmpresa"}));
    EXPECT_TRUE(f->lblNome->text().isEmpty());
    f->close();
}

TEST(EscolhasExportacao, EachHeaderCPFIsCheckedByItsDigitsAndNamed)
{
    struct Caso {
        const char *cpf, *motivo; // no reason: accepted
    } casos[] = {
        {"529.982.247-25", nullptr},    {"52998224725", nullptr},
        {"   .   .   -  ", nullptr}, // empty: told later as missing
        {"529.982.247-24", "inválido"}, {"123.456.789-00", "inválido"},
        {"000.000.000-00", "inválido"}, {"529.982.247-2_", "inválido"}, // a digit short
        {"529.982.247-2a", "inválido"},
    };
    const char *campos[] = {"Contador", "Gestor", "Controlador"};
    for (int campo = 0; campo < 3; ++campo)
        for (const Caso &k : casos) {
            EscolhasExportacao e = EscolhasDemo(QStringLiteral("/tmp/"));
            QString *alvo[] = {&e.contador, &e.gestor, &e.controlador};
            *alvo[campo] = QString::fromUtf8(k.cpf);
            const QString esperado =
                k.motivo ? s("O CPF do ") + QLatin1String(campos[campo]) + s(" informado é inválido!") : QString();
            EXPECT_EQ(ExecucaoExportacao::RecusaCPFs(e, 2025), esperado) << campos[campo] << " " << k.cpf;
            // The controller is not in the headers before 2025.
            EXPECT_EQ(ExecucaoExportacao::RecusaCPFs(e, 2024), campo == 2 ? QString() : esperado)
                << campos[campo] << " " << k.cpf;
        }
}

TEST(EscolhasExportacao, TheUnitTakesOnlyTheDigitsOfTheCourtsCode)
{
    const QString invalida = s("A Unidade Gestora informada é inválida!\rInforme somente o código numérico da Unidade "
                               "Gestora, com até 9 dígitos.");
    const struct {
        QString unidade, motivo;
    } casos[] = {
        {"1001", {}},
        {" 1001 ", {}},
        {"123456789", {}},
        {"1234567890", invalida},
        {"10-01", invalida},
        {"1001\U0001F600", invalida},
        {"'; DROP TABLE CADCLI; --", invalida},
        {QString(5000, u'9'), invalida},
        {"", s("Unidade Gestora, Não Pode Ficar Vázio!")},
    };
    for (const auto &k : casos)
        EXPECT_EQ(ExecucaoExportacao::RecusaUnidadeGestora(k.unidade), k.motivo) << k.unidade.left(30).toStdString();
}

// The folder as the user types it: the closing separator is added, a
// relative folder is the working folder's, absolute from then on (in the
// files' place, the success and the remembered choice); only a folder that
// is not there, or cannot be written, is refused, named.
TEST_F(ExecucaoDemo, TheFolderIsTakenWithOrWithoutItsSeparator)
{
    const QString semBarra = saidas.path() + QStringLiteral("/vidude");
    QDir().mkpath(semBarra);
    const QString relativa = saidas.path() + QStringLiteral("/out-rel/");
    QDir().mkpath(relativa);
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(saidas.path()));
    struct VoltaPasta {
        QString pasta;
        ~VoltaPasta() { QDir::setCurrent(pasta); }
    } volta{antes};
    const QString ausente = saidas.path() + QStringLiteral("/nao_existe");
    struct Caso {
        const char *nome;
        QString pasta, mensagem, arquivos; // no message: the run writes the month into arquivos
    } casos[] = {
        {"with its separator", pasta, {}, pasta + QStringLiteral("3/contabil/")},
        {"without its separator", semBarra, {}, semBarra + QStringLiteral("/3/contabil/")},
        {"relative", QStringLiteral("out-rel/"), {}, relativa + QStringLiteral("3/contabil/")},
        {"relative, a step back", QStringLiteral("vidude/../out-rel"), {}, relativa + QStringLiteral("3/contabil/")},
        {"missing",
         ausente,
         s("Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!\r") + ausente + u'/',
         {}},
        {"not writable",
         QStringLiteral("/proc/sys"),
         s("Não é possível gravar os arquivos na pasta /proc/sys/3/contabil:\r"),
         {}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        sessao = std::make_unique<SessaoExportacao>(*s_demo->ano, *s_demo->plano, 1);
        sessao->geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
        dialogos.clear();
        relatorios.clear();
        escolhas.pasta = k.pasta;
        const FimExecucao fim = executa();
        if (k.mensagem.isEmpty()) {
            EXPECT_EQ(fim, FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
            for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
                EXPECT_TRUE(orb::test::isWellFormedXml(k.arquivos + a)) << a.toStdString();
            // Named and remembered as the run took it.
            const QString tomada = k.arquivos.chopped(QStringLiteral("3/contabil/").size());
            EXPECT_EQ(dialogos.texts(), QStringList{Sucesso(tomada)});
            EXPECT_EQ(IniFile(saidas.filePath(QStringLiteral("ORBQZPARAM.ini")))
                          .readString(QStringLiteral("PCEQZ"), QStringLiteral("XML_CAMINHO")),
                      tomada);
            continue;
        }
        EXPECT_EQ(fim, FimExecucao::Recusada);
        ASSERT_FALSE(dialogos.texts().isEmpty());
        EXPECT_TRUE(dialogos.texts().first().startsWith(k.mensagem)) << dialogos.texts().join(" / ").toStdString();
        EXPECT_TRUE(relatorios.isEmpty()) << "no check ran";
    }
}

// A relative folder typed in the window is shown absolute as the field is
// left, and the run writes, names and remembers that folder.
TEST_F(ExecucaoDemo, ARelativeFolderTypedInTheWindowIsShownAbsolute)
{
    const QString relativa = saidas.path() + QStringLiteral("/out-rel/");
    QDir().mkpath(relativa);
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(saidas.path()));
    struct VoltaPasta {
        QString pasta;
        ~VoltaPasta() { QDir::setCurrent(pasta); }
    } volta{antes};
    ScopedDialogs escopo(dialogos);
    auto *f = abreJanela();
    f->cboMesVIDUDE->setCurrentIndex(2);
    f->edEmpresa->setText(QStringLiteral("1"));
    f->edEmpresa->editingFinished();
    f->edContador->setText(escolhas.contador);
    f->edGestor->setText(escolhas.gestor);
    f->edControlador->setText(escolhas.controlador);
    f->edCaminho->setFocus();
    f->edCaminho->selectAll();
    f->edCaminho->del();
    QTest::keyClicks(f->edCaminho, QStringLiteral("out-rel"));
    QTest::keyClick(f->edCaminho, Qt::Key_Return);
    EXPECT_EQ(f->edCaminho->text(), relativa);
    dialogos.clear();
    QTest::mouseClick(f->btnGeraArq, Qt::LeftButton);
    EXPECT_EQ(dialogos.texts(), QStringList{Sucesso(relativa)});
    EXPECT_EQ(IniFile(saidas.filePath(QStringLiteral("ORBQZPARAM.ini")))
                  .readString(QStringLiteral("PCEQZ"), QStringLiteral("XML_CAMINHO")),
              relativa);
    f->close();
}

// The form remembers the choices of a run that took them, never a value it
// refused: the next time it offers the last accepted ones.
TEST_F(ExecucaoDemo, OnlyAcceptedChoicesAreRemembered)
{
    const QString arquivo = saidas.filePath(QStringLiteral("ORBQZPARAM.ini"));
    const auto lembrada = [&](const char *chave) {
        return IniFile(arquivo).readString(QStringLiteral("PCEQZ"), QString::fromLatin1(chave));
    };
    ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    ASSERT_EQ(lembrada("XML_UNIDADE"), QStringLiteral("1001"));
    const struct {
        const char *nome;
        std::function<void(EscolhasExportacao &)> muda;
        const char *mensagem;
    } casos[] = {
        {"a unit with letters", [](auto &e) { e.unidade = QStringLiteral("10A1"); },
         "A Unidade Gestora informada é inválida!"},
        {"another entity's unit, not confirmed", [](auto &e) { e.unidade = QStringLiteral("2002"); },
         "A Unidade Gestora informada (2002) não é a cadastrada para a Entidade 1"},
        {"a CPF with wrong digits", [](auto &e) { e.contador = QStringLiteral("123.456.789-00"); },
         "O CPF do Contador informado é inválido!"},
        {"a missing folder", [this](auto &e) { e.pasta = saidas.path() + QStringLiteral("/nao_existe/"); },
         "Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!"},
        {"no month", [](auto &e) { e.mes.clear(); }, "Escolha o Mês de Referência !"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        novaSessao();
        EscolhasExportacao e = escolhas;
        c.muda(e);
        ExecucaoExportacao x = execucao();
        FimExecucao fim;
        {
            ScopedDialogs escopo(dialogos);
            fim = x.Executa(e);
        }
        EXPECT_NE(fim, FimExecucao::Sucesso);
        ASSERT_FALSE(dialogos.texts().isEmpty());
        EXPECT_TRUE(dialogos.texts().first().startsWith(s(c.mensagem))) << dialogos.texts().join(" / ").toStdString();
        EXPECT_EQ(lembrada("XML_CAMINHO"), pasta);
        EXPECT_EQ(lembrada("XML_UNIDADE"), QStringLiteral("1001"));
        EXPECT_EQ(lembrada("XML_CONTADOR"), escolhas.contador);
    }
}

// A data folder that cannot be written loses the remembered choices, not the run.
TEST_F(ExecucaoDemo, ChoicesThatCannotBeRememberedAreToldOnceAndTheRunGoesOn)
{
    const QString arquivo = saidas.path() + QStringLiteral("/somente_leitura/ORBQZPARAM.ini");
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        sessao = std::make_unique<SessaoExportacao>(*s_demo->ano, *s_demo->plano, 1);
        sessao->geral().setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
        dialogos.clear();
        ExecucaoExportacao x = execucao();
        x.ArquivoParametros = arquivo;
        FimExecucao fim;
        {
            ScopedDialogs escopo(dialogos);
            fim = x.Executa(escolhas);
        }
        EXPECT_EQ(fim, FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
        QStringList esperado;
        if (vez == 1)
            esperado
                << s("Não foi possível gravar o arquivo ") + arquivo + s(": a pasta ") + QFileInfo(arquivo).path()
                       + s(" não existe.\rAs escolhas desta janela não serão lembradas na próxima vez; a geração dos "
                           "arquivos continua.");
        esperado << Sucesso(pasta);
        EXPECT_EQ(dialogos.texts(), esperado);
    }
}

// As the user types it: the unit takes only digits, a CPF with wrong check
// digits stops the run before anything runs, a folder typed without its
// separator is taken, and each section's caption shows as it opens.
TEST_F(ExecucaoDemo, TheFormTakesWhatTheCourtTakes)
{
    ScopedDialogs escopo(dialogos);
    auto *f = abreJanela();
    f->cboMesVIDUDE->setCurrentIndex(2);
    f->edEmpresa->setText(QStringLiteral("1"));
    f->edEmpresa->editingFinished();

    auto digita = [](QLineEdit *e, const QString &texto) {
        e->setFocus();
        e->selectAll();
        e->del();
        e->home(false);
        QTest::keyClicks(e, texto);
    };
    // A letter or a code too long is not dropped or cut while typing: the
    // run refuses it with its reason, and writes nothing.
    digita(f->edUnidade, QStringLiteral("10a'; 01xyz2345678901"));
    EXPECT_EQ(f->edUnidade->text(), QStringLiteral("10a'; 01xyz2345678901"));
    digita(f->edContador, QStringLiteral("11144477735"));
    digita(f->edGestor, QStringLiteral("52998224725"));
    digita(f->edControlador, QStringLiteral("39053344705"));
    const QString semBarra = saidas.path() + QStringLiteral("/pela_janela");
    QDir().mkpath(semBarra);
    digita(f->edCaminho, semBarra);
    for (const char *unidade : {"10A1", "1234567890"}) {
        dialogos.clear();
        digita(f->edUnidade, QString::fromLatin1(unidade));
        EXPECT_EQ(f->edUnidade->text(), QString::fromLatin1(unidade));
        QTest::mouseClick(f->btnGeraArq, Qt::LeftButton);
        EXPECT_EQ(dialogos.texts(), QStringList{s("A Unidade Gestora informada é inválida!\rInforme somente o código "
                                                  "numérico da Unidade Gestora, com até 9 dígitos.")})
            << unidade;
    }
    dialogos.clear();
    digita(f->edUnidade, QStringLiteral("1001"));
    digita(f->edContador, QStringLiteral("11144477735"));
    digita(f->edGestor, QStringLiteral("52998224752"));
    digita(f->edControlador, QStringLiteral("39053344705"));
    EXPECT_EQ(f->edGestor->text(), QStringLiteral("529.982.247-52"));

    QTest::mouseClick(f->btnGeraArq, Qt::LeftButton);
    EXPECT_EQ(dialogos.texts(), QStringList{s("O CPF do Gestor informado é inválido!")});
    EXPECT_TRUE(relatorios.isEmpty());
    EXPECT_FALSE(QDir(semBarra + QStringLiteral("/3")).exists());

    // What the label reads as each section's row appears.
    QMap<QString, QString> legendas;
    const TudmGeral &g = sessao->geral();
    QObject::connect(f->lstStatus->model(), &QAbstractItemModel::rowsInserted, f,
                     [&] { legendas.insert(g.lstStatus.value(g.LinhaAtual).elemento, f->lblStatus->text()); });
    dialogos.clear();
    digita(f->edGestor, QStringLiteral("52998224725"));
    QTest::mouseClick(f->btnGeraArq, Qt::LeftButton);
    EXPECT_EQ(dialogos.texts(), QStringList{Sucesso(semBarra + u'/')});
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
        EXPECT_TRUE(orb::test::isWellFormedXml(semBarra + QStringLiteral("/3/contabil/") + a)) << a.toStdString();
    EXPECT_EQ(legendas.value(QStringLiteral("Retencao")), QStringLiteral("16. RETENCAO DE EMPENHOS"));
    EXPECT_EQ(legendas.value(QStringLiteral("RestosApagar")), QStringLiteral("17. RESTOS INSCRITOS "));
    f->close();
}

// The error pane and the printed list read by section number, then by key,
// the numbers in a key as numbers.
TEST_F(ExecucaoDemo, TheErrorsAreOrderedBySectionThenKey)
{
    ScopedDialogs escopo(dialogos);
    TudmGeral &g = sessao->geral();
    g.IniciaLogErros();
    const struct {
        int secao;
        const char *chave;
    } erros[] = {{32, "7"}, {10, "2025/10"}, {6, "12"}, {10, "2025/9"}, {11, "A"}, {6, "3"}, {10, "2024/11"}};
    for (const auto &e : erros)
        g.ESCREVE_ERRO(e.secao, QStringLiteral("SECAO"), QString::fromLatin1(e.chave), QStringLiteral("ERRO"),
                       QStringLiteral("SOLUCAO"));
    const QStringList esperado = {"6 3", "6 12", "10 2024/11", "10 2025/9", "10 2025/10", "11 A", "32 7"};

    auto *f = new TfrmGeraArquivoXML(sessao->contexto());
    f->show();
    QAbstractItemModel *m = f->DBGridErro->model();
    int seq = -1, chave = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString t = m->headerData(c, Qt::Horizontal).toString();
        seq = t == "SEQ" ? c : seq;
        chave = t == "CHAVE" ? c : chave;
    }
    ASSERT_GE(seq, 0);
    ASSERT_GE(chave, 0);
    QStringList painel;
    for (int r = 0; r < m->rowCount(); ++r)
        painel << m->index(r, seq).data().toString() + u' ' + m->index(r, chave).data().toString().trimmed();
    EXPECT_EQ(painel, esperado);
    f->close();

    CabecalhoCliente c{QStringLiteral("2025"), {}, {}, {}};
    RelatorioPronto p = RelErro(g.cdsXML_Erros, c);
    QStringList impresso;
    for (p.dados->first(); !p.dados->eof(); p.dados->next())
        impresso << p.dados->value(QStringLiteral("ID")).toString().trimmed();
    QStringList chaves;
    for (const QString &e : esperado)
        chaves << e.section(u' ', 1);
    EXPECT_EQ(impresso, chaves);
}

// A disk that fills while any of the three files is written, at its first
// byte or half-way, fails the run with the file's name and the reason; the
// month folder stays as it was to the byte, and a first run leaves no folder.
TEST_F(ExecucaoDemo, AFullDiskWhileAnyFileIsWrittenFailsTheRunAndKeepsTheMonth)
{
    SemFalhaGravacao limpa;
    const QString mes = ExecucaoExportacao::PastaDoMes(pasta, 3);
    const QString trabalho = ExecucaoExportacao::PastaDeTrabalho(pasta, 3);
    const auto mensagem = [&](const QString &arquivo) {
        return s("Não foi possível gravar o arquivo ")
               + QDir::toNativeSeparators(QFileInfo(mes + arquivo).absoluteFilePath())
               + s(":\rnão há espaço livre no disco.\r");
    };
    // A first run of the month.
    orb::teste::FalhaGravacao(QStringLiteral("EmpenhoseRP.xml"), 0);
    novaSessao();
    EXPECT_EQ(executa(), FimExecucao::Falha);
    EXPECT_EQ(dialogos.texts(), QStringList{mensagem("EmpenhoseRP.xml") + s("Nenhum arquivo foi gravado.")});
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});

    orb::teste::FalhaGravacao(QString(), -1);
    novaSessao();
    ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    const QMap<QString, QByteArray> bom = conteudo(mes);
    ASSERT_EQ(bom.size(), 3);
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
        for (const bool meio : {false, true}) {
            SCOPED_TRACE(a.toStdString() + (meio ? " half-way" : " at its start"));
            orb::teste::FalhaGravacao(a, meio ? bom.value(a).size() / 2 : 0);
            novaSessao();
            EXPECT_EQ(executa(), FimExecucao::Falha);
            EXPECT_EQ(dialogos.texts(), QStringList{mensagem(a)
                                                    + s("Nenhum arquivo foi gravado; os arquivos anteriores do mês "
                                                        "foram mantidos.")});
            EXPECT_TRUE(conteudo(mes) == bom);
            EXPECT_FALSE(QFileInfo::exists(trabalho));
        }
    }
}

// The entries file handed to the second thread in small blocks: the month's
// three files are the bytes of a run that hands it on in one block at the
// end; a disk that fills half-way through it fails the run with the file's
// name, the entries stop soon after (not at the last one), the earlier month
// stays to the byte; a stop in the entries ends both sides the same way.
TEST_F(ExecucaoDemo, TheEntriesWrittenOnTheSecondThreadKeepTheirBytesAndStopWithTheRun)
{
    SemFalhaGravacao limpa;
    struct BlocoPadrao {
        ~BlocoPadrao() { orb::exporta::teste::TamanhoBlocoSax(0); }
    } padrao;
    const QString mes = ExecucaoExportacao::PastaDoMes(pasta, 3);
    const QString trabalho = ExecucaoExportacao::PastaDeTrabalho(pasta, 3);
    const QString arquivo = QStringLiteral("LancamentosContabeis.xml");
    orb::exporta::teste::TamanhoBlocoSax(std::size_t(1) << 26);
    novaSessao();
    ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    const QMap<QString, QByteArray> umBloco = conteudo(mes);
    ASSERT_EQ(umBloco.size(), 3);
    const int entradas = int(umBloco.value(arquivo).count("<lan:LancamentoContabil>"));
    ASSERT_GT(entradas, 20);

    orb::exporta::teste::TamanhoBlocoSax(64);
    novaSessao();
    ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    EXPECT_TRUE(conteudo(mes) == umBloco) << diferenca(le(mes + arquivo), umBloco.value(arquivo));

    const struct {
        const char *nome;
        bool disco; // else a stop
    } casos[] = {{"disk full half-way", true}, {"stop half-way", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        novaSessao();
        TudmGeral &g = sessao->geral();
        int escritas = 0;
        g.setOnProgresso1([&](void *, bool, bool pInc, int) {
            if (!pInc || !nasEntradas(g))
                return;
            if (++escritas == entradas / 2 && !c.disco)
                g._Parar = true;
        });
        if (c.disco)
            orb::teste::FalhaGravacao(arquivo, umBloco.value(arquivo).size() / 2);
        EXPECT_EQ(executa(), c.disco ? FimExecucao::Falha : FimExecucao::Cancelada);
        orb::teste::FalhaGravacao(QString(), -1);
        if (c.disco) {
            EXPECT_EQ(dialogos.texts(),
                      QStringList{s("Não foi possível gravar o arquivo ")
                                  + QDir::toNativeSeparators(QFileInfo(mes + arquivo).absoluteFilePath())
                                  + s(":\rnão há espaço livre no disco.\rNenhum arquivo foi gravado; os arquivos "
                                      "anteriores do mês foram mantidos.")});
            EXPECT_LT(escritas, entradas) << "the entries went on after the failed write";
        } else {
            EXPECT_EQ(escritas, entradas / 2) << "entries written after the stop";
        }
        EXPECT_TRUE(conteudo(mes) == umBloco);
        EXPECT_FALSE(QFileInfo::exists(trabalho));
    }
}

// The staging numbers the reconciliation items the files send
// (numeroSequencial): staging and files are kept together or not at all. The
// chamber's March is in place; the consolidated March, which would stage
// every entity's items, cannot put its files in place (before or at the
// change of places): the month's files and the staging are the chamber's as
// they were, and still agree.
TEST_F(ExecucaoDemo, FilesThatCannotGoInPlaceLeaveTheEarlierStagingThatTheyAgreeWith)
{
    SemFalhaGravacao limpa;
    const QString mes = ExecucaoExportacao::PastaDoMes(pasta, 3);
    const auto estagio = [] {
        QStringList l;
        for (const auto &r :
             s_demo->ano
                 ->query(QStringLiteral("SELECT ID, EMPRESA, CONTA, TIPOCONCILIA, VALOR FROM VIDUDE_CONCILIA "
                                        "WHERE REF = '03.2025' AND DB = 1 ORDER BY ID"))
                 .rows) {
            QStringList campos;
            for (const orb::Value &v : r)
                campos << v.toString().trimmed();
            l << campos.join(u'|');
        }
        return l;
    };
    const auto enviados = [&] {
        QStringList ids;
        const QString texto = QString::fromUtf8(le(mes + QStringLiteral("CadastrosAuxiliares.xml")));
        for (const auto &m : QRegularExpression(QStringLiteral("<aux:numeroSequencial>(\\d+)<")).globalMatch(texto))
            ids << QString::number(m.captured(1).toLongLong());
        return ids;
    };
    // The staged items of an entity, which its file sends.
    const auto daEntidade = [](const QStringList &estagiados, const QString &entidade) {
        QStringList ids;
        for (const QString &l : estagiados)
            if (l.section(u'|', 1, 1) == entidade)
                ids << l.section(u'|', 0, 0);
        return ids;
    };
    EscolhasExportacao camara = EscolhasDemo(pasta, 3);
    camara.empresa = QStringLiteral("2");
    camara.unidade = QStringLiteral("1002");
    camara.nomeEntidade = s("CÂMARA MUNICIPAL DE VILA SERENA");
    camara.consolidado = false;
    escolhas = camara;
    // The staging as a first run of the year finds it.
    s_demo->ano->execute(QStringLiteral("DELETE FROM VIDUDE_CONCILIA WHERE DB = 1"));
    s_demo->ano->execute(QStringLiteral("DELETE FROM VIDUDE_FORNECEDOR WHERE DB = 1"));
    novaSessao();
    const FimExecucao primeira = executa();
    ASSERT_TRUE(primeira == FimExecucao::Sucesso || primeira == FimExecucao::ComErro)
        << dialogos.texts().join(" / ").toStdString();
    const QMap<QString, QByteArray> antes = conteudo(mes);
    const QStringList estagiados = estagio();
    const QStringList idsCamara = daEntidade(estagiados, QStringLiteral("2"));
    ASSERT_FALSE(idsCamara.isEmpty()) << "the chamber's March has reconciliation items";
    ASSERT_EQ(enviados(), idsCamara);

    escolhas = EscolhasDemo(pasta, 3);
    for (const char *etapa : {"inicio", "ligados"}) {
        SCOPED_TRACE(etapa);
        orb::teste::EtapasColocaPasta([&](const char *e) {
            if (std::string(e) == etapa)
                throw orb::FileWriteError(QFileInfo(mes).absoluteFilePath(), orb::MotivoErroSistema(ENOSPC),
                                          orb::FileWriteError::Alvo::Pasta);
        });
        novaSessao();
        EXPECT_EQ(executa(), FimExecucao::Falha);
        EXPECT_EQ(
            dialogos.texts().value(dialogos.texts().size() - 1),
            s("Não foi possível gravar os arquivos na pasta ")
                + QDir::toNativeSeparators(QFileInfo(mes).absoluteFilePath())
                + s(":\rnão há espaço livre no disco.\rNenhum arquivo foi gravado; os arquivos anteriores do mês foram "
                    "mantidos."));
        EXPECT_TRUE(conteudo(mes) == antes);
        EXPECT_EQ(estagio(), estagiados);
        EXPECT_EQ(enviados(), idsCamara);
    }
    // Nothing in the way: the consolidated March's files and staging, together.
    orb::teste::EtapasColocaPasta({});
    novaSessao();
    const FimExecucao ultima = executa();
    ASSERT_TRUE(ultima == FimExecucao::Sucesso || ultima == FimExecucao::ComErro)
        << dialogos.texts().join(" / ").toStdString();
    EXPECT_NE(estagio(), estagiados);
    EXPECT_EQ(enviados(), daEntidade(estagio(), QStringLiteral("1")));
}

// A run killed between any two steps of putting its files in place: the
// month folder holds the earlier run's files or the new run's, whole, and
// the next run puts it right and ends well, keeping what others put there.
TEST_F(ExecucaoDemo, ARunKilledWhileItsFilesGoInPlaceLeavesOneRunsFiles)
{
    SemFalhaGravacao limpa;
    const QString mes = ExecucaoExportacao::PastaDoMes(pasta, 3);
    const QString trabalho = ExecucaoExportacao::PastaDeTrabalho(pasta, 3);
    const QString copia = saidas.filePath(QStringLiteral("novos"));
    // The earlier run: the same month with another unit in its headers.
    escolhas.unidade = QStringLiteral("1002");
    novaSessao();
    dialogos.answer(mbYes); // the unit asked about
    ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    const QMap<QString, QByteArray> antigos = conteudo(mes);
    // The new run's whole files, as they stand before they go in place.
    escolhas.unidade = QStringLiteral("1001");
    orb::teste::EtapasColocaPasta([&](const char *etapa) {
        if (std::string(etapa) == "inicio") {
            QDir().mkpath(copia);
            for (const QString &a : QDir(trabalho).entryList(QDir::Files))
                QFile::copy(trabalho + a, copia + u'/' + a);
        }
    });
    novaSessao();
    ASSERT_EQ(executa(), FimExecucao::Sucesso);
    orb::teste::EtapasColocaPasta({});
    const QMap<QString, QByteArray> novos = conteudo(mes);
    ASSERT_EQ(novos.size(), 3);
    ASSERT_FALSE(antigos == novos);

    for (const char *etapa : {"inicio", "ligados", "trocadas", "devolvidos", "removida"}) {
        SCOPED_TRACE(etapa);
        // The month as the earlier run left it, a note of the user's beside
        // it, and the new run's files in the working folder.
        ASSERT_TRUE(QDir(mes).removeRecursively());
        QDir().mkpath(mes);
        QDir().mkpath(trabalho);
        for (auto it = antigos.begin(); it != antigos.end(); ++it) {
            QFile f(mes + it.key());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
        {
            QFile f(mes + QStringLiteral("conferido.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("ok");
        }
        for (const QString &a : QDir(copia).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(copia + u'/' + a, trabalho + a));
        ASSERT_TRUE(orb::test::MataColocaPasta(trabalho, mes, ExecucaoExportacao::ArquivosDoMes(), etapa, false));
        QMap<QString, QByteArray> agora = conteudo(mes);
        agora.remove(QStringLiteral("conferido.txt"));
        // Marked while the folders change places, so the next run knows the leftover.
        agora.remove(orb::kMarcaPasta);
        EXPECT_TRUE(agora == antigos || agora == novos) << agora.keys().join(", ").toStdString();

        novaSessao();
        EXPECT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
        QMap<QString, QByteArray> depois = conteudo(mes);
        EXPECT_EQ(depois.take(QStringLiteral("conferido.txt")), QByteArray("ok"));
        EXPECT_TRUE(depois == novos);
        EXPECT_EQ(QDir(pasta + QStringLiteral("3")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"contabil"});
    }
}

// A managing unit that is not the entity's court code is asked about,
// naming both; "Não", the default, stops before anything is written, and
// says what became of the month's earlier files.
TEST_F(ExecucaoDemo, AUnitThatIsNotTheEntitysIsAskedAboutBeforeAnythingIsWritten)
{
    const QString mes = ExecucaoExportacao::PastaDoMes(pasta, 3);
    const QString pergunta =
        s("A Unidade Gestora informada (1002) não é a cadastrada para a Entidade 1 (1001).\rDeseja "
          "Gerar os Arquivos com a Unidade Gestora 1002?");
    escolhas.unidade = QStringLiteral("1002");
    const struct {
        const char *nome;
        std::optional<MsgButton> resposta;
        FimExecucao fim;
        const char *fimDaMensagem; // after "Exportação Interrompida!\r"
    } casos[] = {{"no answer: the default", std::nullopt, FimExecucao::Interrompida, "Nenhum arquivo foi gravado."},
                 {"Não", mbNo, FimExecucao::Interrompida, "Nenhum arquivo foi gravado."},
                 {"Sim", mbYes, FimExecucao::Sucesso, ""},
                 {"Não, the month written before", mbNo, FimExecucao::Interrompida,
                  "Nenhum arquivo foi gravado; os arquivos anteriores do mês foram mantidos."}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QMap<QString, QByteArray> antes = conteudo(mes);
        novaSessao();
        if (c.resposta)
            dialogos.answer(*c.resposta);
        EXPECT_EQ(executa(), c.fim);
        ASSERT_FALSE(dialogos.messages().empty());
        EXPECT_EQ(dialogos.messages()[0].text, pergunta);
        EXPECT_EQ(dialogos.messages()[0].defaultButton, mbNo);
        if (c.fim == FimExecucao::Interrompida) {
            EXPECT_EQ(dialogos.texts().size(), 2);
            EXPECT_EQ(dialogos.texts().back(), s("Exportação Interrompida!\r") + s(c.fimDaMensagem));
            EXPECT_TRUE(relatorios.isEmpty()) << "no check ran";
            EXPECT_TRUE(conteudo(mes) == antes);
            EXPECT_EQ(QFileInfo::exists(pasta + QStringLiteral("3")), !antes.isEmpty());
        } else {
            for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
                EXPECT_TRUE(le(mes + a).contains(":codigoUnidGestora>1002</")) << a.toStdString();
        }
    }
}

// The unit is the court's numeric code: typed with leading zeros it is the
// entity's and runs without a question; another number is still asked about.
TEST_F(ExecucaoDemo, AUnitTypedWithLeadingZerosIsTheEntitysOwn)
{
    const struct {
        const char *unidade;
        bool pergunta;
    } casos[] = {{"01001", false}, {"0001001", false}, {"10010", true}, {"01002", true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.unidade);
        novaSessao();
        escolhas.unidade = QString::fromLatin1(c.unidade);
        dialogos.answer(mbNo);
        const FimExecucao fim = executa();
        const bool perguntou =
            !dialogos.messages().empty() && dialogos.messages()[0].text.startsWith(s("A Unidade Gestora informada ("));
        EXPECT_EQ(perguntou, c.pergunta) << dialogos.texts().join(" / ").toStdString();
        EXPECT_EQ(fim, c.pergunta ? FimExecucao::Interrompida : FimExecucao::Sucesso)
            << dialogos.texts().join(" / ").toStdString();
    }
}

namespace {

void gravaArquivo(const QString &caminho, const QByteArray &dados)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// What killed runs left under the folder (marked, as the program marks its
// working folders), and what stays of others'.
struct Sobras {
    QString pasta;
    void grava()
    {
        // A month never exported: its folder holds the working folder only.
        gravaArquivo(pasta + QStringLiteral("6/contabil.gerando/CadastrosAuxiliares.xml"), "<aux:Cadastros");
        // Beside an exported month, the temporary file of the entries.
        for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
            gravaArquivo(pasta + QStringLiteral("3/contabil/") + a, "<antigo/>");
        gravaArquivo(pasta + QStringLiteral("3/contabil.gerando/.LancamentosContabeis.xml.k3j2x.tmp"),
                     QByteArray(65536, 'x'));
        // Killed between the two renames of a file system without swaps.
        for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
            gravaArquivo(pasta + QStringLiteral("5/contabil.anterior/") + a, "<de maio/>");
        // A month folder that also holds a file of the user's.
        gravaArquivo(pasta + QStringLiteral("7/notas.txt"), "minhas notas");
        gravaArquivo(pasta + QStringLiteral("7/contabil.gerando/EmpenhoseRP.xml"), "<emp");
        for (const char *p : {"6/contabil.gerando", "3/contabil.gerando", "5/contabil.anterior", "7/contabil.gerando"})
            orb::MarcaPasta(pasta + QLatin1String(p), "geração morta\n");
    }
};

} // namespace

// Every run clears what killed runs left under its folder, in silence: each
// month's working folder, a month folder made only for one; an interrupted
// change of places is put right. While another run works in the folder,
// nothing of it is touched.
TEST_F(ExecucaoDemo, EveryRunClearsWhatKilledRunsLeftUnderItsFolder)
{
    Sobras sobras{pasta};
    sobras.grava();
    escolhas = EscolhasDemo(pasta, 4);
    novaSessao();
    ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    const QString p = QDir::cleanPath(pasta);
    EXPECT_EQ(dialogos.texts(),
              QStringList{Sucesso(pasta, 4) + s("\rForam removidas as pastas ") + p + s("/3/contabil.gerando, ") + p
                          + s("/6 e ") + p
                          + s("/7/contabil.gerando, que gerações interrompidas deixaram.\rOs arquivos que uma "
                              "geração interrompida deixou em ")
                          + p + s("/5/contabil.anterior voltaram para a pasta ") + p + s("/5/contabil.")});
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("6")));
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("3/contabil.gerando")));
    EXPECT_EQ(conteudo(pasta + QStringLiteral("3/contabil")).values(), QList<QByteArray>(3, "<antigo/>"));
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("5/contabil.anterior")));
    EXPECT_EQ(conteudo(pasta + QStringLiteral("5/contabil")).values(), QList<QByteArray>(3, "<de maio/>"));
    EXPECT_EQ(conteudo(pasta + QStringLiteral("7")), (QMap<QString, QByteArray>{{"notas.txt", "minhas notas"}}));
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"3", "4", "5", "7"}));
    EXPECT_EQ(QDir(pasta + QStringLiteral("4")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"contabil"});

    // Another run in the folder (its hold taken here): its working folders stay.
    gravaArquivo(pasta + QStringLiteral("6/contabil.gerando/CadastrosAuxiliares.xml"), "<aux:Cadastros");
    orb::MarcaPasta(pasta + QStringLiteral("6/contabil.gerando"), "geração em andamento\n");
    const int outra = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(outra, 0);
    ASSERT_EQ(::flock(outra, LOCK_SH), 0);
    novaSessao();
    EXPECT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    ::close(outra);
    EXPECT_TRUE(QFileInfo::exists(pasta + QStringLiteral("6/contabil.gerando/CadastrosAuxiliares.xml")));
}

// An earlier file that cannot be removed (immutable: the writer's seam
// refuses its removal, as chattr +i does for any user): the run's success
// says which file stayed in which folder, where the new files are and what
// the user does; the next run of the month is refused naming that folder, a
// run of another month tells it and goes on, and once the file can go the
// next run removes it, as the success said.
TEST_F(ExecucaoDemo, EarlierFilesThatCannotBeRemovedAreToldWhereTheyStay)
{
    struct SemRemocao {
        ~SemRemocao() { orb::teste::FalhaRemocao(QString()); }
    } semRemocao;
    const QString mes = ExecucaoExportacao::PastaDoMes(pasta, 3);
    const QString sobra = QFileInfo(QDir::cleanPath(ExecucaoExportacao::PastaDeTrabalho(pasta, 3))).absoluteFilePath();
    novaSessao();
    ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    const QByteArray anterior = le(mes + QStringLiteral("LancamentosContabeis.xml"));
    orb::teste::FalhaRemocao(QStringLiteral("LancamentosContabeis.xml"), EPERM);
    const QString motivo = s("sem permissão de gravação na pasta ou no arquivo");

    novaSessao();
    ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    EXPECT_EQ(
        dialogos.texts(),
        QStringList{Sucesso(pasta)
                    + s("\rDos arquivos anteriores do mês, o arquivo LancamentosContabeis.xml não pôde ser removido (")
                    + motivo + s("): ficou na pasta ") + sobra
                    + s("; os outros foram removidos.\rPermita a remoção desse arquivo ou remova a pasta ") + sobra
                    + s(": a próxima geração a remove, e enquanto ela não puder ser removida uma nova geração deste "
                        "mês é recusada.")});
    // What the message says is where it is.
    EXPECT_EQ(QDir(mes).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(orb::test::isWellFormedXml(mes + QStringLiteral("LancamentosContabeis.xml")));
    QMap<QString, QByteArray> resta = conteudo(sobra);
    EXPECT_TRUE(resta.remove(orb::kMarcaPasta)) << "marked, for the next run to know it";
    EXPECT_EQ(resta, (QMap<QString, QByteArray>{{"LancamentosContabeis.xml", anterior}}));

    const QString noCaminho = s("A pasta ") + sobra + s(", que ficou de uma geração anterior, não pôde ser removida:\r")
                              + motivo + s(".\rRemova-a e gere os arquivos novamente.");
    const QMap<QString, QByteArray> antes = conteudo(mes);
    novaSessao();
    EXPECT_EQ(executa(), FimExecucao::Recusada);
    EXPECT_EQ(dialogos.texts(), QStringList{noCaminho});
    EXPECT_TRUE(conteudo(mes) == antes);

    escolhas = EscolhasDemo(pasta, 4);
    novaSessao();
    EXPECT_EQ(executa(), FimExecucao::Sucesso);
    EXPECT_EQ(
        dialogos.texts(),
        (QStringList{s("A pasta ") + sobra + s(", que ficou de uma geração anterior do mês 3, não pôde ser removida:\r")
                         + motivo
                         + s(".\rNela ficou o arquivo LancamentosContabeis.xml.\rOs arquivos do mês 3 não dependem "
                             "dela, e esta geração continua. Permita a remoção do que ficou nela ou remova-a: a "
                             "próxima geração a remove, e enquanto ela não puder ser removida uma nova geração do "
                             "mês 3 é recusada."),
                     Sucesso(pasta, 4)}));
    EXPECT_TRUE(conteudo(mes) == antes);

    // The file can go now: the next run removes the folder, as it was told.
    orb::teste::FalhaRemocao(QString());
    escolhas = EscolhasDemo(pasta, 5);
    novaSessao();
    EXPECT_EQ(executa(), FimExecucao::Sucesso);
    EXPECT_EQ(dialogos.texts(), QStringList{Sucesso(pasta, 5) + s("\rFoi removida a pasta ") + sobra
                                            + s(", que uma geração interrompida deixou.")});
    EXPECT_FALSE(QFileInfo::exists(sobra));
    EXPECT_TRUE(conteudo(mes) == antes);
}

// contabil/ as a symbolic link to a shared folder holding a run's three
// files and a file of someone else's: the run is refused before it writes,
// naming the link and what it points to, and the share, the link and the
// month folder stay as they were; the same for a link left where the
// working folder goes. A link on the month folder itself, as the message
// proposes, takes the files.
TEST_F(ExecucaoDemo, AMonthFolderLinkedToAShareIsRefusedAndNothingIsDeletedThroughIt)
{
    const QString tres = QDir::cleanPath(QFileInfo(pasta + QStringLiteral("3")).absoluteFilePath());
    const QString contabil = tres + QStringLiteral("/contabil");
    const QString gerando = tres + QStringLiteral("/contabil.gerando");
    const QString share = saidas.path() + QStringLiteral("/share/t2");
    // A good run's files go to the share, with a file of someone else's.
    novaSessao();
    ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    ASSERT_TRUE(QDir().mkpath(saidas.path() + QStringLiteral("/share")));
    ASSERT_TRUE(QDir().rename(contabil, share));
    gravaArquivo(share + QStringLiteral("/planilha.ods"), "de outro");
    const QMap<QString, QByteArray> naShare = conteudo(share);
    ASSERT_EQ(naShare.size(), 4);

    const QString motivo =
        s(" é um link simbólico para ") + share
        + s(". O sistema não grava os arquivos do mês através de um link, porque a troca dos arquivos "
            "anteriores pelos novos apagaria o que há em ")
        + share + s(".\rNada foi gravado: o link e os arquivos de ") + share + s(" ficaram como estavam.\r");
    const struct {
        const char *nome;
        QString link, texto;
    } casos[] = {
        {"contabil/ a link", contabil,
         s("A pasta ") + contabil + motivo + s("Troque o link por uma pasta, ou faça da pasta do mês (") + tres
             + s(") o link, e gere os arquivos novamente.")},
        {"a link where the working folder goes", gerando,
         s("A pasta ") + gerando + motivo
             + s("Remova o link (a pasta para onde ele aponta fica como está) e gere os arquivos novamente.")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QDir(tres).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(tres));
        if (c.link == gerando)
            gravaArquivo(contabil + QStringLiteral("/CadastrosAuxiliares.xml"), "<local/>");
        const QMap<QString, QByteArray> doMes = conteudo(tres);
        ASSERT_TRUE(QFile::link(share, c.link));
        novaSessao();
        EXPECT_EQ(executa(), FimExecucao::Recusada);
        EXPECT_EQ(dialogos.texts(), QStringList{c.texto});
        EXPECT_TRUE(relatorios.isEmpty()) << "refused before the checks";
        EXPECT_TRUE(QFileInfo(c.link).isSymLink());
        EXPECT_EQ(conteudo(share), naShare);
        ASSERT_TRUE(QFile::remove(c.link));
        EXPECT_EQ(conteudo(tres), doMes);
    }

    // A run of another month tells such a link and goes on, keeping it.
    QDir(tres).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(tres));
    ASSERT_TRUE(QFile::link(share, gerando));
    escolhas = EscolhasDemo(pasta, 4);
    novaSessao();
    EXPECT_EQ(executa(), FimExecucao::Sucesso);
    EXPECT_EQ(
        dialogos.texts(),
        (QStringList{s("A pasta ") + gerando
                         + s(", que ficou de uma geração anterior do mês 3, não pôde ser removida:\ré um link "
                             "simbólico, e o sistema não apaga nada através de um link.\rOs arquivos do mês 3 não "
                             "dependem dela, e esta geração continua. Remova o link (a pasta para onde ele aponta "
                             "fica como está) antes de gerar o mês 3 novamente."),
                     Sucesso(pasta, 4)}));
    EXPECT_TRUE(QFileInfo(gerando).isSymLink());
    EXPECT_EQ(conteudo(share), naShare);

    // The month folder itself a link to the share: the files go into it.
    ASSERT_TRUE(QFile::remove(gerando));
    QDir(tres).removeRecursively();
    const QString shareDoMes = saidas.path() + QStringLiteral("/share/mes3");
    ASSERT_TRUE(QDir().mkpath(shareDoMes));
    ASSERT_TRUE(QFile::link(shareDoMes, tres));
    escolhas = EscolhasDemo(pasta, 3);
    novaSessao();
    EXPECT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    EXPECT_EQ(dialogos.texts(), QStringList{Sucesso(pasta, 3)});
    EXPECT_EQ(QDir(shareDoMes + QStringLiteral("/contabil")).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(QFileInfo(tres).isSymLink());
}

namespace {

// Every file under a folder, sub-folders' too, with its bytes.
QMap<QString, QByteArray> arvore(const QString &raiz)
{
    QMap<QString, QByteArray> m;
    for (const QFileInfo &i :
         QDir(raiz).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (i.isDir() && !i.isSymLink()) {
            m.insert(i.fileName() + u'/', QByteArray());
            const QMap<QString, QByteArray> sub = arvore(i.filePath());
            for (auto it = sub.begin(); it != sub.end(); ++it)
                m.insert(i.fileName() + u'/' + it.key(), it.value());
        } else {
            QFile f(i.filePath());
            m.insert(i.fileName(), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
    }
    return m;
}

// The part of a tree under one of its folders.
QMap<QString, QByteArray> sob(const QMap<QString, QByteArray> &a, const QString &pasta)
{
    QMap<QString, QByteArray> m;
    for (auto it = a.begin(); it != a.end(); ++it)
        if (it.key().startsWith(pasta + u'/'))
            m.insert(it.key(), it.value());
    return m;
}

} // namespace

// Folders under the working folders' names that the program did not make (no
// mark in them) stay to the byte where they are, whatever month runs, and
// the outcome says they were left; a marked one, a killed run's, is cleared
// and said so. A user's folder where this month's files are prepared refuses
// the run; on a file system without swaps, so does one where the earlier
// files move aside.
TEST_F(ExecucaoDemo, ARunLeavesTheFoldersItDidNotMakeAndSaysWhatItClearedOrLeft)
{
    SemFalhaGravacao limpa;
    struct Caso {
        const char *nome;
        QMap<QString, QByteArray> arquivos; // under the chosen folder
        QStringList marcadas;               // the killed runs' folders among them
        bool semTroca;
        FimExecucao fim;
        QStringList deixadas;  // stay to the byte, told as left
        QStringList removidas; // gone, told as cleared
    };
    const QMap<QString, QByteArray> marco = {{"3/contabil/CadastrosAuxiliares.xml", "<antigo/>"},
                                             {"3/contabil/LancamentosContabeis.xml", "<antigo/>"},
                                             {"3/contabil/EmpenhoseRP.xml", "<antigo/>"}};
    auto com = [&](QMap<QString, QByteArray> a) {
        a.insert(marco);
        return a;
    };
    const Caso casos[] = {
        {"the user's contabil.anterior beside the month's folder",
         com({{"3/contabil.anterior/LEIA.txt", "minha cópia"}}),
         {},
         false,
         FimExecucao::Sucesso,
         {"3/contabil.anterior"},
         {}},
        {"the user's contabil.anterior of another month, without its contabil",
         {{"7/contabil.anterior/LancamentosContabeis.xml", "<de julho/>"}},
         {},
         false,
         FimExecucao::Sucesso,
         {"7/contabil.anterior"},
         {}},
        {"the user's contabil.gerando of another month, alone in its folder",
         {{"8/contabil.gerando/meu.txt", "meu"}},
         {},
         false,
         FimExecucao::Sucesso,
         {"8/contabil.gerando"},
         {}},
        {"a killed run's folder beside the user's of the same month",
         {{"6/contabil.gerando/CadastrosAuxiliares.xml", "<aux"}, {"6/contabil.anterior/LEIA.txt", "meu"}},
         {"6/contabil.gerando"},
         false,
         FimExecucao::Sucesso,
         {"6/contabil.anterior"},
         {"6/contabil.gerando"}},
        {"the user's contabil.gerando where this month's files are prepared",
         com({{"3/contabil.gerando/meu.txt", "meu"}}),
         {},
         false,
         FimExecucao::Recusada,
         {"3/contabil.gerando", "3/contabil"},
         {}},
        {"without swaps: the user's contabil.anterior where the earlier files move aside",
         com({{"3/contabil.anterior/LEIA.txt", "minha cópia"}}),
         {},
         true,
         FimExecucao::Falha,
         {"3/contabil.anterior", "3/contabil"},
         {}},
    };
    int n = 0;
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        const QString raiz = saidas.filePath(QStringLiteral("caso%1").arg(++n));
        for (auto it = k.arquivos.begin(); it != k.arquivos.end(); ++it)
            gravaArquivo(raiz + u'/' + it.key(), it.value());
        for (const QString &m : k.marcadas)
            orb::MarcaPasta(raiz + u'/' + m, "geração morta\n");
        const QMap<QString, QByteArray> antes = arvore(raiz);
        escolhas = EscolhasDemo(raiz + u'/');
        orb::teste::RecusaTroca(k.semTroca);
        novaSessao();
        EXPECT_EQ(executa(), k.fim);
        orb::teste::RecusaTroca(false);
        const QMap<QString, QByteArray> depois = arvore(raiz);
        for (const QString &d : k.deixadas)
            EXPECT_EQ(sob(depois, d), sob(antes, d)) << d.toStdString();
        for (const QString &r : k.removidas)
            EXPECT_FALSE(QFileInfo::exists(raiz + u'/' + r)) << r.toStdString();
        ASSERT_FALSE(dialogos.texts().isEmpty());
        const QString ultima = dialogos.texts().back();
        if (k.fim == FimExecucao::Sucesso) {
            // The new files, and only the month's files, in the month folder.
            EXPECT_EQ(QDir(raiz + QStringLiteral("/3/contabil"))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      (QStringList{"CadastrosAuxiliares.xml", "EmpenhoseRP.xml", "LancamentosContabeis.xml"}));
            EXPECT_NE(depois.value("3/contabil/EmpenhoseRP.xml"), QByteArray("<antigo/>"));
            QString esperada = Sucesso(raiz + u'/');
            if (!k.removidas.isEmpty())
                esperada += s("\rFoi removida a pasta ") + raiz + u'/' + k.removidas[0]
                            + s(", que uma geração interrompida deixou.");
            esperada += s("\rA pasta ") + raiz + u'/' + k.deixadas[0]
                        + s(" não foi criada pela geração de arquivos e ficou como estava.");
            EXPECT_EQ(ultima, esperada);
        } else if (k.fim == FimExecucao::Recusada) {
            EXPECT_EQ(ultima, s("A pasta ") + raiz
                                  + s("/3/contabil.gerando não foi criada pela geração de arquivos, e "
                                      "é nela que a geração prepara os arquivos do mês: nada foi "
                                      "gravado, e ela ficou como estava.\rRenomeie-a ou mova-a para "
                                      "outro lugar e gere os arquivos novamente."));
            EXPECT_EQ(depois, antes);
        } else {
            EXPECT_EQ(ultima, s("Não foi possível gravar os arquivos na pasta ") + raiz
                                  + s("/3/contabil.anterior:\rjá existe uma pasta ou um arquivo com esse nome.\r"
                                      "Nenhum arquivo foi gravado; os arquivos anteriores do mês foram mantidos.\r"
                                      "A pasta ")
                                  + raiz
                                  + s("/3/contabil.anterior não foi criada pela geração de arquivos e ficou como "
                                      "estava."));
            EXPECT_EQ(depois, antes);
        }
    }
}

// What a killed run leaves is marked, naming the run, and the next run
// clears it and says so, while the user's folders of the same names around
// it stay to the byte: a run killed while it writes its files, and one
// killed while the folders change places (with a swap, and between the two
// renames of a file system without swaps, where the earlier month folder
// comes back).
TEST_F(ExecucaoDemo, WhatAKilledRunLeavesIsClearedAndTheUsersFoldersAroundItStay)
{
    SemFalhaGravacao limpa;
    const QString mes = ExecucaoExportacao::PastaDoMes(pasta, 3);
    const QString trabalho = ExecucaoExportacao::PastaDeTrabalho(pasta, 3);
    const QString p = QDir::cleanPath(pasta);
    // The earlier run's files.
    novaSessao();
    ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    const QMap<QString, QByteArray> antigos = conteudo(mes);
    // The working folder as a kill while the entries are written leaves it.
    const QString morta = saidas.filePath(QStringLiteral("morta"));
    sessao->geral().setOnProgresso1([&](void *, bool, bool pInc, int) {
        if (pInc && nasEntradas(sessao->geral()) && !QFileInfo::exists(morta)) {
            QDir().mkpath(morta);
            for (const QString &a : QDir(trabalho).entryList(QDir::Files | QDir::Hidden))
                QFile::copy(trabalho + a, morta + u'/' + a);
        }
    });
    {
        ExecucaoExportacao x = execucao();
        ScopedDialogs escopo(dialogos);
        ASSERT_EQ(x.Executa(escolhas), FimExecucao::Sucesso);
    }
    const QMap<QString, QByteArray> novos = conteudo(mes);
    ASSERT_TRUE(orb::PastaMarcada(morta));
    EXPECT_TRUE(conteudo(morta).value(orb::kMarcaPasta).contains("mês 3 do cliente 1"));

    // The user's folders under the working names, around the month.
    const QMap<QString, QByteArray> alheios = {{"3/contabil.anterior/LEIA.txt", "minha cópia"},
                                               {"8/contabil.gerando/meu.txt", "meu"}};
    const QString deixadas = s("\rAs pastas ") + p + s("/3/contabil.anterior e ") + p
                             + s("/8/contabil.gerando não foram criadas pela geração de arquivos e ficaram como "
                                 "estavam.");
    const struct {
        const char *nome;
        const char *etapa; // of the change of places; none: killed while writing
        bool semTroca;
        int mesSeguinte; // the month the next run generates
        QString limpo;   // what that run says it cleared
    } casos[] = {
        {"killed while writing", nullptr, false, 3,
         s("\rFoi removida a pasta ") + p + s("/3/contabil.gerando, que uma geração interrompida deixou.")},
        {"killed after the swap", "trocadas", false, 3,
         s("\rFoi removida a pasta ") + p + s("/3/contabil.gerando, que uma geração interrompida deixou.")},
        {"killed between the two renames, next run of another month", "afastada", true, 4,
         s("\rFoi removida a pasta ") + p
             + s("/3/contabil.gerando, que uma geração interrompida deixou.\rOs "
                 "arquivos que uma geração interrompida deixou em ")
             + p + s("/3/contabil.anterior voltaram para a pasta ") + p + s("/3/contabil.")},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        // The month as the earlier run left it, the user's folders around it.
        ASSERT_TRUE(QDir(pasta + QStringLiteral("3")).removeRecursively());
        ASSERT_TRUE(QDir(pasta + QStringLiteral("8")).removeRecursively() || !QFileInfo::exists(pasta + "8"));
        for (auto it = antigos.begin(); it != antigos.end(); ++it)
            gravaArquivo(mes + it.key(), it.value());
        for (auto it = alheios.begin(); it != alheios.end(); ++it)
            gravaArquivo(pasta + it.key(), it.value());
        // The killed run's working folder, its mark included.
        QDir().mkpath(trabalho);
        for (const QString &a : QDir(morta).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(morta + u'/' + a, trabalho + a));
        if (k.etapa) {
            // Whole new files, killed while they go in place. The user's
            // contabil.anterior is out of the way of the two renames here.
            for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
                gravaArquivo(trabalho + a, novos.value(a));
            if (k.semTroca) {
                ASSERT_TRUE(QDir().rename(pasta + QStringLiteral("3/contabil.anterior"), saidas.filePath("fora")));
            }
            ASSERT_TRUE(
                orb::test::MataColocaPasta(trabalho, mes, ExecucaoExportacao::ArquivosDoMes(), k.etapa, k.semTroca));
            if (k.semTroca) {
                // The killed run's earlier folder took the name; the user's
                // comes back once the next run has put the month right.
                ASSERT_TRUE(orb::PastaMarcada(pasta + QStringLiteral("3/contabil.anterior")));
                ASSERT_FALSE(QFileInfo::exists(mes));
            }
        }
        const QMap<QString, QByteArray> antes = arvore(pasta);
        escolhas = EscolhasDemo(pasta, k.mesSeguinte);
        novaSessao();
        ASSERT_EQ(executa(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
        const QMap<QString, QByteArray> depois = arvore(pasta);
        EXPECT_EQ(sob(depois, "8/contabil.gerando"), sob(antes, "8/contabil.gerando"));
        EXPECT_FALSE(QFileInfo::exists(trabalho));
        if (k.semTroca) {
            EXPECT_EQ(dialogos.texts(), QStringList{Sucesso(pasta, 4) + k.limpo + s("\rA pasta ") + p
                                                    + s("/8/contabil.gerando não foi criada pela geração de arquivos "
                                                        "e ficou como estava.")});
            EXPECT_TRUE(conteudo(mes) == antigos) << "the earlier files back in place";
            EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("3/contabil.anterior")));
            ASSERT_TRUE(QDir().rename(saidas.filePath("fora"), pasta + QStringLiteral("3/contabil.anterior")));
        } else {
            EXPECT_EQ(sob(depois, "3/contabil.anterior"), sob(antes, "3/contabil.anterior"));
            EXPECT_EQ(dialogos.texts(), QStringList{Sucesso(pasta) + k.limpo + deixadas});
            EXPECT_EQ(QDir(mes).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      (QStringList{"CadastrosAuxiliares.xml", "EmpenhoseRP.xml", "LancamentosContabeis.xml"}));
        }
    }
}
