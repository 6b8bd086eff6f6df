#pragma once
// The stores flow ("ANEXO II"): per item and destination, the month's
// opening stock, entries, exits, closing stock and costs.

#include "reports/ModuloAnexo.h"

#include "platform/base/Decimal.h"

#include <optional>
#include <vector>

struct LinhaFluxo {
    int GRUPO = 1;
    QString CADPRO, DISC1, UNID1;
    orb::Decimal SALDOANT, ENTRADAS, SAIDAS, SALDO;
    std::optional<orb::Decimal> CUSTOMEDIO, CUSTOTOTAL; // empty without entries
    QString DESTINO;
};

class FluxoAlmoxarifado {
public:
    // The arguments of Imprime, kept.
    QString cbMesValor, EditDestinoValor, EditCodDestinoValor;
    int RadioGroupValor = 0;               // 0 unit/sector, 1 accounting entity
    QString codemp = QStringLiteral("00"); // the selection form's entity
    int exercicio = 0;

    QDate Inicio() const;
    QDate Fim() const;
    CondicoesSQL Filtro() const;
    CondicoesSQL SqlAnterior(bool entradas) const; // qrEnt_Ant / qrSai_Ant
    CondicoesSQL SqlMovto() const;
    void Abre(orb::db::Connection &conexao);
    std::vector<LinhaFluxo> qrFluxo;
    // "UNIDADE/SETOR: " + name for option 0 with a destination, else blank.
    QString LinhaUnidade() const;
};

// The destination's name for a typed code; empty when none is registered.
std::optional<QString> NomeDestino(orb::db::Connection &conexao, const QString &codigo);
