/*
 * Registers four windows and four modules as matching pairs, window factories first, under the
 * names by which they are later created. Each module factory dereferences dm at the moment it is
 * called, so registering needs no open database but creating a module needs dm to be set.
 */
#include "reports/RegistroAnexosManuais.h"

#include "core/BaseDados.h"
#include "core/Formularios.h"
#include "reports/FrmAnexosManuais.h"

void RegistraFormulariosAnexosManuais()
{
    using namespace orb::anexos;
    // The parent widget passed in becomes the window's owner in Qt's sense, which is why a plain
    // new is enough.
    RegistraFormulario(QStringLiteral("TFrmAnexoIII"), [](QWidget *p) { return new TFrmAnexoIII(p); });
    RegistraFormulario(QStringLiteral("TfrmAnexoXXIII"), [](QWidget *p) { return new TfrmAnexoXXIII(p); });
    RegistraFormulario(QStringLiteral("TfrmAnexoXXIV"), [](QWidget *p) { return new TfrmAnexoXXIV(p); });
    RegistraFormulario(QStringLiteral("TfrmModeloXXVII"), [](QWidget *p) { return new TfrmModeloXXVII(p); });
    // The stored blocks are in the year's database of the central module.
    RegistraAnexo(QStringLiteral("TDMAnexoIII"), [] { return std::make_unique<TDMAnexoIII>(*dm); });
    RegistraAnexo(QStringLiteral("TanexoXXIII"), [] { return std::make_unique<TanexoXXIII>(*dm); });
    RegistraAnexo(QStringLiteral("TAnexoXXIV"), [] { return std::make_unique<TAnexoXXIV>(*dm); });
    RegistraAnexo(QStringLiteral("TdmModeloXXVII"), [] { return std::make_unique<TdmModeloXXVII>(*dm); });
}
