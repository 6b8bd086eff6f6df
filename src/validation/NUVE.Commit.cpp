/*
 * Saves the pending changes of several queries, or runs a list of SQL statements, as one
 * transaction on one connection, so that either all of it is kept or none. Both methods open the
 * connection if needed, do the work, confirm, and on failure undo before reporting. With pSilent a
 * failure of the work comes back as false instead of an exception.
 */
#include "validation/NUVE.Commit.h"

#include "platform/dataset/DataSetError.h"
#include "platform/db/Transacoes.h"

#include <stdexcept>

namespace {

// The batch's transaction, or the one the caller opened, taken over.
orb::db::Transacao iniciaLote(orb::db::Connection &c)
{
    if (!c.isConnected())
        c.connect();
    return orb::db::Transacao(c, orb::db::SeAberta::Conclui);
}

} // namespace

// Always throws; New builds the single instance through the constructor that takes the Instancia
// tag.
TNUVECommit::TNUVECommit()
{
    throw std::runtime_error(
        QStringLiteral("Não use o constructor da classe diretamente, recupere a instância ativa com %1.New")
            .arg(QStringLiteral("TNUVECommit"))
            .toStdString());
}

std::shared_ptr<INUVECommit> TNUVECommit::New()
{
    static const std::shared_ptr<INUVECommit> instancia(new TNUVECommit(Instancia{}));
    return instancia;
}

bool TNUVECommit::SalvarQuery(const std::vector<orb::TFDQuery *> &pQuerys, bool pSilent)
{
    if (pQuerys.empty() || !pQuerys.front() || !pQuerys.front()->connection())
        throw std::invalid_argument("SalvarQuery: no query with a connection");
    // The transaction runs on the first query's connection, so the other queries must share it to
    // be part of the batch.
    orb::db::Connection &c = *pQuerys.front()->connection();
    orb::db::Transacao lote = iniciaLote(c);
    try {
        for (std::size_t i = 0; i < pQuerys.size(); ++i) {
            orb::TFDQuery &q = *pQuerys[i];
            if (!q.active() || q.changeCount() == 0)
                continue;
            QString erroLinha;
            const auto anterior = q.onUpdateError;
            // Keeps the first refused row's message for the exception below. The handler refers to
            // a local variable, so the query's own handler is put back on both ways out.
            q.onUpdateError = [&](orb::ds::DataSetError &e, orb::ds::UpdateKind, orb::ds::ResolverResponse &) {
                if (erroLinha.isEmpty())
                    erroLinha = e.message();
            };
            int falhas = 0;
            try {
                falhas = q.applyUpdates(-1);
            } catch (...) {
                q.onUpdateError = anterior;
                throw;
            }
            q.onUpdateError = anterior;
            if (falhas > 0)
                throw std::runtime_error(QStringLiteral("%1(%2) - ApplyUpdates: Erro: %3")
                                             .arg(q.name())
                                             .arg(i)
                                             .arg(erroLinha)
                                             .toStdString());
        }
        lote.Confirma();
        // The change logs are dropped only after the database has confirmed.
        for (orb::TFDQuery *q : pQuerys)
            if (q->active())
                q->commitUpdates();
        return true;
    } catch (const std::exception &) {
        // Undone before the queries are read again.
        lote.Desfaz();
        for (orb::TFDQuery *q : pQuerys) {
            if (!q->active())
                continue;
            // A query that cannot be read again is left closed, and its error is held here so the
            // first failure is the one rethrown.
            try {
                // Rows applied before the failure left the change log: read
                // the query again so it holds what the database kept.
                q->cancelUpdates();
                q->close();
                q->open();
            } catch (const std::exception &) {
                q->close();
            }
        }
        if (!pSilent)
            throw;
        return false;
    }
}

// Runs the statements in list order, skipping blank ones; the first failure undoes those before
// it.
bool TNUVECommit::ExecutarSql(orb::db::Connection &pConecao, const QStringList &pSQL, bool pSilent)
{
    orb::db::Transacao lote = iniciaLote(pConecao);
    try {
        for (const QString &texto : pSQL)
            if (!texto.trimmed().isEmpty())
                pConecao.execute(texto);
        lote.Confirma();
        return true;
    } catch (const std::exception &) {
        lote.Desfaz();
        if (!pSilent)
            throw;
        return false;
    }
}
