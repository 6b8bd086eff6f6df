/*
 * Turns the termination signals into an ordinary call on the main thread. RetemSinaisTermino()
 * blocks them, the thread of InstalaSinaisTermino() collects them with sigwait and posts one call,
 * and that call stops the registered work before it exits the message loop. The blocking must come
 * first, since a new thread inherits the mask and sigwait needs the signals blocked.
 */
#include "core/SinaisTermino.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>

#include <QMap>

#include <csignal>
#include <pthread.h>
#include <thread>

namespace {

// Main thread only.
QMap<int, std::function<void()>> &paradas()
{
    static QMap<int, std::function<void()>> p;
    return p;
}

sigset_t sinais()
{
    sigset_t s;
    sigemptyset(&s);
    for (int n : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&s, n);
    return s;
}

// Runs in a child between fork and exec: only async-signal-safe calls.
void desbloqueia()
{
    const sigset_t s = sinais();
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
}

} // namespace

void RetemSinaisTermino()
{
    const sigset_t s = sinais();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
    static const bool registrado = pthread_atfork(nullptr, nullptr, desbloqueia) == 0;
    (void)registrado;
}

void InstalaSinaisTermino()
{
    static bool instalado = false;
    // Without an application object the flag stays false, so a later call can still start the
    // thread.
    if (instalado || !QCoreApplication::instance())
        return;
    instalado = true;
    QObject *app = QCoreApplication::instance();
    std::thread([app] {
        pthread_setname_np(pthread_self(), "orbqz-sinais");
        const sigset_t s = sinais();
        bool primeiro = true;
        for (;;) {
            int sinal = 0;
            if (sigwait(&s, &sinal) != 0)
                continue;
            if (primeiro)
                QMetaObject::invokeMethod(
                    app,
                    [] {
                        ParaTrabalhosEmAndamento();
                        QCoreApplication::exit(0);
                    },
                    Qt::QueuedConnection);
            primeiro = false;
        }
    }).detach();
}

void LiberaSinaisNoFilho(QProcess &processo) { processo.setChildProcessModifier(desbloqueia); }

int AoPedirTermino(std::function<void()> parada)
{
    // Ids count up from 1, so an id removed earlier does not come to name a newer registration.
    static int proximo = 0;
    paradas().insert(++proximo, std::move(parada));
    return proximo;
}

void RemoveAoPedirTermino(int id) { paradas().remove(id); }

void ParaTrabalhosEmAndamento()
{
    // Runs over a copy, because a stopped job may call RemoveAoPedirTermino() and change the map
    // during the loop.
    const auto copia = paradas();
    for (const auto &p : copia)
        if (p)
            p();
}
