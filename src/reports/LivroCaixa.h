#pragma once
// The cash account demonstrative (the month's cash and bank entries with a
// running balance between the balance before the month and the balance at
// its end) and the bank-movement demonstrative of one account (its
// movements, with the counterpart account of every transfer).

#include "reports/ConsultaAnexo.h"

namespace orb::anexos {

// The period, entity and link of the parameters, and the window's options.
struct FiltroCaixa : ParametrosAnexo {
    bool semDescontos = false; // chDesconto
    bool soCaixas = false;     // RadioGroup 1
};

struct LivroCaixa {
    orb::Decimal saldoAnterior; // qrSaldoAnt
    orb::Decimal saldoAtual;    // qrSaldoAtual
    // qrMovimento: ORDPG, REG, DTLAN, ORDEM, BCO, CONTA, CHEQN, HISTORICO,
    // DEBITO, CREDITO, NTRANSF, SALDO, in REG order.
    orb::report::MemoryPipeline movimento;
    // The running balance after each line of movimento.
    std::vector<orb::Decimal> saldos;
};

// The three statements run afresh: every print numbers its lines from 1 and
// starts the running balance at the opening balance; a month without entries
// gives one line with the opening balance.
LivroCaixa CarregaLivroCaixa(orb::db::Connection &conexao, const FiltroCaixa &f);

// The period, entity, link and fund of the parameters, and the account.
struct FiltroMovimentoBancario : ParametrosAnexo {
    QString conta;
};

struct MovimentoBancario {
    // CdsDados: BANCO, NOME, AGENCIA, CONTA, TIPO, SALDOANTERIOR, DATA,
    // MOVBANCO, MOVAGENCIA, MOVCONTA, MOVTIPO, HISTO, MOVVALOR.
    orb::report::MemoryPipeline dados;
    orb::Decimal SALDOFINAL;
};

MovimentoBancario CarregaMovimentoBancario(orb::db::Connection &conexao, const FiltroMovimentoBancario &f);

// True when the account exists ("select saldo from descon where conta = ...").
bool ContaExiste(orb::db::Connection &conexao, const QString &conta);

} // namespace orb::anexos
