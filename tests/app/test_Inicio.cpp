#include "TestDatabase.h"

#include "app/Inicio.h"
#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/FrmPrincipalQZ.h"
#include "core/ScriptedDialogs.h"
#include "core/uAppException.h"
#include "pcasp/PlanoNovoPCASP.h"
#include "pcasp/UnitDMPCASP.h"
#include "platform/dataset/DataSetError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orb::db::Connection;
using orb::test::TestDatabase;

namespace {

// A local installation: the program's folder with its NUVE.INI, and the
// databases under one NUVE_8 folder as the settings describe it.
class InstalacaoLocal : public ::testing::Test {
protected:
    void SetUp() override
    {
        raiz = dir.path() + QStringLiteral("/NUVE_8/");
        programa = dir.path() + QStringLiteral("/prog/");
        QDir().mkpath(programa);
        QFile ini(programa + QStringLiteral("NUVE.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[NUVE]\r\nAno=2025\r\nCaminho_Base_Dados=%1\r\nSO_Servidor=LINUX\r\n").arg(raiz).toUtf8());
        ini.close();

        AmbientePrograma a;
        a.pastaPrograma = programa;
        a.arquivoPrograma = QStringLiteral("orbqz");
        a.variavel = [](const QString &) { return QString(); };
        ambiente = std::make_unique<AmbienteEscopo>(a);
        dialogos = std::make_unique<ScopedDialogs>(scripted);

        cria(raiz + QStringLiteral("ARQ2025/NUVE2025.FDB"), QStringLiteral("nuve"), true);
        cria(raiz + QStringLiteral("ARQ2024/NUVE2024.FDB"), QStringLiteral("nuve"), false);
        cria(raiz + QStringLiteral("DUREDE/ORB_PCASP.FDB"), QStringLiteral("pcasp"), false);
        CancelaTermino();
        qunsetenv("ORBQZ_DB");
    }
    void TearDown() override
    {
        modulos.reset();
        CancelaTermino();
        qunsetenv("ORBQZ_DB");
    }

    void cria(const QString &arquivo, const QString &schema, bool clientes)
    {
        QDir().mkpath(QFileInfo(arquivo).path());
        orb::db::ConnectParams p;
        p.database = arquivo;
        Connection c(p);
        c.createDatabase();
        for (const QString &s : TestDatabase::schemaFiles(schema))
            c.executeScript(s);
        if (clientes) {
            c.execute(QStringLiteral("INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, CGC, PCASP) "
                                     "VALUES (1, 'PREFEITURA MUNICIPAL DE TESTE', '2025', 'QZ', '12.345.678/0001-95', 'S')"));
            c.execute(QStringLiteral("INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, CGC, PCASP) "
                                     "VALUES (2, 'CÂMARA MUNICIPAL DE TESTE', '2025', 'QZ', '98.765.432/0001-10', 'S')"));
        }
        c.disconnect();
    }

    bool inicia(const QStringList &args = {QStringLiteral("orbqz")})
    {
        modulos = std::make_unique<ModulosGlobais>();
        return CriaModulos(*modulos, args);
    }

    QTemporaryDir dir;
    QString raiz, programa;
    std::unique_ptr<AmbienteEscopo> ambiente;
    ScriptedDialogs scripted;
    std::unique_ptr<ScopedDialogs> dialogos;
    std::unique_ptr<ModulosGlobais> modulos;
};

} // namespace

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
    EXPECT_EQ(dm->Conexao.scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') FROM RDB$DATABASE")).toString(),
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
    EXPECT_TRUE(dm->ConexaoAnt.params().database.endsWith(QStringLiteral("/ARQ2024/NUVE2024.FDB")));
    EXPECT_TRUE(dm->TestaConexao(QStringLiteral("ORB_PCASP.FDB"), QStringLiteral("TB"))); // no "D": code unchanged
    EXPECT_TRUE(dm->TestaConexao(QStringLiteral("ORB_PCASP.FDB"), QStringLiteral("TD")));
    EXPECT_FALSE(dm->TestaConexao(QStringLiteral("NAO_EXISTE.FDB"), QStringLiteral("D")));
}

TEST_F(InstalacaoLocal, WithoutArgumentsTheUserIsEmptyAndThereIsNoClient)
{
    {
        orb::db::ConnectParams p;
        p.database = raiz + QStringLiteral("ARQ2025/NUVE2025.FDB");
        Connection c(p);
        c.connect();
        c.execute(QStringLiteral("DELETE FROM CADCLI WHERE DB = 2"));
    }
    ASSERT_TRUE(inicia()) << scripted.texts().join(u'\n').toStdString();
    EXPECT_EQ(modulos->FrmPrincipalQZ->TextoPainel(3), QStringLiteral("Usuário: "));
    EXPECT_EQ(dm->Cadcli->GetDB(), -1);
    EXPECT_TRUE(dm->Cadcli->FiltraDB(QStringLiteral("A"), QStringLiteral("AND")).isEmpty());
}

TEST_F(InstalacaoLocal, MissingYearDatabaseEndsWithOneMessage)
{
    ASSERT_TRUE(QFile::remove(raiz + QStringLiteral("ARQ2025/NUVE2025.FDB")));
    EXPECT_FALSE(inicia());
    EXPECT_TRUE(TerminoSolicitado());
    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.texts().join(u'\n').toStdString();
    EXPECT_EQ(scripted.texts().first(), QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
    EXPECT_EQ(scripted.last().caption, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(modulos->FrmPrincipalQZ, nullptr);
}

TEST_F(InstalacaoLocal, MissingChartDatabaseEndsWithItsMessage)
{
    ASSERT_TRUE(QFile::remove(raiz + QStringLiteral("DUREDE/ORB_PCASP.FDB")));
    qputenv("ORBQZ_DB", "1");
    EXPECT_FALSE(inicia());
    ASSERT_FALSE(scripted.messages().empty());
    EXPECT_EQ(scripted.texts().first(),
              QStringLiteral("Base de Dados do sistema não encontrada ORB_PCASP.FDB!!! O Sistema será finalizado."));
}

TEST_F(InstalacaoLocal, MissingPreviousYearIsAnInformationEachTime)
{
    ASSERT_TRUE(QFile::remove(raiz + QStringLiteral("ARQ2024/NUVE2024.FDB")));
    qputenv("ORBQZ_DB", "1");
    ASSERT_TRUE(inicia());
    for (int vez = 1; vez <= 2; ++vez) {
        EXPECT_THROW(dm->ConexaoAnt.connect(), orb::ds::EAbort);
        EXPECT_EQ(int(scripted.messages().size()), vez);
        EXPECT_EQ(scripted.last().text, QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior ! Alguns "
                                                       "relatórios ficarão incompletos sem essas informações!"));
        EXPECT_FALSE(dm->ConexaoAnt.isConnected());
    }
    EXPECT_FALSE(TerminoSolicitado());
}

TEST_F(InstalacaoLocal, SeveralClientsWithoutOneHandedOverStopsClearly)
{
    // The rules object cannot tell which client's chart to use.
    EXPECT_FALSE(inicia());
    ASSERT_FALSE(scripted.messages().empty());
    EXPECT_TRUE(scripted.texts().first().startsWith(QStringLiteral("Não foi possível montar as regras do plano de contas")))
        << scripted.texts().first().toStdString();
}

TEST_F(InstalacaoLocal, PlanoNovoAsksTheRulesObjectOfTheRun)
{
    qputenv("ORBQZ_DB", "1");
    ASSERT_TRUE(inicia());
    EXPECT_TRUE(PlanoNovoPCASP()); // QZ 2025
}
