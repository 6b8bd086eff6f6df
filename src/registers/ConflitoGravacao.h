#pragma once
// The question a save asks when another user changed, since this window read
// it, a column the save is about to write: the other's value shown next to
// what was read and what was typed, the typed work kept, and the user's
// choice passed on to the dataset layer.

#include "platform/dataset/Resolver.h"

#include <optional>

namespace orb::cadastros {

enum class EscolhaConflito { GravarPorCima, ManterDoOutro, Recarregar, Cancelar };

// Asks through Dialogs; Esc or the close button is Cancelar.
EscolhaConflito PerguntaConflito(const orb::ds::RowConflict &conflito);

// The handler a save installs (a provider's onConflict, or the
// relationships' writes): asks, and remembers the choice that stopped it.
class ConflitosGravacao {
public:
    orb::ds::ConflictAnswer operator()(const orb::ds::RowConflict &conflito);
    // Before each save.
    void Reinicia() { m_parada.reset(); }
    // The save stopped at the question: nothing was written.
    bool Parou() const { return m_parada.has_value(); }
    // ... and the user asked for the stored row.
    bool Recarregar() const { return m_parada == EscolhaConflito::Recarregar; }

private:
    std::optional<EscolhaConflito> m_parada;
};

} // namespace orb::cadastros
