#pragma once
// SIGTERM, SIGINT and SIGHUP end the program through its normal shutdown
// (the message loop ends, the window and the modules go, the year's
// connection commits and closes) instead of the embedded engine's own
// handlers, which shut the engine down under the running window.
//
// The signals stay blocked in every thread of the program and one thread
// takes them with sigwait: no handler ever interrupts the engine (a signal
// handled on the main thread left the engine spinning in the detach of the
// shutdown that followed). Child processes get them unblocked again.

#include <functional>

class QProcess;

// Blocks the signals while the program starts: called first in main,
// before any thread exists, so that every thread the engine and Qt start
// blocks them too; a signal that comes meanwhile waits.
void RetemSinaisTermino();
// Starts the thread that takes the signals: the first one quits the
// message loop (one that waited since start-up does so as soon as the loop
// runs); later ones are ignored while the shutdown runs. The thread is
// named "orbqz-sinais". Needs the application object.
void InstalaSinaisTermino();
// For a process started with QProcess::start (which forks without the
// fork handlers): the child gets the three signals unblocked before it
// runs its program. Processes started detached get them through the fork
// handler RetemSinaisTermino installs.
void LiberaSinaisNoFilho(QProcess &processo);

// Work that must stop before the program ends (a running export): the
// signal's first act on the main thread, before the message loop is asked
// to end, so the work stops as its own stop button would and the loop ends
// right after it. Registered for the work's duration; main thread only.
int AoPedirTermino(std::function<void()> parada);
void RemoveAoPedirTermino(int id);
// Asks every registered work to stop (what a termination signal does first).
void ParaTrabalhosEmAndamento();
