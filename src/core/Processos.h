#pragma once
// Outside programs and the client-entity filter that services outside the
// central module use.

#include "platform/db/ClientScope.h"

#include <QString>
#include <QStringList>

// Starts the program with its arguments as a new process, without a shell
// and without waiting for it; the working folder is the caller's unless one
// is given. False when the process could not be started.
bool ExecutaProcesso(const QString &programa, const QStringList &argumentos = {}, const QString &pasta = {});

// The current client's filter (TCadCli::FiltraDB) for the alias and
// connective; empty while the central module or its client context does not
// exist.
orb::db::ClientCondition FiltroEntidade(const QString &alias, const QString &conector);
