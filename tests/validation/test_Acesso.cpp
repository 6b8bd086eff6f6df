/*
 * Builds a temporary program folder around a test database, registers the function that creates
 * the validation object with the central module, and checks how that module hands the object out.
 * The setup runs from folder link to NUVE.INI to environment to client row, all before a case
 * constructs its Tdm. One case checks that repeated calls return the same object with its own
 * connection, the other that a creation that throws leaves the next call free to succeed.
 */
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "validation/CriaVerificacoes.h"
#include "validation/Verificacoes_Cadastro.h"

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orb::Value;

namespace {

// A program folder whose NUVE.INI points at a year's database made for the
// test (linked in as ARQ2025/NUVE2025.FDB), and the central module over it.
class AcessoValidacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::link(banco.dir(), pasta.path() + QStringLiteral("/ARQ2025")));
        QFile ini(pasta.path() + QStringLiteral("/NUVE.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[NUVE]\nAno=2025\nServidor=\nSO_Servidor=LINUX\nCaminho_Base_Dados=%1/\n")
                      .arg(pasta.path())
                      .toUtf8());
        // Closing writes out the buffered text, so the settings are on disk before a Tdm is
        // constructed.
        ini.close();
        AmbientePrograma a = AmbienteDoProcesso();
        a.pastaPrograma = pasta.path() + u'/';
        ambiente = std::make_unique<AmbienteEscopo>(a);
        cliente(QStringLiteral("1"));
        Tdm::CriaVerificacoesCadastro = orb::validation::CriaVerificacoesCadastro;
    }
    // The creator is a static pointer that outlives the case, so it is cleared here.
    void TearDown() override { Tdm::CriaVerificacoesCadastro = nullptr; }
    void cliente(const QString &cgc)
    {
        // The state is stored in lower case and DB is left null: MadeOnceAndKept expects UF "QZ"
        // and FDB -1 from this row.
        banco.conn().execute(
            QStringLiteral("INSERT INTO CADCLI (MEXER, EST, CGC, EMPRESA) VALUES ('2025', 'qz', :C, 3)"),
            {{QStringLiteral("C"), Value(cgc)}});
    }

    orb::test::TestDatabase banco{QStringLiteral("nuve"), QStringLiteral("NUVE2025.FDB")};
    QTemporaryDir pasta;
    std::unique_ptr<AmbienteEscopo> ambiente;
};

TEST_F(AcessoValidacao, MadeOnceAndKept)
{
    Tdm d;
    TVerificacoesCadastro *v = d.clVerificacoesCadastro();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(d.GetclVerificacoesCadastro(), v);
    EXPECT_EQ(d.clVerificacoesCadastro(), v);
    EXPECT_EQ(v->UF, QStringLiteral("QZ"));
    EXPECT_EQ(v->FDB, -1);
    EXPECT_EQ(v->Conexao.params().database, d.Conexao.params().database);
    EXPECT_EQ(v->ConexaoPCASP.params().database,
              RetornaCaminho(QStringLiteral("TB")) + QStringLiteral("ORB_PCASP.FDB"));
    // Its own attachment, not the module's.
    EXPECT_NE(&v->Conexao, &d.Conexao);
}

TEST_F(AcessoValidacao, AFailedCreationKeepsNothingAndTheNextCallTriesAgain)
{
    // A second client added after the start-up (which refuses a database of
    // several clients with none handed over).
    Tdm d;
    cliente(QStringLiteral("2"));
    EXPECT_THROW(d.clVerificacoesCadastro(), std::runtime_error);
    banco.conn().execute(QStringLiteral("DELETE FROM CADCLI WHERE CGC = '2'"));
    TVerificacoesCadastro *v = d.GetclVerificacoesCadastro();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(d.clVerificacoesCadastro(), v);
}

} // namespace
