// The forms of the demonstratives and of the CSV exports, by the class names
// the main window's commands open.

#include "reports/forms/RegistroDemonstrativosCSV.h"

#include "core/Formularios.h"
#include "reports/forms/FrmDemonstrativos.h"
#include "reports/forms/FrmExportaCSV.h"
#include "reports/forms/RegistroAnexos.h"

void RegistraFormulariosDemonstrativosCSV()
{
    RegistraFormulario(QStringLiteral("TfrmGerarRelatorio"), [](QWidget *p) { return new TfrmGerarRelatorio(p); });
    RegistraFormulario(QStringLiteral("TFrmDemSaude"), [](QWidget *p) { return new TFrmDemSaude(p); });
    RegistraFormulario(QStringLiteral("TFrmDemEnsino"), [](QWidget *p) { return new TFrmDemEnsino(p); });
    // The works annex and list, opened from the annex selection.
    RegistraAnexosDoGrupo(GrupoAnexos::Obras);
}
