#pragma once
// The execution annexes without a parameter window of their own, on the
// annex frame: each takes the selection's parameters, loads its rows in
// PreparaDados and lays out its bands under the frame's header and over its
// signature regions. Each prints from a file named after what it prints
// (RelConvenios.cpp, ...); the table of RegistroAnexos.cpp says which.

#include "reports/ConsultaAnexo.h"
#include "reports/LimiteSuplementacao.h"
#include "reports/ModuloAnexo.h"
#include "reports/RelAnexo.h"

namespace orb::anexos {

// Expense execution: "ANEXO V" (tag 0) or "MODELO XXI" (tag 1).
class TFAnexoVI : public TModuloAnexo {
public:
    TFAnexoVI();
    orb::report::MemoryPipeline cdsDados;

protected:
    bool PreparaDados() override;
};

// Agreements in force, "ANEXO XIII".
class TAnexoXV : public TModuloAnexo {
public:
    TAnexoXV();
    orb::report::MemoryPipeline qrDados;

protected:
    bool PreparaDados() override;
};

// Goals and priorities: the same content whatever month or entity.
class TAnexoXVI : public TModuloAnexo {
public:
    TAnexoXVI();
    orb::report::MemoryPipeline cdsMetas;
    void Imprimir() { Imprime(); }

protected:
    bool PreparaDados() override;
};

// Commitments liquidated in the month, "ANEXO ÚNICO".
class TdmAnexoUnico : public TModuloAnexo {
public:
    TdmAnexoUnico();
    orb::report::MemoryPipeline cdsDazaru;
    void Imprimir() { Imprime(); }

protected:
    bool PreparaDados() override;
};

// The blank forms "ANEXO XVIII" and "ANEXO XXI".
class TanexoXIX : public TModuloAnexo {
public:
    TanexoXIX();

protected:
    bool PreparaDados() override;
};
class TanexoXXI : public TModuloAnexo {
public:
    TanexoXXI();

protected:
    bool PreparaDados() override;
};

// Supplementary-credits limit, "ANEXO XXXV" (dtFim: the month's last day).
class TAnexoXXXV : public TModuloAnexo {
public:
    TAnexoXXXV();
    orb::report::MemoryPipeline cdsDecretos;
    MemoriaCalculo memoria;

protected:
    bool PreparaDados() override;
};

// Fixed and intangible asset summary, previewed only; its header is the
// entity's, not the frame's.
class TdmModelo29_D277 : public TModuloAnexo {
public:
    TdmModelo29_D277();
    int CODEMP = 0;
    int exercicio = 0;
    bool CkTipo = false;
    orb::report::MemoryPipeline cdsResumo;
    void Imprimir(bool tipo = false);

protected:
    bool PreparaDados() override;
};

} // namespace orb::anexos
