#pragma once
// The bank reconciliation ("ANEXO I" / "MODELO XVII"): every account's lines
// of the database's CONCILIACAO at the month's end, each with its value at
// the end of the month before.

#include "reports/ModuloAnexo.h"

#include "platform/base/Decimal.h"

#include <QHash>
#include <vector>

struct LinhaConciliacao {
    QString BANCO, NOME, CONTA;
    int GRUPO = 0;
    QDate DATA;
    QString CHEQUE;
    orb::Decimal CREDIT, DEBIT, SALDO, SALDOINICIAL;
    QString NOME_1; // the line's history
};

class ConciliacaoBancaria {
public:
    ParametrosAnexo p;
    // Leave out lines without balance or movement.
    bool chComSaldo = false;

    CondicoesSQL Sql(const QString &conta) const;
    // Opening value of each line of the day before the month, by the line's identity.
    QHash<QString, orb::Decimal> SaldosIniciais(orb::db::Connection &conexao) const;
    void Abre(orb::db::Connection &conexao, const QString &conta);
    std::vector<LinhaConciliacao> linhas;

    // The kind's printed name and which amount its lines show.
    static QString NomeGrupo(int grupo);
    static orb::Decimal ValorGrupo(const LinhaConciliacao &l);
    // The printed captions by tag: annex label and title.
    QString Legenda() const;
    QString Titulo() const;
};
