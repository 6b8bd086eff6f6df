// A register window with typed work when its server stops: the work is
// never lost. On a server of the test's own, killed and started again.

#include "ProgramaTeste.h"
#include "ServidorPrivado.h"
#include "TestDatabase.h"

#include "components/widgets/TEvDBDateEdit.h"
#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/ConexaoPerdida.h"
#include "core/ScriptedDialogs.h"
#include "core/uAppException.h"
#include "registers/CorrecaoEnvio.h"
#include "registers/RelacionamentoFontes.h"
#include "registers/forms/BarraCadastro.h"
#include "registers/forms/UAgPolitico.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orb::cadastros;
using orb::db::Connection;

namespace {

// Runs a register window, a relationship and a fix list against a private server that the tests
// kill and start again between the typing and the save. SetUp creates the database, writes the
// program's settings and opens the data module; digitaAgente then leaves an agent typed and
// unsaved. Each test triggers a save or opens a window over the dead connection and checks the
// scripted messages, whether the program was asked to end, and what was stored. Stored rows are
// read over separate connections, so neither the window's pending work nor its broken connection
// affects the answer.
class ConexaoPerdida : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text returned says what is missing and becomes the reason for the skip. TearDown
        // still runs after a skip, with the pointers it resets still null.
        if (!servidor.falta().isEmpty())
            GTEST_SKIP() << servidor.falta().toStdString();
        const orb::test::TestServer s = servidor.servidor();
        const QString raiz = pasta.path() + QStringLiteral("/NUVE_8/");
        // The folder has to exist before createDatabase puts the file in it.
        QDir().mkpath(raiz + QStringLiteral("ARQ2025"));
        banco.database = s.databaseName(raiz + QStringLiteral("ARQ2025/NUVE2025.FDB"));
        banco.password = s.password;
        {
            Connection c(banco);
            c.createDatabase();
            for (const QString &script : orb::test::TestDatabase::schemaFiles(QStringLiteral("nuve")))
                c.executeScript(script);
            // Client 1 is the one that Tdm and refreshConnection are given below, so its row is
            // stored before either runs.
            c.execute(QStringLiteral("INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, CGC, EMPRESA) "
                                     "VALUES (1, 'PREFEITURA DE UM', '2025', 'QZ', '1', 10)"));
            c.disconnect();
        }
        // The settings carry the same host, port, root folder and password as banco, so that the
        // program and the tests' own connections work on one database.
        ambiente = std::make_unique<orb::test::ProgramaTeste>(
            pasta.path() + QStringLiteral("/prog/"),
            QStringLiteral("[NUVE]\r\nAno=2025\r\nServidor=%1/%2\r\nCaminho_Base_Dados=%3\r\nSO_Servidor=LINUX\r\n"
                           "[ORBQZ]\r\nDB_SENHA=%4\r\n")
                .arg(s.host, s.port, raiz, s.password));
        // Installed before the data module, so a message raised while it connects is recorded and
        // caught by the check at the end of SetUp.
        dialogos = std::make_unique<ScopedDialogs>(scripted);
        // The request to end is held outside the fixture. It is cleared here and in TearDown so
        // that a test which ends the program does not affect the next one.
        CancelaTermino();
        // The login of this server is the settings file's.
        qunsetenv("ORBQZ_DB_USUARIO");
        qunsetenv("ORBQZ_DB_SENHA");
        d = std::make_unique<Tdm>(1);
        d->Cadcli->refreshConnection(1);
        ASSERT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'\n').toStdString();
    }
    void TearDown() override
    {
        // The window goes before the data module whose connection it works on.
        janela.reset();
        d.reset();
        CancelaTermino();
    }
    // The agents' register, an agent typed in and not yet saved.
    void digitaAgente()
    {
        janela = std::make_unique<TFrmAgPolitico>();
        janela->show();
        // The clicks and keys below need a window that is already on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        QTest::mouseClick(janela->Barra->btnInserir, Qt::LeftButton);
        for (auto [campo, texto] : {std::pair<QWidget *, const char *>{janela->edDATA, "01022025"},
                                    std::pair<QWidget *, const char *>{janela->edCPF, "111.444.777-35"},
                                    std::pair<QWidget *, const char *>{janela->edNOME, "MARIA"}}) {
            // Moving the focus also leaves the previous field, as a user's Tab would, so its
            // typing is taken before the next one starts.
            campo->setFocus();
            QTest::keyClicks(campo, QString::fromLatin1(texto));
        }
        janela->cbTIPO->setFocus();
        QTest::keyClicks(janela->cbTIPO, QStringLiteral("P"));
        // Drops whatever the typing raised, so the tests count only the messages that follow.
        scripted.clear();
    }
    int agentesGravados()
    {
        // A fresh connection sees committed rows only and does not depend on the program's own,
        // which may be dead. The server must be up when this is called.
        Connection c(banco);
        c.connect();
        const int n =
            int(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ORBQZ_AGENTEPOLITICO WHERE NOME = 'MARIA'")).toInt64());
        c.disconnect();
        return n;
    }
    // What a message may never show.
    void semConfiguracao(const QString &t)
    {
        // Compared without regard to case. The Portuguese "conexão" does not match "connection",
        // so only the engine's English wording is caught.
        for (const QString &s : {servidor.servidor().password, servidor.servidor().port, QStringLiteral("NUVE2025.FDB"),
                                 QStringLiteral("Password"), QStringLiteral("SYSDBA"), QStringLiteral("Error "),
                                 QStringLiteral("connection")})
            EXPECT_FALSE(t.contains(s, Qt::CaseInsensitive)) << s.toStdString() << ": " << t.toStdString();
    }

    // Declared first, so it is destroyed last, after the data module and the window that connect
    // to it.
    orb::test::ServidorPrivado servidor;
    QTemporaryDir pasta;
    orb::db::ConnectParams banco;
    std::unique_ptr<orb::test::ProgramaTeste> ambiente;
    ScriptedDialogs scripted;
    std::unique_ptr<ScopedDialogs> dialogos;
    std::unique_ptr<Tdm> d;
    std::unique_ptr<TFrmAgPolitico> janela;
};

} // namespace

