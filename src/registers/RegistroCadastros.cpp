/*
 * Ties each form's class name to a lambda that builds a new instance under the parent widget it is
 * given; the names are lookup keys, so renaming one breaks whoever asks for it.
 */
#include "registers/RegistroCadastros.h"

#include "core/Formularios.h"
#include "registers/forms/UAgPolitico.h"
#include "registers/forms/UAgPoliticoGestorUnidade.h"
#include "registers/forms/UAgPoliticoOrdenador.h"

void RegistraFormulariosCadastros()
{
    RegistraFormulario(QStringLiteral("TFrmAgPolitico"), [](QWidget *p) { return new TFrmAgPolitico(p); });
    RegistraFormulario(QStringLiteral("TFrmAgPoliticoGestorUnidade"),
                       [](QWidget *p) { return new TFrmAgPoliticoGestorUnidade(p); });
    RegistraFormulario(QStringLiteral("TFrmAgPoliticoOrdenador"), [](QWidget *p) { return new TFrmAgPoliticoOrdenador(p); });
}
