/*
 * Turns termination signals into a normal quit of the Qt event loop. The handler writes one byte
 * into a socket pair, and a notifier on the other end wakes the loop and calls quit there, outside
 * signal context. The signals stay blocked until the pair, the notifier and the handlers are all
 * in place.
 */
#include "app/SinaisTermino.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_par[2] = {-1, -1};

// Only async-signal-safe work here: one byte to the loop's side.
void aoSinal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_par[0], &c, 1);
}

sigset_t sinais()
{
    sigset_t s;
    sigemptyset(&s);
    for (int n : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&s, n);
    return s;
}

} // namespace

void RetemSinaisTermino()
{
    const sigset_t s = sinais();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

void InstalaSinaisTermino()
{
    // A second call finds the pair open and changes nothing.
    if (g_par[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_par) != 0)
        return;
    auto *aviso = new QSocketNotifier(g_par[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso, &QSocketNotifier::activated, aviso, [aviso] {
        aviso->setEnabled(false);
        char c;
        [[maybe_unused]] const ssize_t n = ::read(g_par[1], &c, 1);
        QCoreApplication::quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = aoSinal;
    sigemptyset(&sa.sa_mask);
    // Interrupted system calls that can be restarted resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
    const sigset_t s = sinais();
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
}
