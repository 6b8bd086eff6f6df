#include "core/Aplicacao.h"

namespace {
bool g_termino = false;
QStringList g_args;
} // namespace

void SolicitaTermino() { g_termino = true; }
bool TerminoSolicitado() { return g_termino; }
void CancelaTermino() { g_termino = false; }

void DefineArgumentos(const QStringList &argumentos) { g_args = argumentos; }
QString ParamStr(int i) { return i >= 0 && i < g_args.size() ? g_args[i] : QString(); }
