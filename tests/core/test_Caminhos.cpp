/*
 * Checks how short codes such as D, B or TPB become folders and database paths, under settings and
 * variables that the tests control. The fixture makes a program folder in a temporary directory
 * and installs it through AmbienteEscopo; RetornaCaminho, RetornaDiretorioIni and NomeModulo then
 * take the folder, the file name and the variables from that shared state, not from arguments. So
 * a test chooses the program first, writes the settings into its folder next and asks for paths
 * last. Some calls also act: they create folders, copy the settings file or replace the exception
 * handler, and the tests check that too.
 */
#include "ImprimeQt.h"
#include "core/Caminhos.h"
#include "core/IniFile.h"
#include "core/uAppException.h"
#include "platform/base/Value.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Replaces the whole file, because WriteOnly truncates it. No Text flag is given, so the "\r\n" of
// the settings reaches the disk unchanged. ASSERT_TRUE leaves only this function: after a failed
// open the calling test goes on, already marked as failed.
void escreve(const QString &arquivo, const QString &texto)
{
    // QFile::open does not create missing parent folders.
    QDir().mkpath(QFileInfo(arquivo).path());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

// A program folder with its NUVE.INI and an environment of our own.
class Instalacao : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the folder tree goes away only after the environment
    // that points into it.
    QTemporaryDir tmp;
    QString programa;
    // Takes the place of the process environment, so the machine's own APPDATA or USERDOMAIN
    // cannot change a result.
    QHash<QString, QString> env;
    // Must stay below env: members are destroyed in reverse order, and the function handed to this
    // scope reads env.
    std::unique_ptr<AmbienteEscopo> escopo;

    // The closing slash matters, since ini() joins the folder and the file name without adding
    // one.
    void SetUp() override { usaPrograma(tmp.path() + QStringLiteral("/EXES/")); }

    // May be called again within a test to change the folder, the file name or the user folder.
    // Files already written and the contents of env stay as they are.
    void usaPrograma(const QString &pasta, const QString &arquivo = QStringLiteral("orbqz"),
                     const QString &pastaUsuario = QString())
    {
        programa = pasta;
        QDir().mkpath(programa);
        AmbientePrograma a;
        a.pastaPrograma = programa;
        a.arquivoPrograma = arquivo;
        a.pastaUsuario = pastaUsuario;
        // Looks in env at the time of the call, so a test can set a variable after SetUp. A name
        // that is not there gives an empty string.
        a.variavel = [this](const QString &n) { return env.value(n); };
        // Ends the old scope before the new one begins. With the assignment alone the new scope
        // would be built first, and the old one's destructor would run with the new environment
        // already in place.
        escopo.reset();
        escopo = std::make_unique<AmbienteEscopo>(a);
    }
    // Each call writes the file anew, so keys from an earlier call with the same name are gone.
    // The caller ends its own lines with "\r\n".
    void ini(const QString &linhas, const QString &nome = QStringLiteral("NUVE.INI"))
    {
        escreve(programa + nome, QStringLiteral("[NUVE]\r\n") + linhas);
    }
    // The argument starts with a slash, because tmp.path() does not end with one.
    QString t(const char *s) const { return tmp.path() + QString::fromUtf8(s); }
};

struct Caso {
    const char *codigo;
    const char *esperado; // "$" stands for the temporary folder
};

