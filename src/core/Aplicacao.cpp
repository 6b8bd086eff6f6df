#include "core/Aplicacao.h"

#include <QCoreApplication>
#include <QThread>

namespace {
bool g_termino = false;
QStringList g_args;
} // namespace

void SolicitaTermino()
{
    g_termino = true;
    // Once the message loop runs (after start-up) the request ends it; the
    // program then shuts down as when its window closes.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(1);
}
bool TerminoSolicitado() { return g_termino; }
void CancelaTermino() { g_termino = false; }

void DefineArgumentos(const QStringList &argumentos) { g_args = argumentos; }
QString ParamStr(int i) { return i >= 0 && i < g_args.size() ? g_args[i] : QString(); }