// The server stops and its guard starts it again: Ok keeps the window with
// what was typed and says, once and in Portuguese, that it can be saved
// again; the next Ok saves it.
TEST_F(ConexaoPerdida, ARestartedServerKeepsTheTypedWorkAndTheNextOkSavesIt)
{
    digitaAgente();
    servidor.mata();
    // The server is back before Ok is clicked: the window still holds a connection that died, but
    // a new one can be made.
    ASSERT_TRUE(servidor.inicia());
    QTest::mouseClick(janela->Barra->BTNOK, Qt::LeftButton);
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    EXPECT_EQ(scripted.last().text, kGravacaoReconectada);
    semConfiguracao(scripted.last().text);
    EXPECT_FALSE(TerminoSolicitado());
    EXPECT_TRUE(janela->Barra->BTNOK->isEnabled()); // still editing
    EXPECT_EQ(janela->edNOME->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(janela->edCPF->text(), QStringLiteral("111.444.777-35"));
    // Reconnecting does not repeat the save by itself; nothing is written until the user clicks Ok
    // again.
    EXPECT_EQ(agentesGravados(), 0);

    scripted.clear();
    QTest::mouseClick(janela->Barra->BTNOK, Qt::LeftButton);
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'\n').toStdString();
    EXPECT_FALSE(janela->Barra->BTNOK->isEnabled());
    EXPECT_EQ(agentesGravados(), 1);
}

// The server stays down: one message says the database cannot be reached
// and the program ends, without the connection's settings.
TEST_F(ConexaoPerdida, AServerThatStaysDownEndsTheProgramWithOneMessage)
{
    digitaAgente();
    servidor.mata();
    QTest::mouseClick(janela->Barra->BTNOK, Qt::LeftButton);
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    const QString t = scripted.last().text;
    EXPECT_TRUE(
        t.startsWith(QStringLiteral("A conexão com a Base de Dados foi perdida e não pôde ser restabelecida; os "
                                    "dados não foram gravados.\r\r")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("O Sistema será finalizado."))) << t.toStdString();
    semConfiguracao(t);
    EXPECT_TRUE(TerminoSolicitado());
    // Started again only so that agentesGravados can connect and count.
    ASSERT_TRUE(servidor.inicia());
    EXPECT_EQ(agentesGravados(), 0);
}

