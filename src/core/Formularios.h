#pragma once
// The forms the main window's commands open, by class name. Each subsystem
// registers the factories of its forms (at start-up, before or after the
// main window exists); a command whose form has no factory is shown
// disabled.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Makes the form with the given parent (null: owned by the application).
// Modal commands show it with ShowModalComFundo when it is a QDialog (it is
// put into one otherwise); the multiple-document command makes it the child.
using FabricaFormulario = std::function<QWidget *(QWidget *parent)>;

void RegistraFormulario(const QString &classe, FabricaFormulario fabrica);
void RemoveFormulario(const QString &classe);
FabricaFormulario FabricaDe(const QString &classe);
bool FormularioRegistrado(const QString &classe);
QStringList FormulariosRegistrados();
