/*
 * Loads the terms once in the constructor, grouped by unit, and then answers from memory which of
 * them cover a given date. Rows changed in the database later are not seen until a new object is
 * built. Storing and looking up both pass the unit through ChaveTexto, so a stored "01 " is found
 * when "01" is asked; a key built another way would miss.
 */
#include "export/layouts/common/Ordenadores.h"

#include "core/ClasseCadcli.h"

#include <QSet>

namespace orb::exporta {

QStringView SemBrancosFinais(QStringView texto)
{
    while (!texto.isEmpty() && texto.back() == u' ')
        texto.chop(1);
    return texto;
}

QString ChaveTexto(const QString &texto) { return texto.left(SemBrancosFinais(texto).size()); }

OrdenadoresUnidade::OrdenadoresUnidade(orb::db::Connection &c, int cliente)
{
    const orb::db::ResultSet r =
        c.query(QStringLiteral("SELECT Z.UNIDADE, Z.DTINI, Z.DTFIM, Z.CODIGO, X.CPF FROM ORBQZ_ORDENADOR Z "
                               "INNER JOIN ORBQZ_AGENTEPOLITICO X ON Z.CODIGO_AG = X.CODIGO")
                + FiltroClienteDB(cliente, QStringLiteral("X"), QStringLiteral("AND"))
                + FiltroClienteDB(cliente, QStringLiteral("Z"), QStringLiteral("WHERE")));
    for (const auto &l : r.rows) {
        // A term without a unit or a date is never in force.
        if (l[0].isNull() || l[1].isNull() || l[2].isNull())
            continue;
        Termo t;
        t.inicio = l[1].toDate();
        t.fim = l[2].toDate();
        t.codigo = l[3].toInt64();
        t.temCpf = !l[4].isNull();
        t.cpf = l[4].toString();
        m_termos[ChaveTexto(l[0].toString())].push_back(t);
    }
}

OrdenadoresUnidade::Vigente OrdenadoresUnidade::Em(const QString &unidade, const QDate &data) const
{
    Vigente v;
    if (!data.isValid())
        return v;
    const auto achado = m_termos.constFind(ChaveTexto(unidade));
    if (achado == m_termos.constEnd())
        return v;
    const Termo *ultimo = nullptr;
    QSet<QString> cpfs;
    for (const Termo &t : *achado) {
        if (t.inicio > data || t.fim < data)
            continue;
        ++v.termos;
        // If terms from 1 January and 1 June both cover the date, the June one wins. The query
        // sets no order, so the code settles equal start dates.
        if (!ultimo || t.inicio > ultimo->inicio || (t.inicio == ultimo->inicio && t.codigo > ultimo->codigo))
            ultimo = &t;
        if (t.temCpf)
            cpfs.insert(ChaveTexto(t.cpf));
    }
    // The CPF can be empty although termos is above zero, when the chosen term has none.
    if (ultimo)
        v.cpf = ultimo->cpf;
    v.cpfs = int(cpfs.size());
    return v;
}

} // namespace orb::exporta
