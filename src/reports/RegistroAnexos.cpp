#include "reports/RegistroAnexos.h"

#include "core/Formularios.h"
#include "reports/ListasEmpenhos.h"
#include "reports/forms/FAnexoIX.h"
#include "reports/forms/UAnexosORB.h"
#include "reports/forms/UDefineAssina.h"

void RegistraFormulariosAnexos()
{
    RegistraFormulario(QStringLiteral("TfrmAnexosORB"), [](QWidget *p) { return new TfrmAnexosORB(p); });
    RegistraFormulario(QStringLiteral("TfrmAnexosORB2024"), [](QWidget *p) { return new TfrmAnexosORB2024(p); });
    RegistraFormulario(QStringLiteral("TFDefineAssina"), [](QWidget *p) { return new TFDefineAssina(p); });
    RegistraFormulario(QStringLiteral("TFAnexoIX"), [](QWidget *p) { return new TFAnexoIX(p); });
    RegistraAnexo(QStringLiteral("TAnexoVIII"), [] { return std::make_unique<TAnexoVIII>(); });
    RegistraAnexo(QStringLiteral("TAnexoIX"), [] { return std::make_unique<TAnexoIX>(); });
    RegistraAnexo(QStringLiteral("TanexoXXII"), [] { return std::make_unique<TanexoXXII>(); });
}