// With Servidor filled in, the D codes give folders on the share, from Diretorio_Servidor, and the
// B codes give the server's own path behind "srv:". The BK codes give that path without the
// server's name. The years count from Ano: DA is 2024 and DA3 is 2022. A digit does not mean the
// same everywhere: BP2 goes forward to 2027, while DS2 and BS2 are expected to give 2023.
TEST_F(Instalacao, ServerInstallationGivesEveryCode)
{
    ini(QStringLiteral("Ano=2025\r\nServidor=srv\r\nServidorFOTOS=srvfotos\r\nSO_Servidor=LINUX\r\n"
                       "Caminho_Base_Dados=/opt/base/nuve_8/\r\nCaminho_Base_Fotos=/opt/fotos/\r\n"
                       "Diretorio_Servidor=%1/share/nuve_8/\r\n")
            .arg(tmp.path()));
    // The rows also fix the matching rules: da3 equals DA3, and B3AX gives the same as B3A, but B2
    // and XYZ give an empty string. TD, TB and EXE carry NUVE_8 in capitals because the root is
    // rewritten that way, so on a case-sensitive disk they lie outside nuve_8.
    const Caso casos[] = {
        {"D", "$/share/nuve_8/ARQ2025/"},
        {"DF", "$/share/nuve_8/FOTOS/"},
        {"B", "srv:/opt/base/nuve_8/ARQ2025/"},
        {"BF", "srvfotos:/opt/fotos/FOTOS/NUVEFOTOS.FDB"},
        {"DA", "$/share/nuve_8/ARQ2024/"},
        {"DA3", "$/share/nuve_8/ARQ2022/"},
        {"da3", "$/share/nuve_8/ARQ2022/"},
        {"DS", "$/share/nuve_8/ARQ2026/"},
        {"DS2", "$/share/nuve_8/ARQ2023/"},
        {"BA", "srv:/opt/base/nuve_8/ARQ2024/"},
        {"BA2", "srv:/opt/base/nuve_8/ARQ2023/"},
        {"BP", "srv:/opt/base/nuve_8/ARQ2026/"},
        {"BP2", "srv:/opt/base/nuve_8/ARQ2027/"},
        {"BS", "srv:/opt/base/nuve_8/ARQ2026/"},
        {"BS2", "srv:/opt/base/nuve_8/ARQ2023/"},
        {"B2A", "srv:/opt/base/nuve_8/ARQ2023/"},
        {"B3A", "srv:/opt/base/nuve_8/ARQ2022/"},
        {"B4A", "srv:/opt/base/nuve_8/ARQ2021/"},
        {"B5A", "srv:/opt/base/nuve_8/ARQ2020/"},
        {"B3AX", "srv:/opt/base/nuve_8/ARQ2022/"},
        {"TD", "$/share/NUVE_8/DUREDE/"},
        {"td", "$/share/NUVE_8/DUREDE/"},
        {"TB", "srv:/opt/base/NUVE_8/DUREDE/"},
        {"BK", "/opt/base/nuve_8/ARQ2025/"},
        {"BKF", "/opt/fotos/FOTOS/NUVEFOTOS.FDB"},
        {"BKA", "/opt/base/nuve_8/ARQ2024/"},
        {"BKT", "/opt/base/nuve_8/ARQ2025/TEMP/"},
        {"BKAD", "$/share/nuve_8/ARQ2025/BCK/"},
        {"BKAB", "/opt/base/nuve_8/ARQ2025/BCK/"},
        {"AP", "$/share/nuve_8/"},
        {"TPD", "$/share/nuve_8/ARQ2025/TEMP/"},
        {"TPB", "/opt/base/nuve_8/ARQ2025/TEMP/"},
        {"DE", "$/share/nuve_8/ARQ2025/EXPORTA/"},
        {"DI", "$/share/nuve_8/ARQ2025/IMPORTA/"},
        {"RTM", "$/share/nuve_8/RTM/"},
        {"EXE", "$/share/NUVE_8/"},
        {"XYZ", ""},
        {"B2", ""},
    };
    // EXPECT_EQ goes on after a mismatch, so one run shows every wrong row, each with its code.
    // The calls also create the folders checked below.
    for (const auto &c : casos)
        EXPECT_EQ(RetornaCaminho(QString::fromLatin1(c.codigo)),
                  QString::fromUtf8(c.esperado).replace(u'$', tmp.path()))
            << c.codigo;
    // Folders the table makes when missing, on the share for the database-side codes too.
    for (const char *pasta : {"/share/NUVE_8/DUREDE", "/share/nuve_8/ARQ2025/BCK", "/share/nuve_8/ARQ2025/TEMP",
                              "/share/nuve_8/ARQ2025/EXPORTA", "/share/nuve_8/ARQ2025/IMPORTA", "/share/nuve_8/RTM"})
        EXPECT_TRUE(QDir(t(pasta)).exists()) << pasta;
}

