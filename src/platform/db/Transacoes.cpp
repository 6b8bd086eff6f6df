/*
 * Each scope on the connection's own transaction asks on construction whether one is already open,
 * and the answer decides who ends it. A scope that opened one commits it or rolls it back;
 * otherwise the caller's is left alone, worked in through a savepoint or taken over.
 * TransacaoParalela instead holds a handle of its own, null once ended.
 */
#include "platform/db/Transacoes.h"

namespace orb::db {

Consulta::Consulta(Connection &c, const QString &sql, const Params &params) : m_r(c.query(sql, params)) {}

const Value &Consulta::valor(int linha, const QString &coluna) const { return m_r.value(std::size_t(linha), coluna); }

LeituraTransacao::LeituraTransacao(Connection &c, const OpcoesTransacao &opcoes) : m_c(c), m_propria(!c.inTransaction())
{
    if (m_propria)
        m_c.startTransaction(opcoes);
}

LeituraTransacao::~LeituraTransacao() { Encerra(); }

void LeituraTransacao::Encerra() noexcept
{
    if (m_propria && m_c.inTransaction()) {
        try {
            m_c.commit();
        } catch (...) {
        }
    }
    // Lets the destructor follow an early Encerra without committing a transaction opened on the
    // connection since then.
    m_propria = false;
}

Transacao::Transacao(Connection &c, SeAberta seAberta, const OpcoesTransacao &opcoes)
    : m_c(c), m_seAberta(seAberta), m_propria(!c.inTransaction())
{
    if (m_propria) {
        m_c.startTransaction(opcoes);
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
    // Reached only when the commit or release did not throw, so after a failure the destructor
    // still undoes the work.
    m_feita = true;
}

void Transacao::Desfaz() noexcept
{
    if (m_feita)
        return;
    // Set before the attempt, so the destructor does not repeat a rollback that failed.
    m_feita = true;
    try {
        if (m_propria || m_seAberta == SeAberta::Conclui) {
            if (m_c.inTransaction())
                m_c.rollback();
        } else if (m_seAberta == SeAberta::Salva) {
            m_c.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
            // Rolling back to a savepoint leaves it in place, so it still has to be released.
            m_c.execute(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint + QStringLiteral(" ONLY"));
        }
    } catch (...) {
    }
}

TransacaoParalela::TransacaoParalela(Connection &c, const OpcoesTransacao &opcoes) : m_c(c), m_tra(c.beginApart(opcoes))
{
}

TransacaoParalela::~TransacaoParalela() { Desfaz(); }

int TransacaoParalela::Executa(const QString &sql, const Params &params)
{
    if (!m_tra)
        throw FbError(QStringLiteral("Transação já encerrada"), {}, 0, FbError::Kind::Usage);
    return m_c.executeIn(m_tra, sql, params);
}

void TransacaoParalela::Confirma()
{
    if (!m_tra)
        return;
    void *t = m_tra;
    // Cleared before the call: if the commit throws, the destructor finds no handle and does not
    // end it twice.
    m_tra = nullptr;
    m_c.endApart(t, true);
}

void TransacaoParalela::Desfaz() noexcept
{
    if (!m_tra)
        return;
    void *t = m_tra;
    m_tra = nullptr;
    try {
        m_c.endApart(t, false);
    } catch (...) {
    }
}

} // namespace orb::db
