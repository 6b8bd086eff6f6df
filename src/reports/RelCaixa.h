#pragma once
// The printed cash account demonstrative (annex VI of the resolution list)
// and the bank-movement demonstrative of one account (model XVIII), on the
// annex frame.

#include "reports/ConsultaAnexo.h"
#include "reports/LivroCaixa.h"
#include "reports/ModuloAnexo.h"
#include "reports/RelAnexo.h"

namespace orb::anexos {

// TAnexoVII: the parameters come from the selection form.
class TAnexoVII : public TModuloAnexo {
public:
    TAnexoVII();
    bool chDesconto = false;
    int RadioGroup = 0; // 0 "Caixa e Bancos", 1 "Só caixas"
    LivroCaixa livro;
    // What a page's header carries: the opening balance on the first page,
    // else the running balance of the page before's last line (linha is the
    // report's line count as the page starts).
    orb::Decimal SaldoTransportado(int pagina, int linha) const;

protected:
    bool PreparaDados() override;
};

// TdmModeloXVIII: previewed only; edConta is the account its window gives.
class TdmModeloXVIII : public TModuloAnexo {
public:
    TdmModeloXVIII();
    QString edConta;
    orb::Decimal SALDOFINAL;
    MovimentoBancario movimento;

    using TModuloAnexo::Imprime;
    void Imprime(const QString &conta);

protected:
    bool PreparaDados() override;
};

} // namespace orb::anexos
