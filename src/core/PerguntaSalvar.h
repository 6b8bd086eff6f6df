#pragma once
// The question every edit window asks before it closes with unsaved changes,
// whatever closes it (Esc, "Voltar", "Cancelar", the title bar).

#include <functional>

// Nothing changed: true at once. Otherwise "Deseja salvar as alterações?"
// (Sim / Não / Cancelar, Sim the default): Sim runs salva and closes only when
// it answers true; Não drops the changes (descarta, when given) and closes;
// Cancelar, or the question closed, keeps the window open with the edits.
bool PodeFecharComAlteracoes(bool alterado, const std::function<bool()> &salva,
                             const std::function<void()> &descarta = {});
