/*
 * Starts detached programs and supplies the current client's filter; a blank program name gives
 * false, a missing client context an empty condition.
 */
#include "core/Processos.h"

#include "core/BaseDados.h"

#include <QProcess>

bool ExecutaProcesso(const QString &programa, const QStringList &argumentos, const QString &pasta)
{
    if (programa.trimmed().isEmpty())
        return false;
    return QProcess::startDetached(programa, argumentos, pasta);
}

orb::db::ClientCondition FiltroEntidade(const QString &alias, const QString &conector)
{
    if (!dm || !dm->Cadcli)
        return {};
    return dm->Cadcli->FiltraDB(alias, conector);
}
