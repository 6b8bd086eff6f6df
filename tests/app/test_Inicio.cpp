/*
 * Runs the program's start-up, and then the running program, against databases built in a
 * temporary folder. The fixture writes NUVE.INI and creates the year's, the previous year's and
 * the chart's databases; a test then breaks or changes what it needs, sets ORBQZ_DB and calls
 * inicia, which builds the modules. What the user would read is collected by the scripted dialogs
 * and compared with the expected Portuguese text, together with the request to end the program.
 * Some tests go further: they drop a live connection, signal a separate process, or walk the
 * command and annex tables.
 */
#include "ProgramaTeste.h"
#include "TestDatabase.h"

#include "app/Inicio.h"
#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/Formularios.h"
#include "core/PrincipalQZ.h"
#include "core/ScriptedDialogs.h"
#include "core/forms/FrmPrincipalQZ.h"
#include "core/uAppException.h"
#include "pcasp/PlanoNovoPCASP.h"
#include "pcasp/UnitDMPCASP.h"
#include "platform/dataset/DataSetError.h"
#include "reports/ModuloAnexo.h"
#include "reports/SelecaoAnexos.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using orb::db::Connection;
using orb::test::TestDatabase;

namespace {

// A local installation: the program's folder with its NUVE.INI, and the
// databases under one NUVE_8 folder as the settings describe it.
class InstalacaoLocal : public ::testing::Test {
protected:
    // Prepares a complete installation but does not start it: each test calls inicia itself, so it
    // can first damage a file, change rows or set ORBQZ_DB. The termination request and the
    // variable belong to the whole process and outlive a test, so both are cleared here as well as
    // in TearDown.
    void SetUp() override
    {
        // The final slash matters: this value goes unchanged into Caminho_Base_Dados, and the
        // tests append "ARQ2025/..." or "DUREDE/..." straight to it.
        raiz = dir.path() + QStringLiteral("/NUVE_8/");
        programa = dir.path() + QStringLiteral("/prog/");
        ambiente = std::make_unique<orb::test::ProgramaTeste>(
            programa, QStringLiteral("[NUVE]\r\nAno=2025\r\nCaminho_Base_Dados=%1\r\nSO_Servidor=LINUX\r\n").arg(raiz));
        dialogos = std::make_unique<ScopedDialogs>(scripted);

        // Only the year's database receives clients. The other two are created from their schema
        // scripts alone.
        cria(raiz + QStringLiteral("ARQ2025/NUVE2025.FDB"), QStringLiteral("nuve"), true);
        cria(raiz + QStringLiteral("ARQ2024/NUVE2024.FDB"), QStringLiteral("nuve"), false);
        cria(raiz + QStringLiteral("DUREDE/ORB_PCASP.FDB"), QStringLiteral("pcasp"), false);
        CancelaTermino();
        qunsetenv("ORBQZ_DB");
    }
    void TearDown() override
    {
        // The modules go first, while the dialogs, the settings and the temporary folder still
        // exist: members are destroyed only after TearDown returns.
        modulos.reset();
        CancelaTermino();
        qunsetenv("ORBQZ_DB");
    }

    // Creates one database file from the scripts of `schema`. With `clientes` it also inserts
    // clients 1 and 2, both of year 2025 and state QZ, so a start without ORBQZ_DB is ambiguous
    // unless a test removes one of them.
    void cria(const QString &arquivo, const QString &schema, bool clientes)
    {
        // The database engine creates the file but not the folders above it.
        QDir().mkpath(QFileInfo(arquivo).path());
        orb::db::ConnectParams p;
        p.database = arquivo;
        Connection c(p);
        c.createDatabase();
        for (const QString &s : TestDatabase::schemaFiles(schema))
            c.executeScript(s);
        if (clientes) {
            c.execute(
                QStringLiteral("INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, CGC, PCASP) "
                               "VALUES (1, 'PREFEITURA MUNICIPAL DE TESTE', '2025', 'QZ', '12.345.678/0001-95', 'S')"));
            c.execute(
                QStringLiteral("INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, CGC, PCASP) "
                               "VALUES (2, 'CÂMARA MUNICIPAL DE TESTE', '2025', 'QZ', '98.765.432/0001-10', 'S')"));
        }
        // Ends this connection before the program opens the file, and before tests read its bytes
        // or copy it.
        c.disconnect();
    }

    // Statements run on the year's database before the program starts.
    void naBaseDoAno(const QStringList &sqls)
    {
        orb::db::ConnectParams p;
        p.database = raiz + QStringLiteral("ARQ2025/NUVE2025.FDB");
        Connection c(p);
        c.connect();
        for (const QString &sql : sqls)
            c.execute(sql);
    }

    // Builds a fresh set of modules and returns whether start-up went through. The assignment
    // constructs the new object before it destroys the old one, so a test that starts more than
    // once calls modulos.reset() between starts. After a failed start the object stays, which lets
    // tests check that FrmPrincipalQZ was not created.
    bool inicia(const QStringList &args = {QStringLiteral("orbqz")})
    {
        modulos = std::make_unique<ModulosGlobais>();
        return CriaModulos(*modulos, args);
    }

    // Declaration order is also lifetime order, reversed at the end: modulos is destroyed before
    // the dialogs, `dialogos` before the `scripted` it was made with, and the folder last of all.
    // Keep new members in line with this.
    QTemporaryDir dir;
    QString raiz, programa;
    std::unique_ptr<orb::test::ProgramaTeste> ambiente;
    ScriptedDialogs scripted;
    std::unique_ptr<ScopedDialogs> dialogos;
    std::unique_ptr<ModulosGlobais> modulos;
};

} // namespace

