#pragma once
// The commitment and payment lists of the month: commitments issued
// (TAnexoVIII), payments made (TAnexoIX, opened through its parameter form)
// and the commitments against the covid-19 pandemic (TanexoXXII).

#include "reports/ModuloAnexo.h"

class TAnexoVIII : public TModuloAnexo {
public:
    TAnexoVIII();
    // The rows printed: NEMPG, DATAE, UND, FUNCAO, PROJATIV, CATEC, VADEM,
    // VAPAG (paid in the month), APAGAR, NOME.
    orb::report::MemoryPipeline cdsEmpEmi;

protected:
    bool PreparaDados() override;
};

class TAnexoIX : public TModuloAnexo {
public:
    TAnexoIX();
    // The two kinds of the parameter form: budget and extra-budget.
    void Imprime(bool orcamentaria, bool extraOrcamentaria);
    using TModuloAnexo::Imprime;
    // "ORÇAMENTÁRIA", "EXTRA ORÇAMENTÁRIA" or empty (both kinds or neither).
    QString LinhaTipo() const;
    // NEMPG, DATAE, DTPAG, CONTA, NROCHEQUE, PROC, NOME, VAPAG, DESCO.
    orb::report::MemoryPipeline cdsPagamentos;
    bool Orcamentaria = true, ExtraOrcamentaria = false;

protected:
    bool PreparaDados() override;
};

class TanexoXXII : public TModuloAnexo {
public:
    TanexoXXII();
    // VINGRUPO, VINCODIGO, NEMPG, DATAE, CODLO, FUNCAO, PROJATIV, ELEMENTO,
    // VADEM, VALOR_PAGO, VALOR_A_PAGAR, INSMF, NOME, OBJ_DE_EMPENHO.
    orb::report::MemoryPipeline cdsCovid;

protected:
    bool PreparaDados() override;
};

// "&OK" of the payments' parameter form: the warning about payments of the
// month without their split among commitments (information only), then the
// signatory check and the print.
void ImprimePagamentos(const ParametrosAnexo &p, bool orcamentaria, bool extraOrcamentaria);
// The payments of the month (liquidations paid) with no split row.
bool ExistemPagamentosSemRateio(orb::db::Connection &c, int mes, int exercicio);
// The parameter form's caption.
QString LegendaPagamentos(const QString &codemp);
