#include "platform/db/Transacoes.h"

#include "platform/db/NoWaitTransaction.h"

namespace orb::db {

Consulta::Consulta(Connection &c, const QString &sql, const Params &params) : m_r(c.query(sql, params)) {}

const Value &Consulta::valor(int linha, const QString &coluna) const { return m_r.value(std::size_t(linha), coluna); }

LeituraTransacao::LeituraTransacao(Connection &c) : m_c(c), m_propria(!c.inTransaction())
{
    if (m_propria)
        m_c.startTransaction();
}

LeituraTransacao::~LeituraTransacao()
{
    if (m_propria && m_c.inTransaction()) {
        try {
            m_c.commit();
        } catch (...) {
        }
    }
}

Transacao::Transacao(Connection &c, SeAberta seAberta, bool wait)
    : m_c(c), m_seAberta(seAberta), m_propria(!c.inTransaction())
{
    if (m_propria) {
        startTransaction(m_c, wait);
    } else if (m_seAberta == SeAberta::Salva) {
        // A name of its own: one inside another keeps the outer savepoint.
        static int contador = 0;
        m_savepoint = QStringLiteral("ESCRITA_ATOMICA_%1").arg(++contador);
        m_c.execute(QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
}

Transacao::~Transacao()
{
    if (!m_feita)
        Desfaz();
}

void Transacao::Confirma()
{
    if (m_propria || m_seAberta == SeAberta::Conclui)
        m_c.commit();
    else if (m_seAberta == SeAberta::Salva)
        m_c.execute(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint + QStringLiteral(" ONLY"));
    m_feita = true;
}

void Transacao::Desfaz() noexcept
{
    if (m_feita)
        return;
    m_feita = true;
    try {
        if (m_propria || m_seAberta == SeAberta::Conclui) {
            if (m_c.inTransaction())
                m_c.rollback();
        } else if (m_seAberta == SeAberta::Salva) {
            m_c.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
            m_c.execute(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint + QStringLiteral(" ONLY"));
        }
    } catch (...) {
    }
}

} // namespace orb::db
