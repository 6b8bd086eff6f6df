/*
 * Registers the execution annexes by class name, as factories that run only when a window or
 * module is asked for. Windows are created with the caller's parent widget, modules as unique_ptr
 * that the caller then owns. Most modules need nothing to be built, but the last two receive the
 * central data module through dm.
 */
#include "reports/RegistroAnexosExecucao.h"

#include "core/BaseDados.h"
#include "core/Formularios.h"
#include "reports/FrmCaixa.h"
#include "reports/FrmModelosManuais.h"
#include "reports/RelAnexosExecucao.h"
#include "reports/RelCaixa.h"

void RegistraFormulariosAnexosExecucao()
{
    using namespace orb::anexos;
    // A window and the module it goes with have separate names, as with TfrmModeloX and
    // TdmModeloX, so renaming a class means changing its string here and wherever that name is
    // asked for.
    RegistraFormulario(QStringLiteral("TfrmModeloXXVIII"), [](QWidget *p) { return new TfrmModeloXXVIII(p); });
    RegistraFormulario(QStringLiteral("TfrmModeloX"), [](QWidget *p) { return new TfrmModeloX(p); });
    RegistraFormulario(QStringLiteral("TFAnexoVII"), [](QWidget *p) { return new TFAnexoVII(p); });
    RegistraFormulario(QStringLiteral("TfrmModeloXVIII"), [](QWidget *p) { return new TfrmModeloXVIII(p); });
    RegistraAnexo(QStringLiteral("TFAnexoVI"), [] { return std::make_unique<TFAnexoVI>(); });
    RegistraAnexo(QStringLiteral("TAnexoVII"), [] { return std::make_unique<TAnexoVII>(); });
    RegistraAnexo(QStringLiteral("TdmModeloXVIII"), [] { return std::make_unique<TdmModeloXVIII>(); });
    RegistraAnexo(QStringLiteral("TAnexoXV"), [] { return std::make_unique<TAnexoXV>(); });
    RegistraAnexo(QStringLiteral("TAnexoXVI"), [] { return std::make_unique<TAnexoXVI>(); });
    RegistraAnexo(QStringLiteral("TdmAnexoUnico"), [] { return std::make_unique<TdmAnexoUnico>(); });
    RegistraAnexo(QStringLiteral("TanexoXIX"), [] { return std::make_unique<TanexoXIX>(); });
    RegistraAnexo(QStringLiteral("TanexoXXI"), [] { return std::make_unique<TanexoXXI>(); });
    RegistraAnexo(QStringLiteral("TAnexoXXXV"), [] { return std::make_unique<TAnexoXXXV>(); });
    RegistraAnexo(QStringLiteral("TdmModelo29_D277"), [] { return std::make_unique<TdmModelo29_D277>(); });
    // The manual-entry models keep their tables in the year's database.
    RegistraAnexo(QStringLiteral("TdmModeloXXVIII"), [] { return std::make_unique<TdmModeloXXVIII>(*dm); });
    // dm is read when the factory runs, not at registration, so it may still be unset here but
    // must point to a live module by the time the annex is created.
    RegistraAnexo(QStringLiteral("TdmModeloX"), [] { return std::make_unique<TdmModeloX>(*dm); });
}