// The relationships and the fixes save their pending edits the same way: a
// restarted server keeps them pending behind one message, and the next
// save writes them.
TEST_F(ConexaoPerdida, ARelationshipAndAFixListKeepTheirEditsForTheNextSave)
{
    {
        Connection c(banco);
        c.connect();
        c.execute(
            QStringLiteral("INSERT INTO VINCODIGO (DB, VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES (1, '110', '000', "
                           "'VINCULO')"));
        c.execute(QStringLiteral("INSERT INTO TABEMPRESA (DB, EMPRESA, NOME) VALUES (1, 1, 'PREFEITURA')"));
        c.execute(
            QStringLiteral("INSERT INTO DESCON (DB, EMPRESA, CONTA, BANCO, AGENCIA) VALUES (1, 1, '12345-6', '001', "
                           "'1234-5')"));
        // Committed before the relationship and the list are opened, since they read these rows
        // through another connection.
        c.commit();
        c.disconnect();
    }
    const QString fontes = pasta.path() + QStringLiteral("/ORBQZ_FONTE_RECURSO_2025.XML");
    TRelacionamentoFontes relacao(d->Conexao, fontes);
    relacao.Mostra();
    orb::registros::ListaContasCorrentes lista(d->Conexao, d->Cadcli.get());
    lista.Abre();
    // Describes one way of saving, so both go through the same steps. The lambdas hold relacao and
    // lista by reference, so those must outlive the table.
    struct Caminho {
        const char *nome;
        std::function<void()> edita;
        std::function<bool()> salva;
        std::function<bool()> pendente;
        QString gravado; // what the saved row reads
    };
    // Each query reads the column that its edit fills. The inserts above leave both columns null,
    // so an empty text means not saved and any other text means saved.
    const Caminho caminhos[] = {
        {"relationship", [&] { relacao.AplicaEscolha(QStringLiteral("1500")); }, [&] { return relacao.Salva(); },
         [&] { return relacao.cdsVinculo.cds.changeCount() > 0; },
         QStringLiteral("SELECT VINCODIGO_ORB FROM VINCODIGO WHERE VINCODIGO = '000'")},
        {"fix list", [&] { lista.AlteraTodas(orb::Value(QDate(2025, 3, 1))); }, [&] { return lista.Salva(); },
         [&] { return lista.Alterada(); }, QStringLiteral("SELECT DT_INSERIR_CORVALIA FROM DESCON")},
    };
    auto lido = [this](const QString &sql) {
        Connection c(banco);
        c.connect();
        const QString v = c.scalar(sql).toString();
        c.disconnect();
        return v;
    };
    for (const Caminho &k : caminhos) {
        SCOPED_TRACE(k.nome);
        // The edit is made while the connection still works, so it is already pending when the
        // server dies. Each round kills the server anew, after the previous round's save has
        // recovered the connection.
        k.edita();
        scripted.clear();
        servidor.mata();
        ASSERT_TRUE(servidor.inicia());
        EXPECT_FALSE(k.salva());
        ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
        EXPECT_EQ(scripted.last().text.toStdString(), kGravacaoReconectada.toStdString());
        EXPECT_FALSE(TerminoSolicitado());
        // The failed save must leave the edit pending in memory and the column still empty in the
        // database.
        EXPECT_TRUE(k.pendente());
        EXPECT_EQ(lido(k.gravado), QString());

        scripted.clear();
        EXPECT_TRUE(k.salva()) << scripted.texts().join(u'\n').toStdString();
        EXPECT_FALSE(k.pendente());
        EXPECT_FALSE(lido(k.gravado).isEmpty());
    }
}

// The idle program's connection lost (the server killed, and started again
// or not), the next register opened tells it once; then the window opens
// with the register's rows, or, the database out of reach, does not open.
TEST_F(ConexaoPerdida, ARegisterOpenedAfterALostConnectionShowsItsRowsOrDoesNotOpen)
{
    // Saves one agent first, so that a register opened later has exactly one row to show.
    digitaAgente();
    QTest::mouseClick(janela->Barra->BTNOK, Qt::LeftButton);
    ASSERT_EQ(agentesGravados(), 1) << scripted.texts().join(u'\n').toStdString();
    janela.reset();
    // The round with the server back comes first: it leaves a working connection for the second
    // kill. The other round ends with the program asked to finish.
    for (const bool volta : {true, false}) {
        SCOPED_TRACE(volta ? "the server back" : "the server still down");
        servidor.mata();
        if (volta) {
            ASSERT_TRUE(servidor.inicia());
        }
        scripted.clear();
        janela = std::make_unique<TFrmAgPolitico>();
        janela->show();
        // Waiting for exposure would not suit both rounds, because with the server down the window
        // must not appear at all.
        QCoreApplication::processEvents();
        ASSERT_FALSE(scripted.messages().empty());
        if (volta) {
            // One kill gives one message, even though opening the window involves more than one
            // step that needs the database.
            ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
            EXPECT_TRUE(scripted.last().text.startsWith(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!")))
                << scripted.last().text.toStdString();
            EXPECT_TRUE(janela->isVisible());
            ASSERT_NE(janela->Grade->model(), nullptr);
            EXPECT_EQ(janela->Grade->model()->rowCount(), 1) << "the agent saved before";
            EXPECT_FALSE(TerminoSolicitado());
        } else {
            EXPECT_FALSE(janela->isVisible()) << "no empty register on screen";
            EXPECT_TRUE(TerminoSolicitado());
            // The server is left running again for the end of the test.
            ASSERT_TRUE(servidor.inicia());
        }
        janela.reset();
    }
}
