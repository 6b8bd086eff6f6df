#pragma once
// Requests that outlive the call that makes them: a module's creation may
// tell the application to end, and the program ends at the first turn of its
// message loop; a request made while the loop runs ends the loop.

#include <QStringList>

void SolicitaTermino();
bool TerminoSolicitado();
void CancelaTermino(); // tests

// The command line as the program was started (argument 0 its path).
void DefineArgumentos(const QStringList &argumentos);
QString ParamStr(int i);