// Without Servidor, the database and working codes share one root, Caminho_Base_Dados, and no
// server name is put in front: B, D and BK are the same folder. DS, B5A and BKF, which a server
// installation answers, fall back here, and so does XYZ, which is empty there.
TEST_F(Instalacao, LocalInstallationGivesEveryCode)
{
    ini(QStringLiteral("Ano=2025\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%1/dados/nuve_8/\r\n").arg(tmp.path()));
    const Caso casos[] = {
        {"B", "$/dados/nuve_8/ARQ2025/"},
        {"D", "$/dados/nuve_8/ARQ2025/"},
        {"BK", "$/dados/nuve_8/ARQ2025/"},
        {"BA", "$/dados/nuve_8/ARQ2024/"},
        {"DA", "$/dados/nuve_8/ARQ2024/"},
        {"DA2", "$/dados/nuve_8/ARQ2023/"},
        {"BA4", "$/dados/nuve_8/ARQ2021/"},
        {"B2A", "$/dados/nuve_8/ARQ2023/"},
        {"B3A", "$/dados/nuve_8/ARQ2022/"},
        {"B4A", "$/dados/nuve_8/ARQ2021/"},
        {"AP", "$/dados/nuve_8/"},
        {"BKAD", "$/dados/nuve_8/ARQ2025/BCK/"},
        {"BKAB", "$/dados/nuve_8/ARQ2025/BCK/"},
        {"TPB", "$/dados/nuve_8/ARQ2025/TEMP/"},
        {"TPD", "$/dados/nuve_8/ARQ2025/TEMP/"},
        {"DE", "$/dados/nuve_8/ARQ2025/EXPORTA/"},
        {"DI", "$/dados/nuve_8/ARQ2025/IMPORTA/"},
        {"RTM", "$/dados/nuve_8/RTM/"},
        {"EXE", "$/dados/NUVE_8/"},
        // Codes a local installation does not know give the standard-tables folder.
        {"TD", "$/dados/NUVE_8/DUREDE/"},
        {"TB", "$/dados/NUVE_8/DUREDE/"},
        {"B5A", "$/dados/NUVE_8/DUREDE/"},
        {"DS", "$/dados/NUVE_8/DUREDE/"},
        {"BKF", "$/dados/NUVE_8/DUREDE/"},
        {"XYZ", "$/dados/NUVE_8/DUREDE/"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(RetornaCaminho(QString::fromLatin1(c.codigo)),
                  QString::fromUtf8(c.esperado).replace(u'$', tmp.path()))
            << c.codigo;
    for (const char *pasta : {"/dados/nuve_8/ARQ2025/BCK", "/dados/nuve_8/ARQ2025/TEMP",
                              "/dados/nuve_8/ARQ2025/EXPORTA", "/dados/nuve_8/ARQ2025/IMPORTA", "/dados/nuve_8/RTM"})
        EXPECT_TRUE(QDir(t(pasta)).exists()) << pasta;
    // TD, TB and the fallback codes have all been asked by now, so this shows that none of those
    // calls made the folder. In a server installation it is made.
    EXPECT_FALSE(QDir(t("/dados/NUVE_8/DUREDE")).exists()); // named, not made
}

TEST_F(Instalacao, DatabaseServerSeparatorOnlyForExactLinux)
{
    // The setting decides only the separator added after ARQ2025. The slashes inside
    // Caminho_Base_Dados are kept, so "linux" or a missing key gives a path that mixes both kinds.
    for (const auto &[so, esperado] :
         {std::pair{"SO_Servidor=LINUX\r\n", "srv:/opt/base/ARQ2025/"},
          std::pair{"SO_Servidor=linux\r\n", "srv:/opt/base/ARQ2025\\"}, std::pair{"", "srv:/opt/base/ARQ2025\\"}}) {
        ini(QStringLiteral("Ano=2025\r\nServidor=srv\r\nCaminho_Base_Dados=/opt/base/\r\n") + QLatin1String(so));
        EXPECT_EQ(RetornaCaminho(QStringLiteral("B")), QLatin1String(esperado)) << so;
    }
}

// What the README's short settings leave out: a local installation uses this
// machine's separator whatever SO_Servidor says, a folder without its
// closing separator gets one, and a server installation without the share's
// root works in the database folder when this machine sees it.
TEST_F(Instalacao, TheReadmesShortSettingsGiveEveryFolderTheyNeed)
{
    // The last case depends on this folder: with Servidor filled in and no Diretorio_Servidor, D
    // is answered from the database folder only if it exists here.
    QDir().mkpath(t("/dados"));
    struct Linha {
        const char *codigo, *esperado;
    };
    const struct {
        const char *nome, *ini;
        std::vector<Linha> linhas;
    } casos[] = {
        {"local",
         "Caminho_Base_Dados=$/dados/\r\n",
         {{"B", "$/dados/ARQ2025/"}, {"D", "$/dados/ARQ2025/"}, {"DA", "$/dados/ARQ2024/"}, {"TD", "$/dados/DUREDE/"}}},
        {"local, Windows server system named",
         "SO_Servidor=WINDOWS\r\nCaminho_Base_Dados=$/dados/\r\n",
         {{"B", "$/dados/ARQ2025/"}, {"TB", "$/dados/DUREDE/"}}},
        {"local, no closing separator", "Caminho_Base_Dados=$/dados\r\n", {{"D", "$/dados/ARQ2025/"}}},
        {"server on this machine",
         "Servidor=127.0.0.1/3050\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=$/dados/\r\n",
         {{"B", "127.0.0.1/3050:$/dados/ARQ2025/"},
          {"D", "$/dados/ARQ2025/"},
          {"AP", "$/dados/"},
          {"TB", "127.0.0.1/3050:$/dados/DUREDE/"},
          {"TD", "$/dados/DUREDE/"}}},
    };
    for (const auto &c : casos) {
        // The settings are rewritten under the same program environment, so each case also needs
        // the new contents to be read. The "$" is replaced here as well as in the expected paths,
        // so both name the same temporary folder.
        ini(QStringLiteral("Ano=2025\r\n") + QString::fromUtf8(c.ini).replace(u'$', tmp.path()));
        for (const Linha &l : c.linhas)
            EXPECT_EQ(RetornaCaminho(QString::fromLatin1(l.codigo)),
                      QString::fromUtf8(l.esperado).replace(u'$', tmp.path()))
                << c.nome << ": " << l.codigo;
    }
}

// A server installation whose share's root is not given and whose database
// folder this machine does not see: the working folders' error names the key
// and the settings file by its absolute path; the server-side paths still work.
TEST_F(Instalacao, AServersFolderThisMachineDoesNotSeeNamesTheMissingKey)
{
    ini(QStringLiteral("Ano=2025\r\nServidor=srv\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/nao/existe/\r\n"));
    // B and TB only build text for the server, so they need no folder that exists on this machine.
    EXPECT_EQ(RetornaCaminho(QStringLiteral("B")), QStringLiteral("srv:/nao/existe/ARQ2025/"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("TB")), QStringLiteral("srv:/nao/existe/DUREDE/"));
    for (const char *codigo : {"D", "TD", "DA"}) {
        // A plain EXPECT_THROW would not show the message. ADD_FAILURE catches a call that returns
        // normally and, unlike FAIL, lets the loop go on to the next code.
        try {
            RetornaCaminho(QString::fromLatin1(codigo));
            ADD_FAILURE() << "no error for " << codigo;
        } catch (const std::runtime_error &e) {
            // Only the beginning is compared, up to the part that names the key and the file; the
            // text that follows may change freely.
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).startsWith(QStringLiteral("A chave Diretorio_Servidor da seção [NUVE] de ")
                                                       + programa + QStringLiteral("NUVE.INI não está preenchida")))
                << e.what();
        }
    }
}

