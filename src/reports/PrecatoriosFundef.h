#pragma once
// The FUNDEF court-orders annex ("ANEXO I", "PRECATÓRIOS FUNDEF"): the
// account that received the money, its receipts and balances, and the
// commitments paid from it.

#include "reports/ModuloAnexo.h"

#include "platform/base/Decimal.h"

#include <vector>

struct LinhaContaFundef {
    QString CONTA, AGENCIA;
    orb::Decimal SALDOINICIAL, SALDO;
    QDateTime DTREC;
    orb::Decimal VALOR_RECEBIDO;
};

struct LinhaEmpenhoFundef {
    QString NEMPG, CODLO;
    int ANO = 0;
    QString CREDOR;
    orb::Decimal VALOR;
    QString NUM_PROCESSO_LIC, LICITACAO, NUM_PROCESSO_CONT, CONTRATO;
};

class PrecatoriosFundef {
public:
    // The account's part and the commitments paid by payment orders drawn on
    // it, narrowed to the expense records' source group and code when given.
    CondicoesSQL SqlDados(const QString &conta) const;
    CondicoesSQL SqlDetalhe(const QString &conta, const QString &fongrupo, const QString &foncodigo) const;
    void Abre(orb::db::Connection &conexao, const QString &conta, const QString &fongrupo, const QString &foncodigo);
    std::vector<LinhaContaFundef> CdsDados;
    std::vector<LinhaEmpenhoFundef> cdsDetalhe;
};
