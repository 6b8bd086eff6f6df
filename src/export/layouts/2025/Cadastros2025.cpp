/*
 * Gives the twelve auxiliary-register sections of the 2025 class empty bodies, so a call to one
 * returns without reading the database or adding a node.
 */
#include "export/layouts/2025/UdmGeral_2025.h"

// The sections of CadastrosAuxiliares.xml.

namespace orb::exporta {

void TdmGeral2025::Orcamento() {}
void TdmGeral2025::UnidadeOrcamentaria() {}
void TdmGeral2025::Programas() {}
void TdmGeral2025::Acao() {}
void TdmGeral2025::CadastroDazaru() {}
void TdmGeral2025::Decretos() {}
void TdmGeral2025::ConciliacaoBancaria() {}
void TdmGeral2025::Fornecedores() {}
void TdmGeral2025::AgentePolitico() {}
void TdmGeral2025::Ordenador() {}
void TdmGeral2025::Gestor() {}
void TdmGeral2025::Metas() {}

} // namespace orb::exporta