// A full start with client 2 and four arguments. The fourth argument is the user's name, which
// shows up in panel 3 of the main window; the client's number comes from the variable and not from
// the arguments.
TEST_F(InstalacaoLocal, StartsOnTheYearsDatabaseForTheClientHandedOver)
{
    qputenv("ORBQZ_DB", "2");
    ASSERT_TRUE(inicia({QStringLiteral("orbqz"), QString(), QStringLiteral("123"), QStringLiteral("Fulano de Tal")}))
        << scripted.texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted.messages().empty()) << scripted.texts().join(u'\n').toStdString();
    ASSERT_NE(dm, nullptr);
    EXPECT_TRUE(dm->Conexao.params().database.endsWith(QStringLiteral("/ARQ2025/NUVE2025.FDB")));
    EXPECT_EQ(dm->Conexao.params().user, QStringLiteral("SYSDBA"));
    EXPECT_EQ(dm->Cadcli->GetDB(), 2);
    EXPECT_EQ(dm->Cadcli->CLNT1(), QStringLiteral("CÂMARA MUNICIPAL DE TESTE"));
    // USER_SESSION variables belong to one attachment, so the question has to go through
    // dm->Conexao itself; another connection to the same database would not see the value.
    EXPECT_EQ(dm->Conexao.scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') FROM RDB$DATABASE"))
                  .toString(),
              QStringLiteral("2"));
    ASSERT_NE(orb::pcasp::dmPCASP, nullptr);
    EXPECT_NE(orb::pcasp::dmPCASP->PCASP_OBJ, nullptr);
    EXPECT_TRUE(dm->ConexaoPCASP.params().database.endsWith(QStringLiteral("/DUREDE/ORB_PCASP.FDB")));

    const TFrmPrincipalQZ &w = *modulos->FrmPrincipalQZ;
    EXPECT_EQ(w.TextoPainel(0), QStringLiteral("2025"));
    EXPECT_EQ(w.TextoPainel(1), QStringLiteral("CÂMARA MUNICIPAL DE TESTE"));
    EXPECT_TRUE(w.TextoPainel(2).startsWith(QStringLiteral("Versão : ")));
    EXPECT_EQ(w.TextoPainel(3), QStringLiteral("Usuário: Fulano de Tal"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tribunal de Dazaru do Estado do Corvália"));

    // The previous year opens on demand from its own folder.
    dm->ConexaoAnt.connect();
    // With Ano=2025 the previous year is 2024, and both the folder and the file name follow it:
    // ARQ2024/NUVE2024.FDB.
    EXPECT_TRUE(dm->ConexaoAnt.params().database.endsWith(QStringLiteral("/ARQ2024/NUVE2024.FDB")));
    EXPECT_TRUE(dm->TestaConexao(QStringLiteral("ORB_PCASP.FDB"), QStringLiteral("TB"))); // no "D": code unchanged
    EXPECT_TRUE(dm->TestaConexao(QStringLiteral("ORB_PCASP.FDB"), QStringLiteral("TD")));
    EXPECT_FALSE(dm->TestaConexao(QStringLiteral("NAO_EXISTE.FDB"), QStringLiteral("D")));
}

TEST_F(InstalacaoLocal, WithoutArgumentsTheUserIsEmptyAndThereIsNoClient)
{
    // Leaves one row in CADCLI. With ORBQZ_DB unset, client 1 is then the only candidate and the
    // start succeeds, where two rows would stop it.
    naBaseDoAno({QStringLiteral("DELETE FROM CADCLI WHERE DB = 2")});
    ASSERT_TRUE(inicia()) << scripted.texts().join(u'\n').toStdString();
    EXPECT_EQ(modulos->FrmPrincipalQZ->TextoPainel(3), QStringLiteral("Usuário: "));
    // The database's only client is the one worked for.
    EXPECT_EQ(dm->Cadcli->GetDB(), 1);
    // The text is compared with its spacing, two blanks before AND and one after the number, since
    // it is meant to be joined to other SQL. The first argument becomes the alias in front of DB.
    EXPECT_EQ(dm->Cadcli->FiltraDB(QStringLiteral("A"), QStringLiteral("AND")), QStringLiteral("  AND A.DB = 1 "));
    EXPECT_EQ(dm->Conexao.scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') FROM RDB$DATABASE"))
                  .toString(),
              QStringLiteral("1"));
}

// Clients without a CGC are clients: a start without ORBQZ_DB on three
// rows, two of them without a CGC, stops at the variable's message.
TEST_F(InstalacaoLocal, ClientsWithoutACgcAreCountedWhenNoneIsHandedOver)
{
    // Leaves client 1 as the only row with a CGC. A count that skipped rows without one would find
    // a single client and start on it; the expected message must therefore say 3.
    naBaseDoAno(
        {QStringLiteral("UPDATE CADCLI SET CGC = NULL WHERE DB = 2"),
         QStringLiteral("INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, PCASP) VALUES (3, 'OUTRO', '2025', 'QZ', 'S')")});
    EXPECT_FALSE(inicia());
    EXPECT_TRUE(TerminoSolicitado());
    EXPECT_EQ(scripted.texts(),
              QStringList{
                  QStringLiteral("A variável ORBQZ_DB não informa o cliente (ela não está definida), e a Base de Dados "
                                 "tem 3 clientes (tabela CADCLI). Informe nela o número do cliente (coluna DB). O "
                                 "Sistema será finalizado.")});
}

namespace {

// The first line of a failure ends in two carriage returns, and the details are appended directly
// after them. These constants are compared as exact text, so a change of wording or spacing in the
// program has to be made here too.
const QString kSemBancoAno =
    QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r\r");
// The first line of each start-up failure names its cause; the details follow.
QString primeiraLinha(const char *causa)
{
    // Builds the shared form of a first line: "X" becomes "X !!! O Sistema será finalizado."
    // followed by two carriage returns. The causes are narrow literals with accents, hence
    // fromUtf8 and not fromLatin1.
    return QString::fromUtf8(causa) + QStringLiteral(" !!! O Sistema será finalizado.\r\r");
}
const QString kSemIni = primeiraLinha("Arquivo de configuração do sistema não encontrado");
const QString kIniIlegivel = primeiraLinha("Arquivo de configuração do sistema sem permissão de leitura");
const QString kAnoInvalido = primeiraLinha("Ano do exercício inválido no arquivo de configuração do sistema");
const QString kBancoInvalido = primeiraLinha("O arquivo da Base de Dados do sistema não é um banco de dados válido");
const QString kBancoIlegivel = primeiraLinha("Base de Dados do sistema sem permissão de leitura");
const QString kBancoSomenteLeitura = primeiraLinha("Base de Dados do sistema sem permissão para gravar");
const QString kServidorParado = primeiraLinha("Servidor da Base de Dados do sistema não responde");
const QString kLoginRecusado = primeiraLinha("Acesso à Base de Dados do sistema recusado (usuário ou senha)");

// A file nobody may read, not even the administrator (who reads any file
// whatever its mode): a link to a kernel setting that can only be written.
void tornaIlegivel(const QString &arquivo)
{
    // QFile::link does not replace an existing file, so the name has to be free first.
    QFile::remove(arquivo);
    // Permission bits do not stop the administrator from reading, so clearing them proves nothing
    // in a run as root. For any other user an empty file with no permissions is enough.
    if (geteuid() == 0) {
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/sys/vm/compact_memory"), arquivo));
    } else {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        QFile::setPermissions(arquivo, {});
    }
}
// Written out and not built by primeiraLinha because the file's name stands between the cause and
// the exclamation marks.
const QString kSemBancoPlano =
    QStringLiteral("Base de Dados do sistema não encontrada ORB_PCASP.FDB !!! O Sistema será finalizado.\r\r");
// Reasons begin with a carriage return because they follow the database's path on the line before.
const QString kNaoEncontrado = QStringLiteral("\rMotivo: o arquivo não foi encontrado.");
const QString kInvalido =
    QStringLiteral("\rMotivo: o arquivo não é um banco de dados válido (vazio, incompleto ou corrompido).");

} // namespace

// The settings as Windows' Notepad saves them "in Unicode": UTF-16, little-endian.
QByteArray semMarcaUtf16(const QString &texto)
{
    // The encoder writes no byte-order mark unless asked, so "[N" becomes 5B 00 4E 00 and nothing
    // in front. A caller that wants the mark adds FF FE itself.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    return QByteArray(utf16(texto));
}

// Every way the settings or the databases can be broken ends the start-up
// with one message that keeps the fixed text and says what to mend.
TEST_F(InstalacaoLocal, EachStartUpFailureSaysWhatAndWhere)
{
    // The path is part of most expected texts, so it must be spelled just as the program shows it.
    const QString ini = programa + QStringLiteral("NUVE.INI");
    const QString bom = raiz + QStringLiteral("ARQ2025/NUVE2025.FDB");
    // A copy of the installation whose year's database is given bytes.
    auto copia = [&](const QString &nome, const QByteArray &conteudo) {
        // Each copy gets a NUVE_8 folder of its own, so damaging one case's database leaves the
        // fixture's and the other cases' alone. The returned path ends in a slash, ready to be the
        // value of Caminho_Base_Dados.
        const QString r = dir.path() + u'/' + nome + QStringLiteral("/NUVE_8/");
        QDir().mkpath(r + QStringLiteral("ARQ2025"));
        QDir().mkpath(r + QStringLiteral("DUREDE"));
        QFile::copy(raiz + QStringLiteral("DUREDE/ORB_PCASP.FDB"), r + QStringLiteral("DUREDE/ORB_PCASP.FDB"));
        QFile f(r + QStringLiteral("ARQ2025/NUVE2025.FDB"));
        // EXPECT and not ASSERT: a failing ASSERT does a plain return, which does not compile in a
        // lambda that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return r;
    };
    QFile original(bom);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The whole file is taken as bytes before any start in this test, with cria's connection
    // already ended. The copies that must open are made from it, and so is the one cut to its
    // first third.
    const QByteArray banco = original.readAll();
    original.close();
    // `extra` lands after the last key and so still inside [NUVE]; the case of the stopped server
    // uses it to add Servidor.
    auto config = [](const QString &r, const QString &extra = {}) {
        return QStringLiteral("[NUVE]\r\nAno=2025\r\nCaminho_Base_Dados=%1\r\nSO_Servidor=LINUX\r\n").arg(r) + extra;
    };
    // The year's database here is complete and only the chart's is removed, so the start has to
    // get past the first database to fail on the second.
    const QString semPlano = copia(QStringLiteral("semplano"), banco);
    QFile::remove(semPlano + QStringLiteral("DUREDE/ORB_PCASP.FDB"));
    const QString somenteLeitura = copia(QStringLiteral("leitura"), banco);
    // Leaves the file readable but with no write bit for anybody, which separates "cannot write"
    // from "cannot read" in the expected messages.
    QFile::setPermissions(somenteLeitura + QStringLiteral("ARQ2025/NUVE2025.FDB"), QFile::ReadOwner | QFile::ReadGroup);
    // The copy is made empty only to have its folders; tornaIlegivel then replaces the file.
    const QString ilegivel = copia(QStringLiteral("ilegivel"), {});
    tornaIlegivel(ilegivel + QStringLiteral("ARQ2025/NUVE2025.FDB"));

    // A database not found names the settings file and the key to mend, with its value.
    auto corrija = [&](const QString &chave, const QString &valor) {
        // The sentence is left without its full stop on purpose. For the year's database the case
        // adds the key Ano as a second thing to mend, since the year is part of that path; for the
        // chart's database, whose path has no year, it adds only the stop. The three values are
        // given to one arg call, so a "%1" inside a path would not be substituted again.
        return QStringLiteral("\rCorrija no arquivo de configuração %1, seção [NUVE], a chave %2 (hoje \"%3\")")
            .arg(ini, chave, valor);
    };
    // An absent value and an empty one are different cases: std::nullopt means no NUVE.INI at all,
    // an empty QByteArray means a file of zero bytes.
    struct Caso {
        const char *nome;
        std::optional<QByteArray> ini; // nothing: no settings file
        QString esperado;
    };
    // One row for each way to fail. The binary row gives its length, 14, because its first byte is
    // zero and a plain C string would end there. Year 2031 has four digits and so passes the check
    // of the year, failing only when NUVE2031.FDB is not found. "20X5" and "abc" stop earlier, at
    // the key itself. The bytes "ilegivel" are a marker that the loop below turns into an
    // unreadable file.
    const Caso casos[] = {
        {"no settings file", std::nullopt, kSemIni + QStringLiteral("Arquivo de configuração não encontrado: ") + ini},
        {"empty settings file", QByteArray(),
         kAnoInvalido + QStringLiteral("O arquivo de configuração ") + ini
             + QStringLiteral(" não tem a chave Ano na seção [NUVE] (o ano do exercício).")},
        {"binary settings file", QByteArray("\x00\x01\xff\xfe\x89PNG\r\n\x1a\n\x00\x00", 14),
         kAnoInvalido + QStringLiteral("O arquivo de configuração ") + ini
             + QStringLiteral(" não tem a chave Ano na seção [NUVE] (o ano do exercício).")},
        {"a settings file in UTF-16 without its mark", semMarcaUtf16(config(raiz)),
         primeiraLinha("Arquivo de configuração do sistema em codificação desconhecida")
             + QStringLiteral("A codificação do arquivo de configuração ") + ini
             + QStringLiteral(
                 " não pôde ser lida. Grave-o como ANSI (Windows-1252), UTF-8 ou UTF-16 com marca de ordem "
                 "de bytes (BOM).")},
        {"a year that is not one",
         config(raiz).replace(QStringLiteral("Ano=2025"), QStringLiteral("Ano=20X5")).toUtf8(),
         kAnoInvalido + QStringLiteral("A chave Ano da seção [NUVE] do arquivo de configuração ") + ini
             + QStringLiteral(" vale \"20X5\", que não é um ano (quatro algarismos).")},
        {"a year of letters", config(raiz).replace(QStringLiteral("Ano=2025"), QStringLiteral("Ano=abc")).toUtf8(),
         kAnoInvalido + QStringLiteral("A chave Ano da seção [NUVE] do arquivo de configuração ") + ini
             + QStringLiteral(" vale \"abc\", que não é um ano (quatro algarismos).")},
        {"an unreadable settings file", QByteArray("ilegivel"),
         kIniIlegivel + QStringLiteral("O arquivo de configuração ") + ini
             + QStringLiteral(" não pôde ser lido (sem permissão de leitura).")},
        {"no database folder", QStringLiteral("[NUVE]\r\nAno=2025\r\nSO_Servidor=LINUX\r\n").toUtf8(),
         QStringLiteral(
             "Pasta das Bases de Dados não informada no arquivo de configuração do sistema !!! O Sistema será "
             "finalizado.\r\rO arquivo de configuração ")
             + ini
             + QStringLiteral(" não tem a chave Caminho_Base_Dados na seção [NUVE] (a pasta das Bases de Dados).")},
        {"an empty database folder", config(QStringLiteral("  ")).toUtf8(),
         QStringLiteral(
             "Pasta das Bases de Dados não informada no arquivo de configuração do sistema !!! O Sistema será "
             "finalizado.\r\rO arquivo de configuração ")
             + ini
             + QStringLiteral(" não tem a chave Caminho_Base_Dados na seção [NUVE] (a pasta das Bases de Dados).")},
        {"a year without its database",
         config(raiz).replace(QStringLiteral("Ano=2025"), QStringLiteral("Ano=2031")).toUtf8(),
         kSemBancoAno + QStringLiteral("Banco de dados: ") + raiz + QStringLiteral("ARQ2031/NUVE2031.FDB")
             + kNaoEncontrado + corrija(QStringLiteral("Caminho_Base_Dados"), raiz)
             + QStringLiteral(" ou a chave Ano (hoje \"2031\").")},
        {"a missing folder", config(dir.path() + QStringLiteral("/nada/")).toUtf8(),
         kSemBancoAno + QStringLiteral("Banco de dados: ") + dir.path() + QStringLiteral("/nada/ARQ2025/NUVE2025.FDB")
             + kNaoEncontrado + corrija(QStringLiteral("Caminho_Base_Dados"), dir.path() + QStringLiteral("/nada/"))
             + QStringLiteral(" ou a chave Ano (hoje \"2025\").")},
        {"an empty database file", config(copia(QStringLiteral("vazio"), {})).toUtf8(),
         kBancoInvalido + QStringLiteral("Banco de dados: ") + dir.path()
             + QStringLiteral("/vazio/NUVE_8/ARQ2025/NUVE2025.FDB") + kInvalido},
        {"a corrupt database file", config(copia(QStringLiteral("lixo"), QByteArray(20000, 'x'))).toUtf8(),
         kBancoInvalido + QStringLiteral("Banco de dados: ") + dir.path()
             + QStringLiteral("/lixo/NUVE_8/ARQ2025/NUVE2025.FDB") + kInvalido},
        {"a database cut short", config(copia(QStringLiteral("cortado"), banco.left(banco.size() / 3))).toUtf8(),
         kBancoInvalido + QStringLiteral("Banco de dados: ") + dir.path()
             + QStringLiteral("/cortado/NUVE_8/ARQ2025/NUVE2025.FDB") + kInvalido},
        {"a read-only database", config(somenteLeitura).toUtf8(),
         kBancoSomenteLeitura + QStringLiteral("Banco de dados: ") + somenteLeitura
             + QStringLiteral("ARQ2025/NUVE2025.FDB\rMotivo: sem permissão para gravar no arquivo do banco de dados.")},
        {"an unreadable database", config(ilegivel).toUtf8(),
         kBancoIlegivel + QStringLiteral("Banco de dados: ") + ilegivel
             + QStringLiteral("ARQ2025/NUVE2025.FDB\rMotivo: sem permissão para ler o arquivo do banco de dados.")},
        {"a server that is down", config(raiz, QStringLiteral("Servidor=127.0.0.1/1\r\n")).toUtf8(),
         kServidorParado + QStringLiteral("Banco de dados: 127.0.0.1/1:") + raiz
             + QStringLiteral("ARQ2025/NUVE2025.FDB\rMotivo: o servidor de banco de dados não responde (desligado, "
                              "inacessível ou nome errado).")},
        {"no chart database", config(semPlano).toUtf8(),
         kSemBancoPlano + QStringLiteral("Banco de dados: ") + semPlano + QStringLiteral("DUREDE/ORB_PCASP.FDB")
             + kNaoEncontrado + corrija(QStringLiteral("Caminho_Base_Dados"), semPlano) + u'.'},
    };
    // A valid client for every row, so that a message about the client cannot take the place of
    // the one expected.
    qputenv("ORBQZ_DB", "1");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The name must be free before writing: the previous case may have left a link to the
        // kernel setting or a file without permissions, and opening it would write through the
        // link or fail.
        QFile::remove(ini);
        QFile::remove(programa + QStringLiteral("NUVE.INI"));
        if (c.ini) {
            QFile f(programa + QStringLiteral("NUVE.INI"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.ini);
        }
        // The test for a value comes first because an empty optional may not be dereferenced. By
        // now the file with the marker is closed, and tornaIlegivel puts the unreadable one in its
        // place.
        if (c.ini && *c.ini == "ilegivel")
            tornaIlegivel(ini);
        // Drops the request and the messages of the previous row; otherwise the checks below could
        // be met by what that row left behind.
        CancelaTermino();
        scripted.clear();
        EXPECT_FALSE(inicia());
        EXPECT_TRUE(TerminoSolicitado());
        // An ASSERT because last() needs a message to look at. Exactly one also means that a
        // failure is not reported a second time on the way out.
        ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
        EXPECT_EQ(scripted.last().text, c.esperado);
        EXPECT_EQ(scripted.last().caption, QStringLiteral("Erro na Base de Dados"));
        EXPECT_EQ(modulos->FrmPrincipalQZ, nullptr);
        // Lets go of this row's modules before the next inicia, which would otherwise construct
        // the new ones while these still exist.
        modulos.reset();
    }
}

// A settings file saved as UTF-16 with its byte-order mark is read as any other.
TEST_F(InstalacaoLocal, StartsWithSettingsSavedAsUtf16)
{
    QFile f(programa + QStringLiteral("NUVE.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The same text the fixture writes, in another encoding. The two bytes FF FE are all that
    // separates it from the UTF-16 row of the failure table, which must be refused.
    f.write(QByteArray("\xFF\xFE")
            + semMarcaUtf16(
                QStringLiteral("[NUVE]\r\nAno=2025\r\nCaminho_Base_Dados=%1\r\nSO_Servidor=LINUX\r\n").arg(raiz)));
    // Flushes the buffered bytes to disk; without it inicia could read an incomplete file while
    // `f` is still in scope.
    f.close();
    qputenv("ORBQZ_DB", "1");
    ASSERT_TRUE(inicia()) << scripted.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dm->Conexao.params().database.endsWith(QStringLiteral("/ARQ2025/NUVE2025.FDB")));
}

// A server that refuses the login says so (the embedded engine takes any).
TEST_F(InstalacaoLocal, ARefusedLoginSaysSo)
{
    // Needs a real server, because the embedded engine accepts any password. Without one in the
    // environment the test is skipped, not failed.
    const orb::test::TestServer servidor = orb::test::TestServer::fromEnvironment();
    if (!servidor.available())
        GTEST_SKIP() << "no Firebird server for this run";
    QFile f(programa + QStringLiteral("NUVE.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Host and port are right and only DB_SENHA is wrong, so the refusal can come from nothing but
    // the login. DB_SENHA belongs to section [ORBQZ], not to [NUVE].
    f.write(QStringLiteral("[NUVE]\r\nAno=2025\r\nServidor=%1/%2\r\nCaminho_Base_Dados=%3\r\nSO_Servidor=LINUX\r\n"
                           "[ORBQZ]\r\nDB_SENHA=errada\r\n")
                .arg(servidor.host, servidor.port, raiz)
                .toUtf8());
    f.close();
    EXPECT_FALSE(inicia());
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    // Only the beginning and the end are compared; the middle depends on the server of the run.
    EXPECT_TRUE(scripted.last().text.startsWith(kLoginRecusado)) << scripted.last().text.toStdString();
    EXPECT_TRUE(scripted.last().text.endsWith(
        QStringLiteral("\rMotivo: o servidor recusou o usuário ou a senha do banco de dados.")))
        << scripted.last().text.toStdString();
}

// The settings name the year 1999, whose folder holds a database of 2025:
// nothing of it runs under the wrong year.
TEST_F(InstalacaoLocal, ASettingsYearThatIsNotTheDatabasesEndsTheProgram)
{
    // The file sits exactly where Ano=1999 leads, so it is found and opens normally. The
    // difference shows only when 1999 is compared with the MEXER of client 1's row, which is 2025.
    const QString errado = raiz + QStringLiteral("ARQ1999/NUVE1999.FDB");
    QDir().mkpath(raiz + QStringLiteral("ARQ1999"));
    ASSERT_TRUE(QFile::copy(raiz + QStringLiteral("ARQ2025/NUVE2025.FDB"), errado));
    const QString ini = programa + QStringLiteral("NUVE.INI");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[NUVE]\r\nAno=1999\r\nCaminho_Base_Dados=%1\r\nSO_Servidor=LINUX\r\n").arg(raiz).toUtf8());
    f.close();
    qputenv("ORBQZ_DB", "1");
    EXPECT_FALSE(inicia());
    EXPECT_TRUE(TerminoSolicitado());
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    EXPECT_EQ(
        scripted.last().text,
        QStringLiteral("O ano do arquivo de configuração (1999) é diferente do exercício da Base de Dados (2025) !!! "
                       "O Sistema será finalizado.\r\rArquivo de configuração: ")
            + ini + QStringLiteral(" (chave Ano da seção [NUVE]: 1999)\rBanco de dados: ") + errado
            + QStringLiteral(" (exercício do cliente na tabela CADCLI: 2025)"));
    EXPECT_EQ(scripted.last().caption, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(modulos->FrmPrincipalQZ, nullptr);
}

// Started without ORBQZ_DB on a database of one client, the year compared is
// that client's row's, found by its number, or the one row where it has none.
TEST_F(InstalacaoLocal, AOneClientStartWithoutItsNumberComparesThatClientsYear)
{
    // The rows build on one another, since the database is made once per test: the first sets
    // MEXER to 2023, the second sets it to 2022 and clears DB. The second has to stay last,
    // because after it no row matches WHERE DB = 2.
    const struct {
        const char *linha;
        const char *exercicio;
    } casos[] = {{"UPDATE CADCLI SET MEXER = '2023' WHERE DB = 2", "2023"},
                 {"UPDATE CADCLI SET MEXER = '2022', DB = NULL WHERE DB = 2", "2022"}};
    const QString ini = programa + QStringLiteral("NUVE.INI");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[NUVE]\r\nAno=1999\r\nCaminho_Base_Dados=%1\r\nSO_Servidor=LINUX\r\n").arg(raiz).toUtf8());
    f.close();
    const QString errado = raiz + QStringLiteral("ARQ1999/NUVE1999.FDB");
    QDir().mkpath(raiz + QStringLiteral("ARQ1999"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.linha);
        // The change is made to the 2025 database, which is then copied over the 1999 one the
        // start will open. On the second round the DELETE finds nothing left to remove.
        naBaseDoAno({QStringLiteral("DELETE FROM CADCLI WHERE DB = 1"), QString::fromLatin1(c.linha)});
        // QFile::copy refuses to overwrite, so the copy of the previous round has to go first.
        QFile::remove(errado);
        ASSERT_TRUE(QFile::copy(raiz + QStringLiteral("ARQ2025/NUVE2025.FDB"), errado));
        scripted.clear();
        CancelaTermino();
        EXPECT_FALSE(inicia());
        EXPECT_TRUE(TerminoSolicitado());
        ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
        // The year in brackets shows which row was read: 2023 when the single client has its
        // number, 2022 when its DB is null and the row is found without it.
        EXPECT_TRUE(scripted.last().text.startsWith(
            QStringLiteral(
                "O ano do arquivo de configuração (1999) é diferente do exercício da Base de Dados (%1) !!! ")
                .arg(QLatin1String(c.exercicio))))
            << scripted.last().text.toStdString();
        // Releases the modules before the next round removes and replaces the database they were
        // started on.
        modulos.reset();
    }
}

// A server without the databases' character set opens the year's database
// and then refuses its first text: the start-up says so in Portuguese, once,
// and ends (the engine's words only as the reason's source).
TEST_F(InstalacaoLocal, AServerWithoutTheDatabasesCharacterSetEndsTheProgramSayingSo)
{
    // Declared before the hook is set, so its destructor clears the hook however the test ends,
    // including the early return of a failed ASSERT. The hook is static: left in place it would
    // act on the starts of later tests too.
    struct Restaura {
        ~Restaura() { Tdm::AoAbrirExercicio = {}; }
    } restaura;
    // Imitates the engine's refusal, English text and error code, at the point where the year's
    // database is opened. None of the English sentence may appear in the message expected below.
    Tdm::AoAbrirExercicio = [](Connection &) {
        throw orb::db::FbError(QStringLiteral("CHARACTER SET WIN1252 is not installed"), {335544854});
    };
    qputenv("ORBQZ_DB", "1");
    EXPECT_FALSE(inicia());
    EXPECT_TRUE(TerminoSolicitado());
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    EXPECT_EQ(
        scripted.last().text,
        QStringLiteral("O servidor de banco de dados não tem o conjunto de caracteres WIN1252, usado pelas Bases de "
                       "Dados do sistema !!! O Sistema será finalizado.\r\rBanco de dados: ")
            + raiz
            + QStringLiteral("ARQ2025/NUVE2025.FDB\rMotivo: o servidor de banco de dados não tem instalado o conjunto "
                             "de caracteres WIN1252."));
    EXPECT_EQ(scripted.last().caption, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(modulos->FrmPrincipalQZ, nullptr);
}

// Three groups with three wordings: text that is not an integer, an integer with no row in CADCLI,
// and no client at all. Zero belongs to the second group, as it is looked up and not found, while
// -1 belongs to the third together with an unset and an empty variable.
TEST_F(InstalacaoLocal, AClientHandedOverMustBeANumberThatNamesAClient)
{
    const struct {
        const char *valor;
        QString esperado;
    } casos[] = {
        {"abc",
         QStringLiteral(
             "O cliente informado na variável ORBQZ_DB (\"abc\") não é um número inteiro. O Sistema será finalizado.")},
        {"1.5",
         QStringLiteral(
             "O cliente informado na variável ORBQZ_DB (\"1.5\") não é um número inteiro. O Sistema será finalizado.")},
        {"999", QStringLiteral("O cliente 999 informado na variável ORBQZ_DB não existe na Base de Dados (tabela "
                               "CADCLI). O Sistema será finalizado.")},
        {"0", QStringLiteral("O cliente 0 informado na variável ORBQZ_DB não existe na Base de Dados (tabela CADCLI). "
                             "O Sistema será finalizado.")},
        // None handed over, on a database of two clients: which one is not known.
        {nullptr,
         QStringLiteral("A variável ORBQZ_DB não informa o cliente (ela não está definida), e a Base de Dados tem 2 "
                        "clientes (tabela CADCLI). Informe nela o número do cliente (coluna DB). O Sistema será "
                        "finalizado.")},
        {"",
         QStringLiteral("A variável ORBQZ_DB não informa o cliente (ela está vazia), e a Base de Dados tem 2 clientes "
                        "(tabela CADCLI). Informe nela o número do cliente (coluna DB). O Sistema será finalizado.")},
        {"-1",
         QStringLiteral("A variável ORBQZ_DB não informa o cliente (ela vale -1), e a Base de Dados tem 2 clientes "
                        "(tabela CADCLI). Informe nela o número do cliente (coluna DB). O Sistema será finalizado.")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "(not set)");
        // Unset and empty have to stay apart, because the message tells "não está definida" from
        // "está vazia". A null `valor` therefore removes the variable, while "" sets it with no
        // text.
        if (c.valor)
            qputenv("ORBQZ_DB", c.valor);
        else
            qunsetenv("ORBQZ_DB");
        CancelaTermino();
        scripted.clear();
        EXPECT_FALSE(inicia());
        EXPECT_TRUE(TerminoSolicitado());
        ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
        EXPECT_EQ(scripted.last().text, c.esperado);
        EXPECT_EQ(scripted.last().caption, QStringLiteral("Erro na Base de Dados"));
        EXPECT_EQ(modulos->FrmPrincipalQZ, nullptr);
        // Each row starts from nothing: the modules of the failed start go before inicia builds
        // the next set.
        modulos.reset();
    }
}

TEST_F(InstalacaoLocal, MissingPreviousYearIsAnInformationEachTime)
{
    // Removed before the start, which must still succeed: the previous year's database is opened
    // only on demand.
    ASSERT_TRUE(QFile::remove(raiz + QStringLiteral("ARQ2024/NUVE2024.FDB")));
    qputenv("ORBQZ_DB", "1");
    ASSERT_TRUE(inicia());
    for (int vez = 1; vez <= 2; ++vez) {
        // The user is told by the message and the caller by EAbort. The connection stays closed,
        // so the second round tries again and warns again; the count of messages therefore equals
        // `vez`.
        EXPECT_THROW(dm->ConexaoAnt.connect(), orb::ds::EAbort);
        EXPECT_EQ(int(scripted.messages().size()), vez);
        EXPECT_EQ(scripted.last().text, QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior ! Alguns "
                                                       "relatórios ficarão incompletos sem essas informações!"));
        EXPECT_FALSE(dm->ConexaoAnt.isConnected());
    }
    // Unlike a failure on the year's own database, this one leaves the program running.
    EXPECT_FALSE(TerminoSolicitado());
}

// The fixture as it stands: two clients and ORBQZ_DB unset. The complete list of texts is
// compared, so a second message of any kind would fail the test.
TEST_F(InstalacaoLocal, SeveralClientsWithoutOneHandedOverStopsClearly)
{
    // Which client's books to read is not known: the start-up says that
    // ORBQZ_DB must name it, before anything else is opened or built.
    EXPECT_FALSE(inicia());
    EXPECT_TRUE(TerminoSolicitado());
    EXPECT_EQ(scripted.texts(),
              QStringList{
                  QStringLiteral("A variável ORBQZ_DB não informa o cliente (ela não está definida), e a Base de Dados "
                                 "tem 2 clientes (tabela CADCLI). Informe nela o número do cliente (coluna DB). O "
                                 "Sistema será finalizado.")});
}

TEST_F(InstalacaoLocal, PlanoNovoAsksTheRulesObjectOfTheRun)
{
    // Client 1's row has EST 'QZ' and MEXER '2025'. PlanoNovoPCASP takes no arguments, so it can
    // be asked only after inicia has set up the run.
    qputenv("ORBQZ_DB", "1");
    ASSERT_TRUE(inicia());
    EXPECT_TRUE(PlanoNovoPCASP()); // QZ 2025
}

// The year's connection lost under the running program, on a real server:
// the attachment is ended by the server's administrator. When the server
// can be reached again the reconnect brings every later statement back;
// when it cannot, its message is the last one and the program ends.
TEST_F(InstalacaoLocal, ALostConnectionRecoversOrEndsTheProgram)
{
    const orb::test::TestServer servidor = orb::test::TestServer::fromEnvironment();
    if (!servidor.available())
        GTEST_SKIP() << "no Firebird server for this run";
    // Rewrites NUVE.INI with another server while keeping everything else. It is called twice:
    // before the start with the real server, and later, under the running program, with an address
    // where nothing answers.
    auto config = [&](const QString &srv) {
        QFile f(programa + QStringLiteral("NUVE.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[NUVE]\r\nAno=2025\r\nServidor=%1\r\nCaminho_Base_Dados=%2\r\nSO_Servidor=LINUX\r\n"
                               "[ORBQZ]\r\nDB_SENHA=%3\r\n")
                    .arg(srv, raiz, servidor.password)
                    .toUtf8());
    };
    const QString srv = servidor.host + u'/' + servidor.port;
    config(srv);
    qputenv("ORBQZ_DB", "1");
    ASSERT_TRUE(inicia()) << scripted.texts().join(u'\n').toStdString();
    // The "host/port:" prefix proves that the connection goes through the server. The rest of the
    // test needs that, since the attachment is ended from a second one.
    ASSERT_TRUE(dm->Conexao.params().database.startsWith(srv + u':'));

    // Asks the program's connection for its own number, then deletes that row of MON$ATTACHMENTS
    // from a second attachment, which makes Firebird end the first. The program is not told: it
    // finds out at its next statement.
    auto encerraConexao = [&] {
        const qint64 id = dm->Conexao.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toInt64();
        orb::db::ConnectParams p = dm->Conexao.params();
        Connection admin(p);
        admin.connect();
        admin.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(id));
        admin.disconnect();
    };
    const QString consulta = QStringLiteral("SELECT COUNT(*) FROM CADCLI WHERE DB = 1");
    const QString falha = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!\r\rDetalhe: ");

    // The server is there: one reconnect, one message, then direct
    // statements and datasets work. No connection parameter is shown.
    encerraConexao();
    // Only messages from the lost connection onwards are to be counted.
    scripted.clear();
    // False although the connection comes back: the statement that met the loss is reported as
    // failed, and the user is asked to try again. The same query succeeds a few lines below.
    EXPECT_FALSE(ExecutaProtegido([&] { dm->Conexao.scalar(consulta); }));
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    EXPECT_TRUE(scripted.texts()[0].startsWith(falha)) << scripted.texts()[0].toStdString();
    // What follows the fixed prefix must not be empty, so the reason is shown; the next two checks
    // make sure that neither the password nor its parameter name comes with it.
    EXPECT_FALSE(scripted.texts()[0].mid(falha.size()).isEmpty()); // the engine's message as the detail
    EXPECT_FALSE(scripted.texts()[0].contains(QStringLiteral("Password")));
    EXPECT_FALSE(scripted.texts()[0].contains(servidor.password));
    EXPECT_EQ(dm->Conexao.scalar(consulta).toInt(), 1);
    // Closing and opening again forces a new query through the recovered connection, so rows
    // fetched before the loss cannot satisfy the check.
    dm->cdsCli.cds.close();
    dm->cdsCli.cds.open(); // the client's own row
    EXPECT_EQ(dm->cdsCli.cds.recordCount(), 1);
    EXPECT_EQ(dm->cdsCli.cds.fieldByName(QStringLiteral("CLNT1")).asString(), "PREFEITURA MUNICIPAL DE TESTE");
    EXPECT_FALSE(TerminoSolicitado());

    // The server cannot be reached any more: the reconnect's message is the
    // last one and the message loop ends.
    config(QStringLiteral("127.0.0.1/1"));
    // The settings already name the unreachable server, but encerraConexao uses the parameters of
    // the connection still in place, so it reaches the real one. Only the reconnect that follows
    // meets the new address.
    encerraConexao();
    scripted.clear();
    // The statement has to run inside the message loop: a request to quit made before exec() has
    // no loop to end. The captured locals stay alive because exec() returns within this scope.
    QTimer::singleShot(0, [&] { ExecutaProtegido([&] { dm->Conexao.scalar(consulta); }); });
    // A limit for a loop that does not end by itself: after 30 seconds it exits with 2, and the
    // comparison with 1 below fails instead of hanging the run.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(2); });
    EXPECT_EQ(QApplication::exec(), 1);
    EXPECT_TRUE(TerminoSolicitado());
    // One message: what happened, that the program ends, the reason; no
    // "try again" when it does not go on.
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    const QString fim = scripted.texts()[0];
    // The lost connection's heading is followed by the same first line a start-up failure on a
    // stopped server shows, so both cases share kServidorParado.
    EXPECT_TRUE(fim.startsWith(QStringLiteral("FALHA DE CONEXÃO.\r") + kServidorParado)) << fim.toStdString();
    EXPECT_TRUE(fim.contains(QStringLiteral("Motivo: o servidor de banco de dados não responde (desligado, inacessível "
                                            "ou nome errado).")))
        << fim.toStdString();
    EXPECT_FALSE(fim.contains(QStringLiteral("TENTE NOVAMENTE")));
    EXPECT_FALSE(fim.contains(servidor.password));
}

// A reconnect that failed for a passing reason leaves the year's connection
// closed, and the next statement opens it again. When the database cannot
// be opened then, the message is the lost connection's, the program ends,
// and the connection's settings are not shown.
TEST_F(InstalacaoLocal, AConnectionOpenedAgainUnderTheRunningProgramShowsNoSettings)
{
    qputenv("ORBQZ_DB", "1");
    ASSERT_TRUE(inicia()) << scripted.texts().join(u'\n').toStdString();
    // Puts the connection in the state a failed reconnect leaves: closed, with the program still
    // running. It also lets go of the file before it is renamed.
    dm->Conexao.disconnect();
    ASSERT_TRUE(QDir(raiz + QStringLiteral("ARQ2025")).rename(QStringLiteral("NUVE2025.FDB"), QStringLiteral("X.FDB")));
    scripted.clear();
    // The same cause at start-up gives a text with the path and the key to mend. Here the wording
    // has to be that of a lost connection, including the warning about a record being saved.
    EXPECT_FALSE(ExecutaProtegido([&] { dm->Conexao.connect(); }));
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    const QString t = scripted.texts()[0];
    EXPECT_TRUE(t.startsWith(QStringLiteral("FALHA DE CONEXÃO.\r"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("\r\rMotivo: o arquivo não foi encontrado.\r\rSe um registro estava sendo "
                                          "gravado, ele não foi gravado")))
        << t.toStdString();
    // Neither the label nor the folder may appear, although start-up failures show both.
    EXPECT_FALSE(t.contains(QStringLiteral("Banco de dados:"))) << t.toStdString();
    EXPECT_FALSE(t.contains(raiz)) << t.toStdString();
    EXPECT_TRUE(TerminoSolicitado());
}

namespace {

// Whether the started program has a thread of that name, or a file open
// whose path ends with `arquivo`.
bool temThread(qint64 pid, const QString &nome)
{
    // Linux lists each thread as a folder under /proc/<pid>/task, with its name in `comm`. The
    // name ends in a newline, hence trimmed(), and the kernel keeps at most 15 characters, which
    // "orbqz-sinais" (12) fits. A process that has already ended has no such folder, and the
    // answer is false.
    const QDir tarefas(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &t : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tarefas.filePath(t + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == nome.toUtf8())
            return true;
    }
    return false;
}
bool temArquivoAberto(qint64 pid, const QString &arquivo)
{
    // Each entry of /proc/<pid>/fd is a link to what the process has open. Comparing only the end
    // of the target lets the caller give "ARQ2025/NUVE2025.FDB" without the temporary folder in
    // front.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().endsWith(arquivo))
            return true;
    return false;
}
// Polls every 50 ms until the condition holds or `ms` have passed. The condition is tried before
// the clock is looked at, so one that already holds returns true at once, even with a limit of
// zero.
template <class F> bool espera(F &&condicao, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

// kill and Ctrl+C end a started program through its normal shutdown: the
// message loop ends, main returns 0 and the year's database is let go. A
// signal that comes while the program is still starting waits for it.
TEST_F(InstalacaoLocal, TerminationSignalsEndTheProgramThroughItsShutdown)
{
    const QString binario = QCoreApplication::applicationDirPath() + QStringLiteral("/orbqz");
    ASSERT_TRUE(QFile::exists(binario));
    // The program reads NUVE.INI beside itself: a hard link keeps its folder (a symbolic one is resolved).
    const QString copia = programa + QStringLiteral("orbqz");
    // A hard link cannot cross file systems, and the temporary folder may be on another one. The
    // copy then serves as well, since QFile::copy keeps the permission to execute.
    if (::link(QFile::encodeName(binario).constData(), QFile::encodeName(copia).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(binario, copia));
    }
    // Relative on purpose: it is the ending looked for among the process's open files, and is
    // joined to `raiz` for the last check.
    const QString ano = QStringLiteral("ARQ2025/NUVE2025.FDB");

    const struct {
        int sinal;
        const char *nome;
        bool aposInicio; // sent once start-up is over, or while the year's database is being opened
    } casos[] = {
        {SIGTERM, "SIGTERM", true}, {SIGHUP, "SIGHUP", true}, {SIGINT, "SIGINT", false}, {SIGTERM, "SIGTERM", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + (c.aposInicio ? " after start-up" : " during start-up"));
        QProcess p;
        // Starts from the test's own environment, so library and engine settings carry over, and
        // adds the client and a platform plugin that needs no display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORBQZ_DB"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(copia, {});
        ASSERT_TRUE(p.waitForStarted(10000));
        const qint64 pid = p.processId();
        // Two moments are recognised from outside the process: the thread named orbqz-sinais marks
        // the end of start-up, and the year's database among the open files marks the middle of
        // it. Waiting for such a sign, not for a fixed time, keeps the test independent of the
        // machine's speed.
        const bool pronto = c.aposInicio ? espera([&] { return temThread(pid, QStringLiteral("orbqz-sinais")); }, 60000)
                                         : espera([&] { return temArquivoAberto(pid, ano); }, 60000);
        // The process is ended before its output is read, so the failure can show all it wrote.
        if (!pronto) {
            p.kill();
            p.waitForFinished();
            FAIL() << "the program did not start: " << p.readAll().toStdString();
        }
        // The system call is used because QProcess itself can send only SIGTERM and SIGKILL, while
        // the table also has SIGHUP and SIGINT.
        ASSERT_EQ(::kill(pid, c.sinal), 0);
        const bool terminou = p.waitForFinished(30000);
        // The result is already stored in `terminou`, so ending a stuck process by force here does
        // not turn the failure into a success.
        if (!terminou) {
            p.kill();
            p.waitForFinished();
        }
        ASSERT_TRUE(terminou) << "still running after the signal";
        // A process killed by the signal's default action is reported as CrashExit. A normal exit
        // with code 0 shows that main returned after its shutdown.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAll().toStdString();
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
    // Nothing holds the year's database: it opens and reads.
    orb::db::ConnectParams params;
    // Opened after all four runs: both clients must still be there, so none of the endings left
    // the database locked or damaged.
    params.database = raiz + ano;
    Connection c(params);
    c.connect();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CADCLI")).toInt(), 2);
}

TEST_F(InstalacaoLocal, EveryCommandAndEveryAnnexEntryReachesWhatTheProgramRegisters)
{
    qputenv("ORBQZ_DB", "1");
    ASSERT_TRUE(inicia()) << scripted.texts().join(u'\n').toStdString();
    const TFrmPrincipalQZ &w = *modulos->FrmPrincipalQZ;

    // The commands the table gives no action, and only those, are disabled.
    const QStringList semAcao = {
        QStringLiteral("Arquivo de Help"),
        QStringLiteral("Incorporador de Dados - XML"),
        QString::fromUtf8("Cadastro de Estatísticas do Município por Referência (MES/ANO)"),
        QString::fromUtf8("Relacionamento Receita Orçamentária"),
        QString::fromUtf8("Relacionamento das Receitas de Dedução"),
        QString::fromUtf8("Veículos - Relacionar Unidade Orçamentária"),
        QString::fromUtf8("Acertar Envio do Elenco Contábil"),
        QString::fromUtf8("Parâmetros de Transferência (VIDUDE)"),
        QString::fromUtf8("Configurar Elenco Contabil para as Dazaru Caixa"),
    };
    QStringList desabilitados;
    int formularios = 0;
    for (const ComandoPrincipal *c : ComandosPrincipal().todos()) {
        // Entries with no name and those that merely open a submenu have nothing to check and are
        // left out of both the count and the list of disabled commands.
        if (c->nome.isEmpty() || c->acao == AcaoComando::Submenu)
            continue;
        SCOPED_TRACE(c->nome.toStdString());
        // These four actions open a form by its name, so the name must be registered; a command
        // with any other action is checked only for being available.
        const bool abreFormulario = c->acao == AcaoComando::Mdi || c->acao == AcaoComando::Modal
                                    || c->acao == AcaoComando::Simples || c->acao == AcaoComando::AguardeModal;
        if (abreFormulario) {
            ++formularios;
            EXPECT_TRUE(FormularioRegistrado(c->formulario)) << c->formulario.toStdString();
        }
        if (!w.Disponivel(c->nome))
            desabilitados << c->caption;
    }
    // Guards against a loop that checks nothing: with an empty or unread table every check inside
    // it would pass.
    EXPECT_GT(formularios, 25);
    // Both lists are sorted so that the order of the table does not matter. Equality works both
    // ways: a command disabled by mistake fails the test, and so does one of the nine that becomes
    // available.
    desabilitados.sort();
    QStringList esperados = semAcao;
    esperados.sort();
    EXPECT_EQ(desabilitados, esperados);

    // Both annex selections of every year: each entry opens a registered
    // form or annex module, or says which module prints it.
    int entradas = 0;
    // Two lists for each of seven years, 2020 to 2026, make fourteen selections, each built anew
    // and shown before its entries are read.
    for (const auto lista : {TSelecaoAnexos::Lista::Resolucao, TSelecaoAnexos::Lista::Portaria})
        for (int ano = 2020; ano <= 2026; ++ano) {
            TSelecaoAnexos s(lista, ano);
            s.Mostra();
            for (const EntradaAnexo &e : s.entradas) {
                SCOPED_TRACE((QString::number(ano) + u' ' + e.anexo + u' ' + e.descricao).toStdString());
                ++entradas;
                // The kind decides what `classe` must be: empty for a message, a registered form
                // for "formulario", and a registered annex module for any other kind. A kind that
                // is new or misspelt is thus treated as an annex and fails unless its class is
                // registered as one.
                const QString tipo = e.acao.value(QStringLiteral("tipo")).toString();
                const QString classe = e.acao.value(QStringLiteral("classe")).toString();
                if (tipo == u"mensagem")
                    EXPECT_TRUE(classe.isEmpty());
                else if (tipo == u"formulario")
                    EXPECT_TRUE(FormularioRegistrado(classe)) << classe.toStdString();
                else
                    EXPECT_TRUE(AnexoRegistrado(classe)) << classe.toStdString();
            }
        }
    // As with the forms above, a minimum count keeps the loops from passing on empty selections.
    EXPECT_GT(entradas, 100);
}
