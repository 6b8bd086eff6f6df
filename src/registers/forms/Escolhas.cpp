/*
 * Keeps one set of pick dialogs for the whole program and calls the installed one, answering
 * nullopt where none is.
 */
#include "registers/forms/Escolhas.h"

namespace orb::cadastros {

DialogosEscolha &Escolhas()
{
    static DialogosEscolha d;
    return d;
}

std::optional<QString> EscolheCodigo(const PedidoLista &pedido, QWidget *parent)
{
    return Escolhas().lista ? Escolhas().lista(pedido, parent) : std::nullopt;
}

std::optional<QString> EscolheSubelemento(const PedidoListaCATEC &pedido, QWidget *parent)
{
    return Escolhas().listaCATEC ? Escolhas().listaCATEC(pedido, parent) : std::nullopt;
}

std::optional<EscolhaUnidade> EscolheUnidade(QWidget *parent)
{
    if (!Escolhas().unidade)
        return std::nullopt;
    // A search closed without OK still answers a value, with ok false.
    return Escolhas().unidade(parent);
}

} // namespace orb::cadastros
