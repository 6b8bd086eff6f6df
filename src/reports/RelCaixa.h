#pragma once
// The printed cash account demonstrative (annex VI of the resolution list)
// and the bank-movement demonstrative of one account (model XVIII).

#include "reports/ConsultaAnexo.h"
#include "reports/LivroCaixa.h"
#include "reports/RelAnexo.h"

namespace orb::anexos {

// TAnexoVII: the parameters come from the selection form.
class TAnexoVII {
public:
    ParametrosAnexo parametros;
    bool chDesconto = false;
    int RadioGroup = 0; // 0 "Caixa e Bancos", 1 "Só caixas"

    LivroCaixa Dados(orb::db::Connection &conexao) const;
    RelatorioAnexo Relatorio(LivroCaixa &livro, const QString &exercicio) const;
    void Imprime();
};

// TdmModeloXVIII: previewed only.
class TdmModeloXVIII {
public:
    ParametrosAnexo parametros;
    orb::Decimal SALDOFINAL;

    MovimentoBancario Dados(orb::db::Connection &conexao, const QString &edConta) const;
    RelatorioAnexo Relatorio(MovimentoBancario &m) const;
    void Imprime(const QString &edConta);
};

void ImprimeAnexoVII(const ParametrosAnexo &p, bool semDescontos, bool soCaixas);
void ImprimeModeloXVIII(const ParametrosAnexo &p, const QString &conta);

} // namespace orb::anexos
