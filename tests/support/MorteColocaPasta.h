#pragma once
// A program killed while a month's folder changes place: a child process
// (this same test program, running only the case below) puts a working
// folder in place and is killed with SIGKILL at the step named.
//
// A test program that uses it defines the child's case:
//   TEST(ColocaPastaFilho, DISABLED_MorreNaEtapa) { orb::test::ColocaPastaMorta(); }

#include "platform/base/GravadorArquivo.h"
#include "platform/base/GravadorArquivoTeste.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <csignal>
#include <cstring>

namespace orb::test {

// The child's side: does nothing unless started by MataColocaPasta.
inline void ColocaPastaMorta()
{
    const QString etapa = qEnvironmentVariable("ORB_TESTE_ETAPA");
    if (etapa.isEmpty())
        return;
    orb::teste::RecusaTroca(qEnvironmentVariableIsSet("ORB_TESTE_RECUSA_TROCA"));
    const QByteArray alvo = etapa.toUtf8();
    orb::teste::EtapasColocaPasta([alvo](const char *e) {
        if (alvo == e)
            ::raise(SIGKILL);
    });
    orb::ColocaPasta(qEnvironmentVariable("ORB_TESTE_TRABALHO"), qEnvironmentVariable("ORB_TESTE_DESTINO"),
                     qEnvironmentVariable("ORB_TESTE_PROPRIOS").split(u'|', Qt::SkipEmptyParts));
}

// True when the child was killed at the step (it reached it).
inline bool MataColocaPasta(const QString &trabalho, const QString &destino, const QStringList &proprios,
                            const char *etapa, bool recusaTroca)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs its one case whichever shard of a sharded run asks.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.insert(QStringLiteral("ORB_TESTE_ETAPA"), QString::fromLatin1(etapa));
    env.insert(QStringLiteral("ORB_TESTE_TRABALHO"), trabalho);
    env.insert(QStringLiteral("ORB_TESTE_DESTINO"), destino);
    env.insert(QStringLiteral("ORB_TESTE_PROPRIOS"), proprios.join(u'|'));
    if (recusaTroca)
        env.insert(QStringLiteral("ORB_TESTE_RECUSA_TROCA"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=ColocaPastaFilho.DISABLED_MorreNaEtapa"),
             QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!p.waitForFinished(60000))
        return false;
    return p.exitStatus() == QProcess::CrashExit;
}

} // namespace orb::test
