#pragma once
// What the benchmarks measure besides time: the process's memory figures.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace orb::bench {

// A "VmRSS:"/"VmHWM:" line of /proc/self/status, in KiB (-1 when unreadable).
inline long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The peak figure (VmHWM) starts again from the current size.
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Argument i of the command line, else the environment variable, else the default.
inline int argumento(int argc, char **argv, int i, const char *variavel, int padrao)
{
    const char *texto = argc > i ? argv[i] : std::getenv(variavel);
    return texto && *texto ? std::atoi(texto) : padrao;
}

inline double ms(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The process's processor time so far, ms: on a shared machine it tells a
// change apart from the load, which the clock does not.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// With ORB_BENCH_PERF naming the control fifo of a `perf record --control
// fifo:<fifo> -D -1`, the profile covers what runs between perf(true) and
// perf(false), not the making of the demo nor the baseline.
inline void perf(bool liga)
{
    const QByteArray fifo = qgetenv("ORB_BENCH_PERF");
    if (fifo.isEmpty())
        return;
    QFile f(QString::fromLocal8Bit(fifo));
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        f.write(liga ? "enable\n" : "disable\n");
}

} // namespace orb::bench
