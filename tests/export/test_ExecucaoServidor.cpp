// The export run on a Firebird server: an attachment cut while the entries
// file is being written ends the run with a message, the month folder keeps
// the earlier run's files as they were, and a rerun on a new attachment
// writes the files an undisturbed run writes; a second run of the same
// client meanwhile is refused before it touches anything.

#include "DemoFixture.h"

#include "core/ScriptedDialogs.h"
#include "export/ExecucaoExportacao.h"
#include "export/SessaoExportacao.h"
#include "platform/base/GravadorArquivoTeste.h"

#include "TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orb::exporta;
using namespace orb::exporta::test;

namespace {

struct Corrida {
    FimExecucao fim = FimExecucao::Falha;
    QString excecao;
    QStringList mensagens;
};

class ExecucaoServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        servidor = orb::test::TestServer::fromEnvironment();
        if (!servidor.available())
            GTEST_SKIP() << "Firebird server not available (ORB_TEST_FB_SERVER unset)";
        // The checks open attachments of their own with the program's login setting.
        qputenv("ORBQZ_DB_SENHA", servidor.password.toUtf8());
        demo = std::make_unique<DemoPequena>();
        // The server takes the files over from the embedded engine.
        demo->ano.reset();
        demo->plano.reset();
        pasta = saidas.path() + QStringLiteral("/saida/");
        mes = pasta + QStringLiteral("3/contabil/");
        QDir().mkpath(mes);
    }

    std::unique_ptr<orb::db::Connection> abre(const QString &arquivo)
    {
        orb::db::ConnectParams p;
        p.database = servidor.databaseName(arquivo);
        p.password = servidor.password;
        auto c = std::make_unique<orb::db::Connection>(p);
        c->connect();
        return c;
    }

    // One run of March; corta, when set, runs at each progress step of the
    // entries file; ajusta changes the run's context and choices.
    Corrida executa(const std::function<void(orb::db::Connection &)> &corta = {},
                    const std::function<void(ContextoExportacao &, EscolhasExportacao &)> &ajusta = {})
    {
        Corrida r;
        auto ano = abre(demo->lay.yearDatabase(2025));
        auto plano = abre(demo->lay.chartDatabase());
        {
            SessaoExportacao sessao(*ano, *plano, 1);
            TudmGeral &g = sessao.geral();
            g.setArquivoLogErros(saidas.filePath(QStringLiteral("LOG_ERROS.XML")));
            if (corta)
                g.setOnProgresso1([&](void *, bool, bool, int) {
                    // The line of the entries file's items, while it is being written.
                    if (g.LinhaAtual >= 0 && g.lstStatus.at(g.LinhaAtual).elemento == "LancamentoContabilItem"
                        && g.lstStatus.at(g.LinhaAtual).estado == 2)
                        corta(*ano);
                });
            EscolhasExportacao e = EscolhasDemo(pasta);
            ContextoExportacao ctx = sessao.contexto();
            if (ajusta)
                ajusta(ctx, e);
            ExecucaoExportacao x(ctx);
            x.PastaTabelas = demo->tabelas();
            x.ArquivoParametros = saidas.filePath(QStringLiteral("ORBQZPARAM.ini"));
            ScriptedDialogs dialogos;
            ScopedDialogs escopo(dialogos);
            try {
                r.fim = x.Executa(e);
            } catch (const std::exception &ex) {
                r.excecao = QString::fromUtf8(ex.what());
            }
            r.mensagens = dialogos.texts();
        }
        try {
            ano->disconnect();
        } catch (...) {
            // the cut attachment is gone already
        }
        return r;
    }

    // The month folder's files and their bytes, the reconciliation's staging numbers masked.
    QMap<QString, QString> arquivos() const
    {
        QMap<QString, QString> m;
        for (const QString &a : QDir(mes).entryList(QDir::Files)) {
            QFile f(mes + a);
            f.open(QIODevice::ReadOnly);
            m.insert(a, QString::fromUtf8(f.readAll())
                            .replace(QRegularExpression(QStringLiteral("<aux:numeroSequencial>\\d+<")),
                                     QStringLiteral("<aux:numeroSequencial><")));
        }
        return m;
    }

    // The run's attachment deleted from a second one, as a lost connection.
    static void corta(orb::db::Connection &admin, orb::db::Connection &ano)
    {
        const int id = ano.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toInt();
        admin.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"),
                      {{QStringLiteral("ID"), orb::Value(id)}});
        admin.commit();
    }

    // The staging as a second attachment reads it.
    QStringList estagio()
    {
        auto c = abre(demo->lay.yearDatabase(2025));
        QStringList l;
        for (const auto &r : c->query(QStringLiteral("SELECT ID, EMPRESA, REF, CONTA, TIPOCONCILIA, VALOR FROM "
                                                     "VIDUDE_CONCILIA ORDER BY ID"))
                                 .rows) {
            QStringList campos;
            for (const orb::Value &v : r)
                campos << v.toString();
            l << campos.join(u'|');
        }
        l << c->scalar(QStringLiteral("SELECT COUNT(*) FROM VIDUDE_FORNECEDOR")).toString();
        c->disconnect();
        return l;
    }

    // The month folder's entries, to the byte.
    QMap<QString, QByteArray> bytes() const
    {
        QMap<QString, QByteArray> m;
        for (const QString &a : QDir(mes).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            QFile f(mes + a);
            m.insert(a, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<pasta>"));
        }
        return m;
    }

    void TearDown() override { qunsetenv("ORBQZ_DB_SENHA"); }

    orb::test::TestServer servidor;
    std::unique_ptr<DemoPequena> demo;
    QTemporaryDir saidas;
    QString pasta, mes;
};

} // namespace

