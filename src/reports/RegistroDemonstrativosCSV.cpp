// The forms of the demonstratives and of the CSV exports, by the class names
// the main window's commands open.

#include "reports/RegistroDemonstrativosCSV.h"

#include "core/Formularios.h"
#include "reports/forms/FrmDemonstrativos.h"
#include "reports/forms/FrmExportaCSV.h"
#include "reports/uDM_ANEXO_OBRAS.h"

void RegistraFormulariosDemonstrativosCSV()
{
    RegistraFormulario(QStringLiteral("TfrmGerarRelatorio"), [](QWidget *p) { return new TfrmGerarRelatorio(p); });
    RegistraFormulario(QStringLiteral("TFrmDemSaude"), [](QWidget *p) { return new TFrmDemSaude(p); });
    RegistraFormulario(QStringLiteral("TFrmDemEnsino"), [](QWidget *p) { return new TFrmDemEnsino(p); });
    // The works annex and list, opened from the annex selection.
    RegistraAnexo(QStringLiteral("TDM_ANEXO_OBRAS"), []() -> std::unique_ptr<TModuloAnexo> {
        return dm ? std::make_unique<TDM_ANEXO_OBRAS>(*dm) : nullptr;
    });
}
