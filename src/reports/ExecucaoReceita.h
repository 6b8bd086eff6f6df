#pragma once
// The revenue execution annex ("ANEXO IV"): forecast and collection of every
// level of the revenue classification, from the database's RECEITA_NIVEL.

#include "reports/ModuloAnexo.h"

#include "platform/base/Decimal.h"

#include <vector>

struct LinhaReceitaNivel {
    QString NIVEL, NOME;
    orb::Decimal PREVISTO, MES, ATUAL, DIF_MAIS, DIF_MENOS;
    orb::Decimal ARRECADAR() const { return PREVISTO - ATUAL; }
};

class ReceitaPorNivel {
public:
    // Month, period, entity and link of the selection form.
    ParametrosAnexo p;
    int TagRelatorio = 0; // 0 official layout, 1 landscape A4

    // The "Totais" line and the level lines.
    CondicoesSQL SqlTotais() const;
    CondicoesSQL SqlNiveis() const;
    // Runs both statements.
    void Abre(orb::db::Connection &conexao);

    LinhaReceitaNivel totais;
    std::vector<LinhaReceitaNivel> niveis;

    // "VINGRUPO = g VINCODIGO = c", or empty (the line hidden) without group.
    QString LinhaVinculo() const;

private:
    CondicoesSQL periodo(const QString &texto) const;
    CondicoesSQL condicaoVinculo() const;
};
