#pragma once
// The consortium transfers annex ("ANEXO XII" / "MODELO XXVI"): what each
// participating municipality paid in the month and up to its end.

#include "reports/ModuloAnexo.h"

#include "platform/base/Decimal.h"

#include <QStringList>
#include <vector>

struct LinhaConsorcio {
    int FICHA = 0;
    int CODIF = 0;
    QString NOME;
    orb::Decimal MES, ACUMULADO;
};

class TransferenciasConsorcio {
public:
    ParametrosAnexo p;
    int exercicio = 0;

    // The revenue codes of consortium transfers in a fiscal year.
    static QStringList CodigosConsorcio(int exercicio);
    CondicoesSQL Sql() const;
    void Abre(orb::db::Connection &conexao);
    std::vector<LinhaConsorcio> linhas;
    orb::Decimal TotalMes() const;
    orb::Decimal TotalAcumulado() const;
};