TEST_F(ExecucaoServidor, ACutAttachmentKeepsTheEarlierFilesAndARerunWritesTheUndisturbedFiles)
{
    const Corrida primeira = executa();
    ASSERT_TRUE(primeira.fim == FimExecucao::Sucesso || primeira.fim == FimExecucao::ComErro)
        << primeira.excecao.toStdString() << primeira.mensagens.join(" / ").toStdString();
    const QMap<QString, QString> esperados = arquivos();
    for (const QString &a : ExecucaoExportacao::ArquivosDoMes())
        ASSERT_TRUE(esperados.contains(a)) << a.toStdString();

    // The same month again, its attachment deleted from a second one in the middle of the entries file.
    auto admin = abre(demo->lay.yearDatabase(2025));
    int passos = 0;
    bool cortou = false;
    const Corrida cortada = executa([&](orb::db::Connection &ano) {
        if (cortou || ++passos < 20)
            return;
        corta(*admin, ano);
        cortou = true;
    });
    ASSERT_TRUE(cortou) << "the entries file had fewer progress steps than expected";
    EXPECT_EQ(cortada.fim, FimExecucao::Falha);
    // The run says, in its one message, that it was the connection, and that
    // it is back (the server never stopped).
    EXPECT_TRUE(cortada.excecao.isEmpty()) << cortada.excecao.toStdString();
    ASSERT_EQ(cortada.mensagens.size(), 1) << cortada.mensagens.join(" / ").toStdString();
    EXPECT_EQ(
        cortada.mensagens[0],
        QStringLiteral("A geração dos arquivos foi interrompida porque a conexão com a Base de Dados foi perdida.\r"
                       "Nenhum arquivo foi gravado; os arquivos anteriores do mês foram mantidos.\r"
                       "A conexão já foi restabelecida: gere os arquivos novamente."));
    // The first run's files as they were, nothing of this run beside them.
    EXPECT_TRUE(arquivos() == esperados) << QDir(mes).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString();
    EXPECT_EQ(QDir(mes).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
    EXPECT_FALSE(QFileInfo::exists(ExecucaoExportacao::PastaDeTrabalho(pasta, 3)));

    // A rerun on a new attachment writes what the undisturbed run wrote.
    const Corrida terceira = executa();
    ASSERT_TRUE(terceira.fim == FimExecucao::Sucesso || terceira.fim == FimExecucao::ComErro)
        << terceira.excecao.toStdString();
    const QMap<QString, QString> depois = arquivos();
    ASSERT_EQ(depois.keys(), esperados.keys());
    for (const QString &a : esperados.keys())
        EXPECT_TRUE(depois[a] == esperados[a]) << a.toStdString();
}

TEST_F(ExecucaoServidor, ASecondRunOfTheSameClientIsRefusedWhileOneRuns)
{
    const Corrida so = executa();
    ASSERT_TRUE(so.fim == FimExecucao::Sucesso || so.fim == FimExecucao::ComErro) << so.excecao.toStdString();
    const QMap<QString, QString> esperados = arquivos();
    const QStringList umaExecucao = estagio();
    ASSERT_GT(umaExecucao.size(), 2);

    // The same month again; while it writes its entries, another user of the
    // same client starts one, and a user of another client starts one.
    Corrida segunda, outroCliente;
    bool tentou = false;
    const Corrida primeira = executa([&](orb::db::Connection &) {
        if (tentou)
            return;
        tentou = true;
        segunda = executa();
        outroCliente = executa({}, [](ContextoExportacao &ctx, EscolhasExportacao &e) {
            ctx.cliente += 1;
            e.mes.clear(); // refused by its own first check, once past the hold
        });
    });
    ASSERT_TRUE(tentou);
    EXPECT_EQ(segunda.fim, FimExecucao::Recusada) << segunda.excecao.toStdString();
    EXPECT_EQ(segunda.mensagens,
              QStringList{QString::fromUtf8("Já existe uma exportação em andamento deste cliente, feita por "
                                            "outro programa. Aguarde o término dela e tente novamente.")});
    EXPECT_EQ(outroCliente.mensagens, QStringList{QString::fromUtf8("Escolha o Mês de Referência !")})
        << "another client's run is not held up";
    ASSERT_TRUE(primeira.fim == FimExecucao::Sucesso || primeira.fim == FimExecucao::ComErro)
        << primeira.excecao.toStdString() << primeira.mensagens.join(" / ").toStdString();
    EXPECT_EQ(primeira.mensagens, so.mensagens);
    // The staging and the files are one run's.
    EXPECT_EQ(estagio(), umaExecucao);
    const QMap<QString, QString> depois = arquivos();
    ASSERT_EQ(depois.keys(), esperados.keys());
    for (const QString &a : esperados.keys())
        EXPECT_TRUE(depois[a] == esperados[a]) << a.toStdString();
}

// The attachment cut once the new files have taken the month folder's place,
// before the staging that numbers them is kept: the earlier files come back
// to the byte, with the staging they agree with (the chamber's March, then a
// consolidated March that would stage every entity's items).
TEST_F(ExecucaoServidor, AStagingThatCannotBeKeptTakesTheEarlierFilesBack)
{
    const auto daCamara = [](ContextoExportacao &, EscolhasExportacao &e) {
        e.empresa = QStringLiteral("2");
        e.unidade = QStringLiteral("1002");
        e.nomeEntidade = QString::fromUtf8("CÂMARA MUNICIPAL DE VILA SERENA");
        e.consolidado = false;
    };
    const Corrida primeira = executa({}, daCamara);
    ASSERT_TRUE(primeira.fim == FimExecucao::Sucesso || primeira.fim == FimExecucao::ComErro)
        << primeira.excecao.toStdString() << primeira.mensagens.join(" / ").toStdString();
    const QMap<QString, QByteArray> antes = bytes();
    ASSERT_EQ(antes.size(), 3);
    const QStringList estagiados = estagio();

    auto admin = abre(demo->lay.yearDatabase(2025));
    bool cortou = false;
    const Corrida cortada = executa([&](orb::db::Connection &ano) {
        orb::teste::EtapasColocaPasta([&](const char *etapa) {
            if (cortou || std::string(etapa) != "trocadas")
                return;
            corta(*admin, ano);
            cortou = true;
        });
    });
    orb::teste::EtapasColocaPasta({});
    ASSERT_TRUE(cortou) << "the files never changed places";
    EXPECT_EQ(cortada.fim, FimExecucao::Falha);
    // One message: it was the connection, the earlier files are back, the connection too.
    EXPECT_TRUE(cortada.excecao.isEmpty()) << cortada.excecao.toStdString();
    ASSERT_EQ(cortada.mensagens.size(), 1) << cortada.mensagens.join(" / ").toStdString();
    EXPECT_EQ(
        cortada.mensagens[0],
        QString::fromUtf8("A geração dos arquivos foi interrompida porque a conexão com a Base de Dados foi perdida.\r"
                          "Nenhum arquivo foi gravado; os arquivos anteriores do mês foram mantidos.\r"
                          "A conexão já foi restabelecida: gere os arquivos novamente."));
    EXPECT_TRUE(bytes() == antes) << QStringList(bytes().keys()).join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(ExecucaoExportacao::PastaDeTrabalho(pasta, 3)));
    EXPECT_EQ(estagio(), estagiados);

    // The next run on a new attachment puts its files and its staging in place.
    const Corrida terceira = executa();
    ASSERT_TRUE(terceira.fim == FimExecucao::Sucesso || terceira.fim == FimExecucao::ComErro)
        << terceira.excecao.toStdString();
    EXPECT_FALSE(bytes() == antes);
    EXPECT_NE(estagio(), estagiados);
}

