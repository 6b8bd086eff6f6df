#include "core/SinaisTermino.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The blocked-signal mask of /proc/<pid>/status ("SigBlk:" line) as a number.
quint64 mascara(const QByteArray &status)
{
    for (const QByteArray &l : status.split('\n'))
        if (l.startsWith("SigBlk:"))
            return l.mid(7).trimmed().toULongLong(nullptr, 16);
    return ~quint64(0);
}

constexpr quint64 bit(int sinal) { return quint64(1) << (sinal - 1); }
constexpr quint64 kTres = bit(SIGTERM) | bit(SIGINT) | bit(SIGHUP);

} // namespace

// The program keeps the termination signals blocked in all its threads; the
// programs it starts must not inherit that, or they could never be ended
// with kill or Ctrl+C.
TEST(SinaisTermino, ChildProcessesGetTheSignalsUnblocked)
{
    QTemporaryDir dir;
    quint64 propria = 0, iniciado = ~quint64(0), destacado = ~quint64(0);
    // A thread of its own, so that the test program's other threads keep their mask.
    std::thread([&] {
        RetemSinaisTermino();
        QFile self(QStringLiteral("/proc/thread-self/status"));
        if (self.open(QIODevice::ReadOnly))
            propria = mascara(self.readAll());

        QProcess p;
        LiberaSinaisNoFilho(p);
        p.start(QStringLiteral("cat"), {QStringLiteral("/proc/self/status")});
        if (p.waitForFinished(10000))
            iniciado = mascara(p.readAllStandardOutput());

        const QString arquivo = dir.filePath(QStringLiteral("status"));
        QProcess d;
        d.setProgram(QStringLiteral("cat"));
        d.setArguments({QStringLiteral("/proc/self/status")});
        d.setStandardOutputFile(arquivo);
        if (d.startDetached()) {
            for (int i = 0; i < 100 && QFile(arquivo).size() == 0; ++i)
                QThread::msleep(50);
            QThread::msleep(50);
            QFile f(arquivo);
            if (f.open(QIODevice::ReadOnly))
                destacado = mascara(f.readAll());
        }
        const sigset_t s = [] {
            sigset_t m;
            sigemptyset(&m);
            return m;
        }();
        pthread_sigmask(SIG_SETMASK, &s, nullptr);
    }).join();
    EXPECT_EQ(propria & kTres, kTres);
    EXPECT_EQ(iniciado & kTres, 0u);
    EXPECT_EQ(destacado & kTres, 0u);
}
