#pragma once
// The one key that ties a commitment to a public work: the works register
// writes CADOBRA.SEQUENCIAL, and a commitment names it in DESPES.CODOBRA.
// Every query that joins the two (relationship form, works list, export)
// takes the condition from here.

#include <QString>

namespace orb::db {
class Connection;
}

namespace orb::cadastros {

// The works register's key column ("SEQUENCIAL").
QString ColunaChaveObra();
// "<obra>.SEQUENCIAL = <empenho>.CODOBRA", for a JOIN or a WHERE.
QString CondicaoObraEmpenho(const QString &aliasObra, const QString &aliasEmpenho);
// True when a work with that key is registered.
bool ObraCadastrada(orb::db::Connection &conexao, int codobra);

} // namespace orb::cadastros
