#pragma once
// The program's start-up order: the chart-of-accounts module, the central
// database module (which builds the client context and the rules object),
// then the main window.

#include <QStringList>
#include <memory>

namespace orb::pcasp {
class TdmPCASP;
}
class Tdm;
class TFrmPrincipalQZ;

struct ModulosGlobais {
    std::unique_ptr<orb::pcasp::TdmPCASP> dmPCASP;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<TFrmPrincipalQZ> FrmPrincipalQZ;
    ModulosGlobais();
    ~ModulosGlobais(); // the window first, then the modules in reverse order
};

// The client handed over by the family's main module: environment variable
// ORBQZ_DB (-1 when absent or not a number).
int ClienteLancamento();

// Creates the modules in order; false when one of them asked the program to
// end (its message has been shown).
bool CriaModulos(ModulosGlobais &m, const QStringList &argumentos);