// Started through a symbolic link, the program's folder is the link's.
TEST(CaminhoChamado, TheFolderOfThePathTheProgramWasStartedBy)
{
    QTemporaryDir tmp;
    const QString alvo = tmp.path() + QStringLiteral("/build/bin/orbqz");
    // The target is written before the link is made, so that the link leads to a real file.
    // QFile::exists answers false for a link whose target is missing.
    escreve(alvo, QStringLiteral("#!/bin/sh\n"));
    QDir().mkpath(tmp.path() + QStringLiteral("/municipio"));
    const QString link = tmp.path() + QStringLiteral("/municipio/orbqz");
    ASSERT_TRUE(QFile::link(alvo, link));
    EXPECT_EQ(CaminhoChamado(link, alvo), link);
    // The ".." is resolved but the link is not followed: the result is /municipio/orbqz, not
    // /build/bin/orbqz.
    EXPECT_EQ(CaminhoChamado(tmp.path() + QStringLiteral("/municipio/../municipio/orbqz"), alvo), link);
    EXPECT_EQ(CaminhoChamado(alvo, alvo), alvo);
    // A name that cannot be found leaves the executable's own path.
    EXPECT_EQ(CaminhoChamado(QStringLiteral("nao-existe-orbqz"), alvo), alvo);
}

