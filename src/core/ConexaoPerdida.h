#pragma once
// A connection found lost where the program writes: reopened in silence,
// and one message, never with the connection's settings or the engine's text.

#include <QString>

namespace orb::db {
class Connection;
}

// After a save failed: when the connection is gone, it is reopened and one
// message says the save was not done and can be tried again (the window
// keeps what was typed), or that the database cannot be reached, and the
// program ends. True when it was the connection (the caller shows nothing
// more); false when the connection is alive and the failure is the caller's
// to say.
bool ConexaoPerdidaNaGravacao(orb::db::Connection &conexao);
extern const QString kGravacaoReconectada;

// The part under it: whether the connection was alive, reopened, not
// reopened yet, or cannot reach the database (falha: the reason, to show
// before the program ends). Shows nothing.
struct Reconexao {
    enum Situacao { Viva, Reaberta, Adiada, Inalcancavel } situacao = Viva;
    QString falha;
};
Reconexao ReabreSePerdida(orb::db::Connection &conexao);

// The database cannot be reached under the running program: one message
// (what happened, falha: the reason, the engine's detalhe last when there is
// one), and the program ends.
void AvisaBancoInalcancavel(const QString &falha, const QString &detalhe = {});
