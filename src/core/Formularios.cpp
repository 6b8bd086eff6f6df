/*
 * Keeps a process-wide map from class name to form factory, which the registering and looking-up
 * functions share.
 */
#include "core/Formularios.h"

#include <QMap>

namespace {

QMap<QString, FabricaFormulario> &registro()
{
    // Built on first use, so registrations made during static initialisation find it ready.
    static QMap<QString, FabricaFormulario> r;
    return r;
}

} // namespace

void RegistraFormulario(const QString &classe, FabricaFormulario fabrica)
{
    // A second registration replaces the first; an empty factory removes the entry, so a
    // registered name can be called.
    if (fabrica)
        registro().insert(classe, std::move(fabrica));
    else
        registro().remove(classe);
}

void RemoveFormulario(const QString &classe) { registro().remove(classe); }

FabricaFormulario FabricaDe(const QString &classe) { return registro().value(classe); }

bool FormularioRegistrado(const QString &classe) { return registro().contains(classe); }

QStringList FormulariosRegistrados() { return registro().keys(); }