TEST_F(Instalacao, StandardTablesAndPhotosFromTheirOwnKeys)
{
    // The keys ending in DUREDE and FOTOS win over the general ones, and /nao/usado/ would show up
    // in a result if they did not. One arg() call fills both %1 places. The space after
    // NUVEFOTOS.fdb is there on purpose and must not reach the path.
    ini(QStringLiteral("Ano=2025\r\nServidor=srv\r\nServidorDUREDE=servidor-tabelas\r\nSO_Servidor=LINUX\r\n"
                       "Caminho_Base_Dados=/opt/base/\r\nCaminho_Base_Dados_DUREDE=/opt/tabelas/\r\n"
                       "ServidorFOTOS=f\r\nCaminho_Base_Fotos=/opt/fotos/NUVEFOTOS.fdb \r\n"
                       "Diretorio_Servidor=/nao/usado/\r\nDiretorio_Servidor_DUREDE=%1/tab/nuve_8/x/\r\n"
                       "Diretorio_Servidor_FOTOS=%1/fotos/\r\n")
            .arg(tmp.path()));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("TB")), QStringLiteral("servidor-tabelas:/opt/tabelas/DUREDE/"));
    // The folder is cut after nuve_8, which is put in capitals, and only then is DUREDE/ added:
    // /tab/nuve_8/x/ becomes /tab/NUVE_8/DUREDE/ and x is lost.
    EXPECT_EQ(RetornaCaminho(QStringLiteral("TD")), tmp.path() + QStringLiteral("/tab/NUVE_8/DUREDE/"));
    // A photo path that already names the database file is used as given. A folder such as
    // /opt/fotos/ gets FOTOS/NUVEFOTOS.FDB added instead, as in the server table above.
    EXPECT_EQ(RetornaCaminho(QStringLiteral("BF")), QStringLiteral("f:/opt/fotos/NUVEFOTOS.fdb"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("BKF")), QStringLiteral("/opt/fotos/NUVEFOTOS.fdb"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("DF")), tmp.path() + QStringLiteral("/fotos/FOTOS/"));
}