// A colleague's save while the run writes its entries file (after the
// registers file, before the commitments' file): the run's three files are
// the month as it stood when the run began; the next run's take the save.
// January, which sends the registers whole.
TEST_F(ExecucaoServidor, AColleaguesCommitDuringTheRunChangesNothingInItsFilesAndShowsInTheNext)
{
    struct Mudanca {
        const char *nome;
        const char *sql;
        const char *arquivo; // where the next run shows it
        const char *novo;
    };
    const Mudanca mudancas[] = {
        {"a register row", "UPDATE ORBQZ_AGENTEPOLITICO SET NOME = 'AGENTE RENOMEADO' WHERE DB = 1",
         "CadastrosAuxiliares.xml", "AGENTE RENOMEADO"},
        {"a journal line", "UPDATE CONDIA_ORB SET DISCRI = 'LINHA MUDADA' WHERE DB = 1 AND MES = 1",
         "LancamentosContabeis.xml", "LINHA MUDADA"},
        {"a commitment", "UPDATE DESPES SET PRODU = 'EMPENHO MUDADO' WHERE DB = 1", "EmpenhoseRP.xml",
         "EMPENHO MUDADO"},
        {"a supplier", "UPDATE DESFOR SET NOME = 'FORNECEDOR MUDADO' WHERE DB = 1", "CadastrosAuxiliares.xml",
         "FORNECEDOR MUDADO"},
    };
    const auto janeiro = [](ContextoExportacao &, EscolhasExportacao &e) { e.mes = TudmGeral::NomeMes(1); };
    mes = pasta + QStringLiteral("1/contabil/");
    Corrida primeira = executa({}, janeiro);
    ASSERT_TRUE(primeira.fim == FimExecucao::Sucesso || primeira.fim == FimExecucao::ComErro)
        << primeira.excecao.toStdString();
    QMap<QString, QString> antes = arquivos();
    ASSERT_EQ(antes.size(), 3);
    auto colega = abre(demo->lay.yearDatabase(2025));
    colega->setClient(1);
    for (const Mudanca &m : mudancas) {
        SCOPED_TRACE(m.nome);
        ASSERT_FALSE(antes[m.arquivo].contains(m.novo));
        int salvas = 0;
        const Corrida durante = executa(
            [&](orb::db::Connection &) {
                if (salvas++ == 0) {
                    EXPECT_GT(colega->execute(QString::fromUtf8(m.sql)), 0); // committed at once
                }
            },
            janeiro);
        ASSERT_GT(salvas, 0) << "the entries file was never written";
        ASSERT_TRUE(durante.fim == FimExecucao::Sucesso || durante.fim == FimExecucao::ComErro)
            << durante.excecao.toStdString() << durante.mensagens.join(" / ").toStdString();
        const QMap<QString, QString> deste = arquivos();
        ASSERT_EQ(deste.keys(), antes.keys());
        for (const QString &a : antes.keys())
            EXPECT_TRUE(deste[a] == antes[a]) << a.toStdString();
        const Corrida proxima = executa({}, janeiro);
        ASSERT_TRUE(proxima.fim == FimExecucao::Sucesso || proxima.fim == FimExecucao::ComErro)
            << proxima.excecao.toStdString();
        antes = arquivos();
        EXPECT_TRUE(antes[m.arquivo].contains(m.novo));
    }
}

