#pragma once
// The checks of the funding-source consistency report
// (TVerificacoesCadastro::VERIFICACOES_DESCON_DETALHE), by name, in the
// order the report runs them over one run of its own.

#include "validation/ListaVerificacoes.h"

#include <span>

namespace orb::validation {

// One run of the report; its file holds it whole.
struct RelatorioFontes;

std::span<const VerificacaoNomeada<RelatorioFontes>> VerificacoesFontes();

} // namespace orb::validation