TEST_F(Instalacao, YearNotANumberFailsOnlyWhereItIsComputed)
{
    // D, B and BK paste Ano into the path as text, so 20x5 passes through them. The codes in the
    // loop must add to it or subtract from it, and there the conversion fails.
    ini(QStringLiteral(
        "Ano=20x5\r\nServidor=srv\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/b/\r\nDiretorio_Servidor=/s/\r\n"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("D")), QStringLiteral("/s/ARQ20x5/"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("B")), QStringLiteral("srv:/b/ARQ20x5/"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("BK")), QStringLiteral("/b/ARQ20x5/"));
    for (const char *c : {"DA", "DA2", "DS", "BA", "BP", "BS", "B3A", "BKA"})
        EXPECT_THROW(RetornaCaminho(QString::fromLatin1(c)), orb::ConversionError) << c;
    // The year is valid now, so what fails for DAX is the X, standing where DA3 has its number of
    // years.
    ini(QStringLiteral("Ano=2025\r\nServidor=srv\r\nCaminho_Base_Dados=/b/\r\nDiretorio_Servidor=/s/\r\n"));
    EXPECT_THROW(RetornaCaminho(QStringLiteral("DAX")), orb::ConversionError);
}

TEST_F(Instalacao, FolderThatCannotBeMadeIsReported)
{
    // A plain file in the place of a folder stops the creation of anything below it, even for a
    // user whom permission bits would not stop.
    escreve(t("/bloqueio"), QStringLiteral("um arquivo, não uma pasta"));
    ini(QStringLiteral("Ano=2025\r\nServidor=srv\r\nCaminho_Base_Dados=/b/\r\nDiretorio_Servidor=%1/bloqueio/\r\n")
            .arg(tmp.path()));
    try {
        RetornaCaminho(QStringLiteral("DE"));
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Não é possível criar o diretório: ") + t("/bloqueio/ARQ2025/EXPORTA/"));
    }
    // The database-side code names the share folder it could not make.
    try {
        RetornaCaminho(QStringLiteral("TPB"));
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(t("/bloqueio/ARQ2025/TEMP/")));
    }
}

TEST_F(Instalacao, SettingsFolderIsTheProgramsUnlessPerUser)
{
    // Only the exact value S turns on the per-user folder. APPDATA is set in every round, so it is
    // the key that decides and not a missing variable.
    for (const char *valor : {"", "TERMINAL_SERVICES=N\r\n", "TERMINAL_SERVICES=s\r\n"}) {
        ini(QLatin1String(valor));
        env[QStringLiteral("APPDATA")] = t("/appdata");
        EXPECT_EQ(RetornaDiretorioIni(QStringLiteral("NUVE.INI")), programa) << valor;
    }
    EXPECT_FALSE(QDir(t("/appdata")).exists());
}

TEST_F(Instalacao, PerUserCopyUnderAppData)
{
    // The spaces around the key and its value must be ignored, or the lookups below would stay in
    // the program's folder.
    ini(QStringLiteral(" TERMINAL_SERVICES = S \r\nAno=2025\r\nCaminho_Base_Dados=/programa/\r\n"));
    env[QStringLiteral("APPDATA")] = t("/appdata");
    const QString pasta = t("/appdata/Varentis/NUVE_8/");
    // The first lookup creates the folder and copies the settings file into it before it answers.
    EXPECT_EQ(RetornaDiretorioIni(QStringLiteral("NUVE.INI")), pasta);
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("NUVE.INI")));

    // The user's copy is kept and read from then on.
    IniFile(pasta + QStringLiteral("NUVE.INI"))
        .writeString(QStringLiteral("NUVE"), QStringLiteral("Caminho_Base_Dados"), QStringLiteral("/usuario/"));
    // The copy already exists, so it is left alone. AP is the base folder itself, and /usuario/
    // shows that paths now come from the user's file; the program's would give /programa/.
    EXPECT_EQ(RetornaDiretorioIni(QStringLiteral("NUVE.INI")), pasta);
    EXPECT_EQ(RetornaCaminho(QStringLiteral("AP")), QStringLiteral("/usuario/"));
    // A forced copy takes the program's file again.
    EXPECT_EQ(RetornaDiretorioIni(QStringLiteral("NUVE.INI"), true), pasta);
    // The forced copy overwrote the user's file, so the change made to it above is lost.
    EXPECT_EQ(RetornaCaminho(QStringLiteral("AP")), QStringLiteral("/programa/"));
}

