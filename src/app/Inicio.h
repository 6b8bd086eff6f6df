#pragma once
// The program's start-up order: the chart-of-accounts module, the central
// database module (which builds the client context and the rules object),
// the shared export state, the main window, then the export data modules.

#include <QStringList>
#include <memory>
#include <optional>

namespace orb::pcasp {
class TdmPCASP;
}
class Tdm;
class TFrmPrincipalQZ;
class TudmGeral;
class TdmXML;
class TdmLContabil;

struct ModulosGlobais {
    std::unique_ptr<orb::pcasp::TdmPCASP> dmPCASP;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<TudmGeral> udmGeral;
    std::unique_ptr<TFrmPrincipalQZ> FrmPrincipalQZ;
    std::unique_ptr<TdmXML> dmXML;
    std::unique_ptr<TdmLContabil> dmLContabil;
    ModulosGlobais();
    ~ModulosGlobais(); // the window first, then the modules in reverse order
};

// The client handed over by the family's main module: environment variable
// ORBQZ_DB (-1 when absent or empty; nothing when it is not a whole number).
std::optional<int> ClienteLancamento();

// Creates the modules in order; false when one of them asked the program to
// end (its message has been shown).
bool CriaModulos(ModulosGlobais &m, const QStringList &argumentos);