// January dates the client's registers; a bank account a colleague is
// saving is waited for a bounded time, then the run stops, says what is
// held and what to do, and leaves the month and the database as they were.
TEST_F(ExecucaoServidor, ARowAColleagueHoldsStopsTheRunWithinTheWaitAndNamesIt)
{
    const int espera = orb::db::Connection::defaultLockTimeout();
    orb::db::Connection::setDefaultLockTimeout(1);
    struct Restaura {
        int s;
        ~Restaura() { orb::db::Connection::setDefaultLockTimeout(s); }
    } restaura{espera};
    const auto janeiro = [](ContextoExportacao &, EscolhasExportacao &e) { e.mes = TudmGeral::NomeMes(1); };
    auto colega = abre(demo->lay.yearDatabase(2025));
    colega->setClient(1);
    const auto datas = [&] {
        return colega->query(QStringLiteral("SELECT PK_DESCON, DT_INSERIR FROM DESCON WHERE DB = 1 ORDER BY 1")).rows;
    };
    const auto antes = datas();
    ASSERT_FALSE(antes.empty());
    colega->startTransaction();
    colega->execute(QStringLiteral("UPDATE DESCON SET BANCO = BANCO WHERE DB = 1 AND PK_DESCON = :K"),
                    {{QStringLiteral("K"), antes.front()[0]}});
    QElapsedTimer relogio;
    relogio.start();
    const Corrida presa = executa({}, janeiro);
    const qint64 ms = relogio.elapsed();
    colega->rollback();
    EXPECT_EQ(presa.fim, FimExecucao::Falha) << presa.excecao.toStdString();
    EXPECT_TRUE(presa.excecao.isEmpty()) << presa.excecao.toStdString();
    EXPECT_EQ(presa.mensagens,
              QStringList{QString::fromUtf8(
                  "A geração dos arquivos foi interrompida.\rOutro usuário está alterando um registro das contas "
                  "bancárias (tabela DESCON) neste momento. Aguarde alguns instantes e tente novamente.\rNenhum "
                  "arquivo foi gravado.")});
    EXPECT_LT(ms, 30000) << "the wait is bounded";
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("1/contabil")));
    const auto depois = datas();
    ASSERT_EQ(depois.size(), antes.size());
    for (std::size_t i = 0; i < antes.size(); ++i)
        EXPECT_EQ(depois[i][1].toString(), antes[i][1].toString()) << "the run's dates were undone";

    // Once the colleague is done, the same run goes through.
    const Corrida livre = executa({}, janeiro);
    EXPECT_TRUE(livre.fim == FimExecucao::Sucesso || livre.fim == FimExecucao::ComErro)
        << livre.excecao.toStdString() << livre.mensagens.join(" / ").toStdString();
}