TEST_F(Instalacao, PerUserFolderNamesTheInstallationWhenAsked)
{
    // Must come before ini(), which writes into the current program folder. The extra level is
    // named after the folder above EXES, with the space turned into an underscore: "Cidade Alta"
    // becomes Cidade_Alta.
    usaPrograma(tmp.path() + QStringLiteral("/Sistemas/Cidade Alta/EXES/"));
    env[QStringLiteral("APPDATA")] = t("/appdata");
    ini(QStringLiteral("TERMINAL_SERVICES=S\r\nTERMINAL_SERVICES_INSTALL_VARENTIS_CIDADE_NUVE_EXES=S\r\n"));
    EXPECT_EQ(RetornaDiretorioIni(QStringLiteral("NUVE.INI")), t("/appdata/Varentis/Cidade_Alta/NUVE_8/"));

    // The maker's own domain gets the level too; other users do not.
    ini(QStringLiteral("TERMINAL_SERVICES=S\r\n"));
    EXPECT_EQ(RetornaDiretorioIni(QStringLiteral("NUVE.INI")), t("/appdata/Varentis/NUVE_8/"));
    // The domain counts in spite of its lower case and the spaces around it.
    env[QStringLiteral("USERDOMAIN")] = QStringLiteral(" varentis ");
    EXPECT_EQ(RetornaDiretorioIni(QStringLiteral("NUVE.INI")), t("/appdata/Varentis/Cidade_Alta/NUVE_8/"));
}

TEST_F(Instalacao, WithoutAppDataThePlatformsUserFolderOrTheProgramsServes)
{
    // The user folder given by the platform is the second choice, used when APPDATA is empty.
    usaPrograma(tmp.path() + QStringLiteral("/EXES/"), QStringLiteral("orbqz"), t("/config"));
    ini(QStringLiteral("TERMINAL_SERVICES=S\r\n"));
    EXPECT_EQ(RetornaDiretorioIni(QStringLiteral("NUVE.INI")), t("/config/Varentis/NUVE_8/"));

    // Same folder, so the settings written above still ask for a per-user copy. The third argument
    // is now empty, which leaves only the program's folder.
    usaPrograma(tmp.path() + QStringLiteral("/EXES/"));
    EXPECT_EQ(RetornaDiretorioIni(QStringLiteral("NUVE.INI")), programa);
}

TEST_F(Instalacao, FailedCopyKeepsTheProgramsFolder)
{
    escreve(t("/bloqueio"), QStringLiteral("x"));
    ini(QStringLiteral("TERMINAL_SERVICES=S\r\n"));
    // APPDATA names a plain file, so no folder can be made under it. The caller gets a folder that
    // does hold the settings, not an exception.
    env[QStringLiteral("APPDATA")] = t("/bloqueio");
    EXPECT_EQ(RetornaDiretorioIni(QStringLiteral("NUVE.INI")), programa);
    // A settings file the program's folder lacks cannot be copied either.
    env[QStringLiteral("APPDATA")] = t("/appdata");
    EXPECT_EQ(RetornaDiretorioIni(QStringLiteral("OUTRO.INI")), programa);
}

TEST_F(Instalacao, SettingsFileNameMatchesWhateverItsCase)
{
    // The file is called Nuve.ini while the program asks for NUVE.INI, which a case-sensitive disk
    // treats as two names.
    ini(QStringLiteral("Ano=2025\r\nCaminho_Base_Dados=/base/\r\nSO_Servidor=LINUX\r\n"), QStringLiteral("Nuve.ini"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("B")), QStringLiteral("/base/ARQ2025/"));
    // The B folder followed by NUVE, the year and .FDB.
    EXPECT_EQ(CaminhoBancoExercicio(), QStringLiteral("/base/ARQ2025/NUVE2025.FDB"));
}

