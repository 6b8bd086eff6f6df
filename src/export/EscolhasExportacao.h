#pragma once
// What the export form gathers for a run, as the user left it.

#include <QString>

namespace orb::exporta {

// What the form gathered.
struct EscolhasExportacao {
    QString mes;                    // the month list's text ("03 - Março"); empty: none chosen
    bool parcial = false;           // "Gerar Mês Parcial"
    QString dataInicial, dataFinal; // the partial period as typed, dd/mm/yyyy
    QString pasta;                  // output folder (the run adds a missing closing separator)
    QString empresa;                // entity code as typed
    QString unidade, nomeEntidade;
    QString contador, gestor, controlador; // CPFs as typed (mask characters kept)
    bool consolidado = false;
};

} // namespace orb::exporta
