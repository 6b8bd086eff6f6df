#include "reports/RegistroAnexosExecucao.h"

#include "core/Formularios.h"
#include "reports/FrmCaixa.h"
#include "reports/FrmModelosManuais.h"

void RegistraFormulariosAnexosExecucao()
{
    using namespace orb::anexos;
    RegistraFormulario(QStringLiteral("TfrmModeloXXVIII"), [](QWidget *p) { return new TfrmModeloXXVIII(p); });
    RegistraFormulario(QStringLiteral("TfrmModeloX"), [](QWidget *p) { return new TfrmModeloX(p); });
    RegistraFormulario(QStringLiteral("TFAnexoVII"), [](QWidget *p) { return new TFAnexoVII(p); });
    RegistraFormulario(QStringLiteral("TfrmModeloXVIII"), [](QWidget *p) { return new TfrmModeloXVIII(p); });
}
