/*
 * Registers factories for the parameter windows and the report modules of the accounting annexes,
 * each under its own class name. Windows take a parent widget and go through RegistraFormulario;
 * modules take none and are handed over as unique_ptr through RegistraAnexo.
 */
#include "reports/RegistroAnexosContabeis.h"

#include "core/Formularios.h"
#include "reports/AnexosContabeis.h"
#include "reports/FrmAnexosContabeis.h"

void RegistraAnexosContabeis()
{
    using namespace orb::anexos;
    RegistraFormulario(QStringLiteral("TFAnexoI"), [](QWidget *p) { return new TFAnexoI(p); });
    RegistraFormulario(QStringLiteral("TFAnexoII"), [](QWidget *p) { return new TFAnexoII(p); });
    RegistraFormulario(QStringLiteral("TFAnexoIFundef"), [](QWidget *p) { return new TFAnexoIFundef(p); });
    // The prefix does not tell the kind: TFAnexoV is registered as a module, while TFAnexoI above
    // is a window.
    RegistraAnexo(QStringLiteral("TFAnexoV"), [] { return std::make_unique<TFAnexoV>(); });
    RegistraAnexo(QStringLiteral("TAnexoX"), [] { return std::make_unique<TAnexoX>(); });
    RegistraAnexo(QStringLiteral("TAnexoXII"), [] { return std::make_unique<TAnexoXII>(); });
    RegistraAnexo(QStringLiteral("TAnexoXIII"), [] { return std::make_unique<TAnexoXIII>(); });
    RegistraAnexo(QStringLiteral("TAnexoI"), [] { return std::make_unique<TAnexoI>(); });
    RegistraAnexo(QStringLiteral("TAnexoII"), [] { return std::make_unique<TAnexoII>(); });
    RegistraAnexo(QStringLiteral("TAnexoIFUNDEF"), [] { return std::make_unique<TAnexoIFUNDEF>(); });
}
