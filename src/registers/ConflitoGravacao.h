#pragma once
// The question a save asks when another user changed, since this window read
// it, a column the save is about to write (or any column of a record about
// to be deleted): the other's value shown next to what was read and what was
// typed, the typed work kept, and the user's choice passed on to the dataset
// layer. The question is asked with no transaction open; the save then reads
// and compares again in a short transaction of its own.

#include "platform/dataset/Resolver.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orb::db {
class Connection;
}

namespace orb::cadastros {

enum class EscolhaConflito { GravarPorCima, ManterDoOutro, Recarregar, Cancelar };

// Asks through Dialogs; Esc or the close button is Cancelar. For a delete
// the choices are "Excluir Assim Mesmo" (GravarPorCima), Recarregar and
// Cancelar.
EscolhaConflito PerguntaConflito(const orb::ds::RowConflict &conflito);

// A record as a window shows it: each caption with the value of its field
// as read ("Conta 12345-6, Banco 001"), the empty ones left out, dates as
// dd/mm/yyyy.
orb::ds::RowNamer NomeDoRegistro(std::vector<std::pair<QString, QString>> rotulosCampos);

// The handler a save installs (a provider's onConflict, or the
// relationships' writes): asks, and remembers the choice that stopped it
// and the answers that let the save go on.
class ConflitosGravacao {
public:
    orb::ds::ConflictAnswer operator()(const orb::ds::RowConflict &conflito);
    // Before each save.
    void Reinicia()
    {
        m_parada.reset();
        m_decisoes.clear();
    }
    // Runs the save (which opens its transaction and commits it) until no
    // other user's change is left unanswered: at each one the save's
    // transaction is rolled back, the user asked, and the save run again.
    // A stop at the question raises EAbort.
    void Grava(orb::db::Connection &conexao, const std::function<void()> &grava);
    orb::ds::ConflictDecisions &Decisoes() { return m_decisoes; }
    // The window's captions of its fields (field, caption), which the
    // question names the columns by; a column without one keeps its field's
    // label.
    void Rotulos(std::vector<std::pair<QString, QString>> campoRotulo) { m_rotulos = std::move(campoRotulo); }
    // The save stopped at the question: nothing was written.
    bool Parou() const { return m_parada.has_value(); }
    // ... and the user asked for the stored row.
    bool Recarregar() const { return m_parada == EscolhaConflito::Recarregar; }

private:
    std::optional<EscolhaConflito> m_parada;
    orb::ds::ConflictDecisions m_decisoes;
    std::vector<std::pair<QString, QString>> m_rotulos;
};

} // namespace orb::cadastros
