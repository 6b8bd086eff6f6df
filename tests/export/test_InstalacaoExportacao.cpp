// The program as installed: the central module opened from the settings file
// beside the program, and the export run on its connections, as a user with
// only the README's settings gets it; and what the user reads when the
// database server is lost.

#include "DemoFixture.h"
#include "FormularioFixture.h"
#include "ServidorPrivado.h"

#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/ScriptedDialogs.h"
#include "core/uAppException.h"
#include "export/ExecucaoExportacao.h"
#include "export/SessaoExportacao.h"

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>
#include <optional>

using namespace orb::exporta;
using namespace orb::exporta::test;

namespace {

class Instalacao : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegistraClassificadorDataset();
        s_demo = std::make_unique<DemoPequena>();
        // The program's own connections open the files.
        s_demo->ano.reset();
        s_demo->plano.reset();
    }
    static void TearDownTestSuite() { s_demo.reset(); }

    void SetUp() override
    {
        servidor = orb::test::TestServer::fromEnvironment();
        programa = pastas.path() + QStringLiteral("/prog/");
        QDir().mkpath(programa);
        AmbientePrograma a;
        a.pastaPrograma = programa;
        a.arquivoPrograma = QStringLiteral("orbqz");
        a.variavel = [](const QString &) { return QString(); };
        ambiente = std::make_unique<AmbienteEscopo>(a);
        CancelaTermino();
    }
    void TearDown() override
    {
        modulo.reset();
        CancelaTermino();
        qunsetenv("ORBQZ_DB_SENHA");
    }

    QString raiz() const { return s_demo->lay.root + u'/'; }

    void escreveIni(const QString &texto)
    {
        QFile f(programa + QStringLiteral("NUVE.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }
    // The README's settings of a server installation on a Linux server.
    QString iniServidor(const QString &servidor) const
    {
        return QStringLiteral("[NUVE]\r\nAno=2025\r\nServidor=%1\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%2\r\n")
            .arg(servidor, raiz());
    }
    QString enderecoServidor() const { return servidor.host + u'/' + servidor.port; }

    // The central module as start-up makes it, with the chart database open.
    void abre()
    {
        if (servidor.available())
            qputenv("ORBQZ_DB_SENHA", servidor.password.toUtf8());
        ScopedDialogs escopo(dialogos);
        modulo = std::make_unique<Tdm>(1);
        modulo->ConexaoPCASP.connect();
    }

    static inline std::unique_ptr<DemoPequena> s_demo;
    orb::test::TestServer servidor;
    QTemporaryDir pastas;
    QString programa;
    std::unique_ptr<AmbienteEscopo> ambiente;
    ScriptedDialogs dialogos;
    std::unique_ptr<Tdm> modulo;
};

} // namespace

// With only the settings the README names, the program opens its databases
// and a month is written, the form's choices kept in the year's working
// folder and the court's tables found in the standard-tables folder.
TEST_F(Instalacao, TheReadmesSettingsReachAWrittenMonth)
{
    struct Caso {
        const char *nome;
        bool servidor;
        QString ini;
    };
    const Caso casos[] = {
        {"embedded, no server named and no SO_Servidor", false,
         QStringLiteral("[NUVE]\r\nAno=2025\r\nCaminho_Base_Dados=%1\r\n").arg(raiz())},
        {"embedded, the folder without its closing separator", false,
         QStringLiteral("[NUVE]\r\nAno=2025\r\nCaminho_Base_Dados=%1\r\n").arg(s_demo->lay.root)},
        {"a Linux server with Servidor, SO_Servidor and Caminho_Base_Dados", true, iniServidor(enderecoServidor())},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        if (k.servidor && !servidor.available()) {
            std::cout << "no Firebird server for this run: " << k.nome << " left out\n";
            continue;
        }
        escreveIni(k.ini);
        const QString parametros = raiz() + QStringLiteral("ARQ2025/ORBQZPARAM.ini");
        QFile::remove(parametros);
        dialogos.clear();
        abre();
        ASSERT_TRUE(modulo->Conexao.isConnected()) << dialogos.texts().join(" / ").toStdString();
        FimExecucao fim = FimExecucao::Falha;
        const QString saida = pastas.path() + QStringLiteral("/saida/");
        QDir().mkpath(saida);
        {
            SessaoExportacao sessao(modulo->Conexao, modulo->ConexaoPCASP, 1);
            sessao.geral().setArquivoLogErros(pastas.filePath(QStringLiteral("LOG_ERROS.XML")));
            ExecucaoExportacao x(sessao.contexto());
            ScopedDialogs escopo(dialogos);
            fim = x.Executa(EscolhasDemo(saida));
        }
        EXPECT_EQ(fim, FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
        for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
            EXPECT_TRUE(QFile::exists(ExecucaoExportacao::PastaDoMes(saida, 3) + a)) << a.toStdString();
        EXPECT_TRUE(QFile::exists(parametros));
        modulo.reset();
        QDir(saida).removeRecursively();
    }
}

// The server lost while the program is idle or in the middle of a run: one
// message says what happened (a run's says it was the connection and what
// became of the files) and, when the database cannot be reached again, that
// the program ends; it never shows the connection's parameters. When the
// server is back the user may try again.
TEST_F(Instalacao, ALostServerGivesOneMessageWithoutTheConnectionsParameters)
{
    if (!servidor.available())
        GTEST_SKIP() << "no Firebird server for this run";
    struct Caso {
        const char *nome;
        bool durante, volta;
    } casos[] = {
        {"idle, server gone", false, false},
        {"during a run, server gone", true, false},
        {"idle, server back", false, true},
        {"during a run, server back", true, true},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        escreveIni(iniServidor(enderecoServidor()));
        dialogos.clear();
        abre();
        ASSERT_TRUE(modulo->Conexao.isConnected()) << dialogos.texts().join(" / ").toStdString();
        orb::db::ConnectParams p;
        p.database = servidor.databaseName(s_demo->lay.yearDatabase(2025));
        p.password = servidor.password;
        orb::db::Connection admin(p);
        admin.connect();
        // Gone: the settings now lead to a port where no server listens.
        if (!k.volta)
            escreveIni(iniServidor(servidor.host + QStringLiteral("/1")));
        auto corta = [&] {
            const int id =
                modulo->Conexao.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toInt();
            admin.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"),
                          {{QStringLiteral("ID"), orb::Value(id)}});
            admin.commit();
        };
        std::optional<FimExecucao> fim;
        {
            ScopedDialogs escopo(dialogos);
            try {
                if (k.durante) {
                    SessaoExportacao sessao(modulo->Conexao, modulo->ConexaoPCASP, 1);
                    TudmGeral &g = sessao.geral();
                    g.setArquivoLogErros(pastas.filePath(QStringLiteral("LOG_ERROS.XML")));
                    // In the middle of the entries file, when the first file is written.
                    bool cortou = false;
                    int passos = 0;
                    g.setOnProgresso1([&](void *, bool, bool, int) {
                        if (!cortou && g.LinhaAtual >= 0
                            && g.lstStatus.at(g.LinhaAtual).elemento == "LancamentoContabilItem"
                            && g.lstStatus.at(g.LinhaAtual).estado == 2 && ++passos >= 20) {
                            cortou = true;
                            corta();
                        }
                    });
                    const QString saida = pastas.path() + QStringLiteral("/saida/");
                    QDir().mkpath(saida);
                    ExecucaoExportacao x(sessao.contexto());
                    fim = x.Executa(EscolhasDemo(saida));
                    EXPECT_TRUE(cortou);
                } else {
                    corta();
                    modulo->Conexao.query(
                        QStringLiteral("SELECT COUNT(*) FROM CADCLI /* todos os clientes: a conexão responde */"));
                    ADD_FAILURE() << "a query went on without its server";
                }
            } catch (...) {
                EXPECT_FALSE(k.durante) << "the run raised";
                TrataExcecao(nullptr, std::current_exception());
            }
        }
        const QStringList t = dialogos.texts();
        ASSERT_EQ(t.size(), 1) << t.join(" / ").toStdString();
        for (const QString &segredo :
             {QStringLiteral("User_Name"), QStringLiteral("Password"), QStringLiteral("RoleName"),
              QStringLiteral("SYSDBA"), servidor.password, QStringLiteral("DataBase="), QStringLiteral("NUVE2025.FDB")})
            EXPECT_FALSE(t[0].contains(segredo, Qt::CaseInsensitive))
                << segredo.toStdString() << ": " << t[0].toStdString();
        if (k.durante) {
            EXPECT_EQ(fim, FimExecucao::Falha);
            EXPECT_TRUE(t[0].startsWith(QStringLiteral("A geração dos arquivos foi interrompida porque a conexão com a "
                                                       "Base de Dados foi perdida.\rNenhum arquivo foi gravado")))
                << t[0].toStdString();
            EXPECT_EQ(t[0].contains(QStringLiteral("A conexão já foi restabelecida: gere os arquivos novamente.")),
                      k.volta)
                << t[0].toStdString();
        } else {
            EXPECT_TRUE(t[0].startsWith(QStringLiteral("FALHA DE CONEXÃO."))) << t[0].toStdString();
            EXPECT_TRUE(t[0].contains(QStringLiteral("\rDetalhe: "))) << t[0].toStdString();
        }
        if (k.volta) {
            if (!k.durante) {
                EXPECT_TRUE(t[0].contains(QStringLiteral("TENTE NOVAMENTE")));
            }
            EXPECT_FALSE(TerminoSolicitado());
            EXPECT_EQ(
                modulo->Conexao
                    .scalar(QStringLiteral("SELECT COUNT(*) FROM CADCLI /* todos os clientes: a conexão responde */"))
                    .toInt(),
                1);
        } else {
            EXPECT_FALSE(t[0].contains(QStringLiteral("TENTE NOVAMENTE"), Qt::CaseInsensitive)) << t[0].toStdString();
            EXPECT_TRUE(t[0].contains(QStringLiteral("O Sistema será finalizado."))) << t[0].toStdString();
            // Whatever was being saved then: it was not, and the database is sound.
            if (!k.durante) {
                EXPECT_TRUE(
                    t[0].contains(QStringLiteral("Se um registro estava sendo gravado, ele não foi gravado: o que "
                                                 "foi digitado se perdeu, e a Base de Dados continua íntegra.")))
                    << t[0].toStdString();
            }
            EXPECT_TRUE(TerminoSolicitado());
        }
        admin.disconnect();
        modulo.reset();
        CancelaTermino();
    }
}

// The server killed and started again while the export window is open: the
// first "Gerar Arquivos" meets the lost connection, which is told once and
// reopened; the window is ready again, and the next click runs the month,
// its files those of a run that met no fault.
TEST_F(Instalacao, AfterALostServerTheExportWindowRunsTheMonthOnTheNextClick)
{
    orb::test::ServidorPrivado proprio;
    if (!proprio.falta().isEmpty())
        GTEST_SKIP() << proprio.falta().toStdString();
    const orb::test::TestServer s = proprio.servidor();
    escreveIni(iniServidor(s.host + u'/' + s.port));
    qputenv("ORBQZ_DB_SENHA", s.password.toUtf8());
    ScopedDialogs escopo(dialogos);
    modulo = std::make_unique<Tdm>(1);
    modulo->ConexaoPCASP.connect();
    ASSERT_TRUE(modulo->Conexao.isConnected()) << dialogos.texts().join(" / ").toStdString();
    const QString parametros = pastas.filePath(QStringLiteral("ORBQZPARAM.ini"));
    auto pastaDe = [&](const char *nome) {
        const QString p = pastas.path() + u'/' + QLatin1String(nome) + u'/';
        QDir().mkpath(p);
        return p;
    };
    auto arquivos = [](const QString &pasta) {
        QMap<QString, QByteArray> m;
        for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
            QFile f(ExecucaoExportacao::PastaDoMes(pasta, 3) + a);
            m.insert(a, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        return m;
    };
    const QString limpa = pastaDe("limpa"), saida = pastaDe("saida");
    SessaoExportacao sessao(modulo->Conexao, modulo->ConexaoPCASP, 1);
    sessao.geral().setArquivoLogErros(pastas.filePath(QStringLiteral("LOG_ERROS.XML")));
    QPointer<TfrmGeraArquivoXML> f = abreFormulario(sessao, parametros, s_demo->tabelas());
    preencheComTeclado(f, 3, limpa, EscolhasDemo(limpa));
    ASSERT_EQ(f->btnGeraArqClick(), FimExecucao::Sucesso) << dialogos.texts().join(" / ").toStdString();
    const QMap<QString, QByteArray> esperados = arquivos(limpa);

    // The same month into another folder typed, then the server killed and started again.
    preencheComTeclado(f, 3, saida, EscolhasDemo(saida));
    proprio.mata();
    ASSERT_TRUE(proprio.inicia());
    dialogos.clear();
    try {
        f->btnGeraArqClick();
        ADD_FAILURE() << "the click went on without its connection";
    } catch (...) {
        // As the application's handler gets it.
        TrataExcecao(nullptr, std::current_exception());
    }
    ASSERT_EQ(dialogos.texts().size(), 1) << dialogos.texts().join(" / ").toStdString();
    EXPECT_TRUE(dialogos.texts()[0].startsWith(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!")))
        << dialogos.texts()[0].toStdString();
    EXPECT_FALSE(TerminoSolicitado());
    // Ready for the next try: the button, the stop button and the caption as before a run.
    EXPECT_TRUE(f->btnGeraArq->isEnabled());
    EXPECT_TRUE(f->BitParar->isEnabled());
    EXPECT_TRUE(f->lblStatus->text().isEmpty()) << f->lblStatus->text().toStdString();

    // The user's second click.
    dialogos.clear();
    f->btnGeraArq->setFocus();
    QTest::keyClick(f->btnGeraArq, Qt::Key_Space);
    EXPECT_EQ(dialogos.texts(), QStringList{Sucesso(saida)});
    const QMap<QString, QByteArray> depois = arquivos(saida);
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes()) {
        EXPECT_FALSE(depois[a].isEmpty()) << a.toStdString();
        EXPECT_TRUE(depois[a] == esperados[a]) << a.toStdString() << " differs from the undisturbed run's";
    }
    // Nothing holds the window open any more: it closes without a question.
    dialogos.clear();
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(" / ").toStdString();
    modulo.reset();
}
