/*
 * Wraps Qt's event delivery so that an exception raised by a handler reaches TrataExcecao together
 * with the object that received the event.
 */
#include "core/forms/OrbApplication.h"

#include "core/uAppException.h"

OrbApplication::OrbApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool OrbApplication::notify(QObject *receiver, QEvent *event)
{
    return guarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

// Called inside guarded()'s catch block, where current_exception() still holds the error.
void OrbApplication::route(QObject *receiver) { TrataExcecao(receiver, std::current_exception()); }
