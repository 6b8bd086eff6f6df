#pragma once
// The pick dialogs the relationship forms open: the court code list
// (TFLista), the sub-element list (TFListaCATEC) and the budget-unit search
// (TFrmPesqUnidadeOrc), each shown over the backdrop and answering the row
// picked. The module that owns those dialogs installs them here; until it
// does, nothing is picked.

#include "registers/RelacionamentoCATEC.h"
#include "registers/RelacionamentoTabelas.h"

#include <functional>
#include <optional>

class QWidget;

namespace orb::cadastros {

// The budget-unit search: whether it closed with OK, and its UNIDADE then.
struct EscolhaUnidade {
    bool ok = false;
    QString unidade;
};

struct DialogosEscolha {
    // TFLista with LISTA, pNome, lblStatus and edCodigo (text, enabled) from
    // the request; the cdsDados.CODIGO under the cursor after OK.
    std::function<std::optional<QString>(const PedidoLista &, QWidget *)> lista;
    // TFListaCATEC with pNome, ELEMENTO, DESDOBRO and lblStatus; cdsDados.SUB after OK.
    std::function<std::optional<QString>(const PedidoListaCATEC &, QWidget *)> listaCATEC;
    // TFrmPesqUnidadeOrc; Query1.UNIDADE after OK.
    std::function<EscolhaUnidade(QWidget *)> unidade;
};
DialogosEscolha &Escolhas();

std::optional<QString> EscolheCodigo(const PedidoLista &pedido, QWidget *parent);
std::optional<QString> EscolheSubelemento(const PedidoListaCATEC &pedido, QWidget *parent);
// nullopt when no search is installed (the entity is left as it is).
std::optional<EscolhaUnidade> EscolheUnidade(QWidget *parent);

} // namespace orb::cadastros
