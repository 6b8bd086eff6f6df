#pragma once
// The pick dialogs the relationship forms open: the court code list, the
// sub-element list and the budget-unit search, each shown over the
// backdrop and answering the row picked.

#include "registers/RelacionamentoCATEC.h"
#include "registers/RelacionamentoTabelas.h"

#include <optional>

class QWidget;

namespace orb::cadastros {

// The CODIGO picked in the code pick list; nullopt when nothing was picked.
std::optional<QString> EscolheCodigo(const PedidoLista &pedido, QWidget *parent);
// The SUB picked in the sub-element list.
std::optional<QString> EscolheSubelemento(const PedidoListaCATEC &pedido, QWidget *parent);
// The budget-unit search: whether it closed with OK, and the UNIDADE then.
struct EscolhaUnidade {
    bool ok = false;
    QString unidade;
};
EscolhaUnidade EscolheUnidade(QWidget *parent);

} // namespace orb::cadastros
