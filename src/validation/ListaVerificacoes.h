#pragma once
// A list of named checks over one context, run in the list's order. A check
// that applies only to some states, years or answers says so itself and
// returns; an exception from one leaves the rest unrun.

namespace orb::validation {

template <typename Contexto> struct VerificacaoNomeada {
    const char *nome; // how a reader or a test knows the check
    void (*executa)(Contexto &);
};

template <typename Lista, typename Contexto> void ExecutaEmOrdem(const Lista &verificacoes, Contexto &x)
{
    for (const VerificacaoNomeada<Contexto> &v : verificacoes)
        v.executa(x);
}

} // namespace orb::validation
