// The factories of the data-fix forms, for the main window's commands.

#include "registers/forms/RegistroCorrecoes.h"
#include "core/Formularios.h"
#include "registers/forms/FrmConfereSaldo.h"
#include "registers/forms/FrmCorrecaoAbertura.h"
#include "registers/forms/FrmCorrecaoEnvio.h"

using namespace orb::registros;

// Files a factory for each data-fix form under its class name. The string is not tied to the class
// by the compiler: renaming a class leaves the old string in place, and the two must be changed
// together. Each lambda passes on the parent it receives, so a form with a parent is deleted by
// it.
void RegistraFormulariosCorrecoes()
{
    // The lambda captures nothing, so it stays usable after this function returns.
    RegistraFormulario(QStringLiteral("TfrmContaCorrenteQZ"), [](QWidget *p) { return new TfrmContaCorrenteQZ(p); });
    RegistraFormulario(QStringLiteral("TfrmAcertaFornecedorQZ"),
                       [](QWidget *p) { return new TfrmAcertaFornecedorQZ(p); });
    RegistraFormulario(QStringLiteral("TfrmAcerto"), [](QWidget *p) { return new TfrmAcerto(p); });
    RegistraFormulario(QStringLiteral("TfrmAcertaContaBancariaTipo"),
                       [](QWidget *p) { return new TfrmAcertaContaBancariaTipo(p); });
    RegistraFormulario(QStringLiteral("TfrmAcertaCODLO_RP"), [](QWidget *p) { return new TfrmAcertaCODLO_RP(p); });
    RegistraFormulario(QStringLiteral("TfrmAcertaCNPJConsignacao"),
                       [](QWidget *p) { return new TfrmAcertaCNPJConsignacao(p); });
    RegistraFormulario(QStringLiteral("TFConfereSaldo"), [](QWidget *p) { return new TFConfereSaldo(p); });
}
