#pragma once
// The execution annexes without a parameter window of their own: each takes
// the selection form's parameters, builds its rows and report, and prints
// through the annex frame.

#include "reports/ConsultaAnexo.h"
#include "reports/LimiteSuplementacao.h"
#include "reports/RelAnexo.h"

namespace orb::anexos {

// Expense execution: "ANEXO V" (tag 0) or "MODELO XXI" (tag 1).
class TFAnexoVI {
public:
    ParametrosAnexo parametros;
    RelatorioAnexo Relatorio(orb::db::Connection &conexao, const QString &exercicio) const;
    void Imprime();
};

// Agreements in force, "ANEXO XIII".
class TAnexoXV {
public:
    ParametrosAnexo parametros;
    RelatorioAnexo Relatorio(orb::db::Connection &conexao, const QString &exercicio) const;
    void Imprime();
};

// Goals and priorities: the same content whatever month or entity.
class TAnexoXVI {
public:
    RelatorioAnexo Relatorio(orb::db::Connection &conexao, const QString &exercicio) const;
    void Imprimir();
};

// Commitments liquidated in the month, "ANEXO ÚNICO".
class TdmAnexoUnico {
public:
    ParametrosAnexo parametros;
    RelatorioAnexo Relatorio(orb::db::Connection &conexao, const QString &exercicio) const;
    void Imprimir();
};

// The blank forms "ANEXO XVIII" and "ANEXO XXI".
class TanexoXIX {
public:
    ParametrosAnexo parametros;
    RelatorioAnexo Relatorio(const QString &exercicio) const;
    void Imprime();
};
class TanexoXXI {
public:
    ParametrosAnexo parametros;
    RelatorioAnexo Relatorio(const QString &exercicio) const;
    void Imprime();
};

// Supplementary-credits limit, "ANEXO XXXV".
class TAnexoXXXV {
public:
    ParametrosAnexo parametros; // dtFim: the month's last day
    RelatorioAnexo Relatorio(orb::db::Connection &conexao, const QString &exercicio) const;
    void Imprime();
};

// Fixed and intangible asset summary, previewed only.
class TdmModelo29_D277 {
public:
    int CODEMP = 0;
    int exercicio = 0;
    RelatorioAnexo Relatorio(orb::db::Connection &conexao, bool CkTipo) const;
    void Imprimir(bool CkTipo = false);
};

} // namespace orb::anexos
