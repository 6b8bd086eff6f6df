/*
 * Builds the condition that joins a commitment to its public work and checks whether a work
 * exists, with the key column spelt in one place for both.
 */
#include "registers/ChaveObra.h"

#include "registers/CondicoesSQL.h"

#include "platform/db/Connection.h"

namespace orb::cadastros {

QString ColunaChaveObra() { return QStringLiteral("SEQUENCIAL"); }

QString CondicaoObraEmpenho(const QString &aliasObra, const QString &aliasEmpenho)
{
    return aliasObra + u'.' + ColunaChaveObra() + QStringLiteral(" = ") + aliasEmpenho + QStringLiteral(".CODOBRA");
}

bool ObraCadastrada(orb::db::Connection &conexao, int codobra)
{
    // The query selects the constant 1, so a null answer can only mean that no row matched.
    return !conexao
                .scalar(QStringLiteral("SELECT FIRST 1 1 FROM CADOBRA O WHERE O.") + ColunaChaveObra()
                            + QStringLiteral(" = :CODOBRA") + DoCliente("O"),
                        {{QStringLiteral("CODOBRA"), orb::Value(codobra)}})
                .isNull();
}

} // namespace orb::cadastros