TEST_F(Instalacao, LookupInstallsTheApplicationHandlerExceptInTheServerModule)
{
    // The handler is shared by the whole process, so each half sets TrataExcecaoDm first;
    // otherwise a handler left from an earlier call could pass for the result. No settings file is
    // written: the lookup changes the handler even without one.
    DefineTratadorExcecao(TrataExcecaoDm);
    RetornaDiretorioIni(QStringLiteral("NUVE.INI"));
    EXPECT_EQ(TratadorExcecaoAtual(), &AppException);

    usaPrograma(programa, QStringLiteral("NuveServidor.exe"));
    DefineTratadorExcecao(TrataExcecaoDm);
    RetornaDiretorioIni(QStringLiteral("NUVE.INI"));
    EXPECT_EQ(TratadorExcecaoAtual(), &TrataExcecaoDm);
    // The handler outlives the fixture, so later tests would inherit the one set here.
    InstalaTratamentoExcecao();
}

TEST_F(Instalacao, ModuleNameAndEnvironment)
{
    // The name is put in lower case and loses its .exe in either case, but keeps earlier dots:
    // a.b.exe gives a.b.
    const std::pair<const char *, const char *> casos[] = {
        {"Abc_9.EXE", "abc_9"}, {"orbqz", "orbqz"}, {"ORBQZ.exe", "orbqz"}, {"a.b.exe", "a.b"}};
    for (const auto &[arquivo, nome] : casos) {
        usaPrograma(programa, QString::fromLatin1(arquivo));
        EXPECT_EQ(NomeModulo(), QLatin1String(nome)) << arquivo;
    }
    env[QStringLiteral("USERDOMAIN")] = QStringLiteral("CASA");
    EXPECT_EQ(LeVariavelAmbiente(QStringLiteral("USERDOMAIN")), QStringLiteral("CASA"));
    EXPECT_EQ(LeVariavelAmbiente(QStringLiteral("NAO_HA")), QString());
}

TEST(RaizCaminho, CutsAfterTheFirstNuve8)
{
    // Everything after the first nuve_8 is dropped, the separator included, and the name is
    // written in capitals. In the second path the later nuve_8 goes with the rest. A path without
    // the name comes back unchanged, closing slash and all, so a caller cannot count on either
    // ending.
    EXPECT_EQ(RaizCaminho(QStringLiteral("C:\\Dados\\nuve_8\\ARQ2025\\")), QStringLiteral("C:\\Dados\\NUVE_8"));
    EXPECT_EQ(RaizCaminho(QStringLiteral("/srv/Nuve_8/x/nuve_8/")), QStringLiteral("/srv/NUVE_8"));
    EXPECT_EQ(RaizCaminho(QStringLiteral("/opt/base/")), QStringLiteral("/opt/base/"));
}

} // namespace

// The folder of the last PDF saved from a preview is kept in the settings
// file, beside what was there, and read back at the next save.
TEST_F(Instalacao, TheLastPdfFolderIsKeptInTheSettings)
{
    ini(QStringLiteral("Ano=2025\r\nCaminho_Base_Dados=/dados/\r\n"));
    // With nothing saved yet the answer is empty, not an error.
    EXPECT_EQ(UltimaPastaPdf(), QString());
    GuardaPastaPdf(t("/relatorios/"));
    EXPECT_EQ(UltimaPastaPdf(), t("/relatorios/"));
    // A separate IniFile reads the disk, so the value was really written. It lies in its own
    // section, ORBQZ, and the NUVE keys survive the write.
    const IniFile lido(programa + QStringLiteral("NUVE.INI"));
    EXPECT_EQ(lido.readString(QStringLiteral("ORBQZ"), QStringLiteral("Pasta_PDF")), t("/relatorios/"));
    EXPECT_EQ(lido.readString(QStringLiteral("NUVE"), QStringLiteral("Caminho_Base_Dados")), QStringLiteral("/dados/"));
}
