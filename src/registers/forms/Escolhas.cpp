#include "registers/forms/Escolhas.h"

// Until the pick dialogs exist, nothing is picked.
namespace orb::cadastros {

std::optional<QString> EscolheCodigo(const PedidoLista &, QWidget *) { return std::nullopt; }
std::optional<QString> EscolheSubelemento(const PedidoListaCATEC &, QWidget *) { return std::nullopt; }
EscolhaUnidade EscolheUnidade(QWidget *) { return {}; }

} // namespace orb::cadastros
