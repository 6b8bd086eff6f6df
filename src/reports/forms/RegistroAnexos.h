#pragma once
// The annexes of the two lists, registered by class name from one table
// (RegistroAnexos.cpp), and the lists' own windows: the lists, the
// signatories form.

#include "core/Formularios.h"
#include "reports/ModuloAnexo.h"

#include <QString>
#include <vector>

// Which start-up step registers a row; the program runs every step.
enum class GrupoAnexos { Listas, Contabeis, Execucao, Manuais, Obras };

// A class behind a list entry and its factory; empty when the row has none.
struct JanelaDoAnexo {
    QString classe;
    FabricaFormulario cria;
};
struct ModuloDoAnexo {
    QString classe;
    FabricaAnexo cria;
};

// One annex as the lists show it and the classes that serve it.
struct AnexoDasListas {
    const char *resolucao; // the entry's caption in the resolution list, "" when it has none
    const char *portaria;  // the entry's caption in the ordinance list, "" when it has none
    const char *acao;      // what the entry does ("tipo" of its action)
    GrupoAnexos grupo;
    JanelaDoAnexo janela; // the parameter or entry window the entry opens
    ModuloDoAnexo modulo; // the module that prints
};

// The table, in the order of the resolution list, then the models only the
// ordinance list has, then the annexes the main menu opens.
const std::vector<AnexoDasListas> &AnexosDasListas();
void RegistraAnexosDoGrupo(GrupoAnexos grupo);

// The annex lists, the signatories form and the commitment and payment lists.
void RegistraFormulariosAnexos();
// The annexes over the accounting data and their parameter windows.
void RegistraAnexosContabeis();
// The execution annexes and the manual-entry models.
void RegistraFormulariosAnexosExecucao();
// The manual-entry annexes III, XXIII, XXIV and model XXVII.
void RegistraFormulariosAnexosManuais();
