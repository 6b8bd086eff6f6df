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
#include <memory>

class BaseDadosFixture : public ::testing::Test {
protected:
    BaseDadosFixture() : BaseDadosFixture(false) {}
    // noServidor: the year's database on the run's Firebird server (when the
    // run started one: Servidor() tells), opened by the program through it
    // as another user's program would; banco's connection is then a second
    // user of the same database.
    explicit BaseDadosFixture(bool noServidor)
        : m_servidor(noServidor ? orb::test::TestServer::fromEnvironment() : orb::test::TestServer{}),
          m_banco(m_servidor.available() ? std::make_unique<orb::test::TestDatabase>(
                      m_servidor, QStringLiteral("nuve"), QStringLiteral("ARQ2025/NUVE2025.FDB"))
                                         : std::make_unique<orb::test::TestDatabase>(QStringLiteral("nuve"),
                                                                                     QStringLiteral("NUVE2025.FDB"))),
          banco(*m_banco)
    {
    }
    bool Servidor() const { return m_servidor.available(); }

    void SetUp() override
    {
        QString servidor;
        QString caminho = pasta.path();
        if (Servidor()) {
            // The program's login for this server is the settings file's.
            qunsetenv("ORBQZ_DB_USUARIO");
            qunsetenv("ORBQZ_DB_SENHA");
            servidor = m_servidor.port.isEmpty() ? m_servidor.host : m_servidor.host + u'/' + m_servidor.port;
            caminho = banco.dir();
        } else {
            ASSERT_TRUE(QFile::link(banco.dir(), pasta.path() + QStringLiteral("/ARQ2025")));
        }
        QFile ini(pasta.path() + QStringLiteral("/NUVE.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[NUVE]\nAno=2025\nServidor=%2\nSO_Servidor=LINUX\nCaminho_Base_Dados=%1/\n")
                      .arg(caminho, servidor)
                      .toUtf8());
        if (Servidor())
            ini.write(QStringLiteral("[ORBQZ]\nDB_SENHA=%1\n").arg(m_servidor.password).toUtf8());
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

private:
    orb::test::TestServer m_servidor;
    std::unique_ptr<orb::test::TestDatabase> m_banco;

protected:
    orb::test::TestDatabase &banco;
    QTemporaryDir pasta;
    std::unique_ptr<AmbienteEscopo> ambiente;
    ScriptedDialogs scripted;
    std::unique_ptr<ScopedDialogs> dialogos;
    std::unique_ptr<Tdm> d;
};
