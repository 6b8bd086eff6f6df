#pragma once
// What the data-fix forms share: the client filter of their statements, the
// year's connection made fresh when a fix form opens, the per-user folder of
// their scratch files and the month references of the year.

#include "platform/db/ClientScope.h"

#include <QString>
#include <QStringList>

class TCadCli;
namespace orb::db {
class Connection;
}

namespace orb::registros {

// " AND ALIAS.DB = n " (or with the given joining word); empty without a
// client structure or without a client context.
orb::db::ClientCondition FiltroCliente(TCadCli *cliente, const QString &alias,
                                       const QString &juncao = QStringLiteral("AND"));

// Drops and opens the connection again, so the fix reads what others
// committed; the session's client value is set again.
void RenovaConexao(orb::db::Connection &conexao, TCadCli *cliente);
// Opens the connection when it is closed (and sets the session's client).
orb::db::Connection &Conectada(orb::db::Connection &conexao, TCadCli *cliente);

// The scratch files of the fixes: a folder of the user's own (never a
// fixed name in a shared folder), made on demand.
QString PastaTemporariaUsuario();

// "01.<ano>" .. "12.<ano>": the month references a row can be sent under.
QStringList ReferenciasDoAno(const QString &exercicio);

// Message box titled "Atenção" with the information icon.
void Atencao(const QString &texto);

} // namespace orb::registros
