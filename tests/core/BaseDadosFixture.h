#pragma once
// A program folder whose NUVE.INI points at a year's database made for the
// test (ARQ2025/NUVE2025.FDB) with two clients, 1 and 2, and the central
// module over it working for client 1.

#include "core/Aplicacao.h"
#include "core/BaseDados.h"
#include "core/Caminhos.h"
#include "core/ScriptedDialogs.h"

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class BaseDadosFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::link(banco.dir(), pasta.path() + QStringLiteral("/ARQ2025")));
        QFile ini(pasta.path() + QStringLiteral("/NUVE.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[NUVE]\nAno=2025\nServidor=\nSO_Servidor=LINUX\nCaminho_Base_Dados=%1/\n")
                      .arg(pasta.path())
                      .toUtf8());
        ini.close();
        AmbientePrograma a = AmbienteDoProcesso();
        a.pastaPrograma = pasta.path() + u'/';
        a.arquivoPrograma = QStringLiteral("orbqz");
        ambiente = std::make_unique<AmbienteEscopo>(a);
        preencheBanco();
        dialogos = std::make_unique<ScopedDialogs>(scripted);
        d = std::make_unique<Tdm>(1);
        cliente(1);
    }
    void TearDown() override
    {
        d.reset();
        DefineArgumentos({});
    }
    // The year's rows before the central module opens: the two clients.
    virtual void preencheBanco()
    {
        conn().execute(QStringLiteral("INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, CGC, EMPRESA, TRANSP_WEB) "
                                      "VALUES (1, 'PREFEITURA DE UM', '2025', 'QZ', '1', 10, 'S')"));
        conn().execute(QStringLiteral("INSERT INTO CADCLI (DB, CLNT1, MEXER, EST, CGC, EMPRESA, TRANSP_WEB) "
                                      "VALUES (2, 'CÂMARA DE DOIS', '2025', 'QZ', '2', 20, 'S')"));
    }
    void cliente(int db) { d->Cadcli->refreshConnection(db); }
    orb::db::Connection &conn() { return banco.conn(); }

    orb::test::TestDatabase banco{QStringLiteral("nuve"), QStringLiteral("NUVE2025.FDB")};
    QTemporaryDir pasta;
    std::unique_ptr<AmbienteEscopo> ambiente;
    ScriptedDialogs scripted;
    std::unique_ptr<ScopedDialogs> dialogos;
    std::unique_ptr<Tdm> d;
};
