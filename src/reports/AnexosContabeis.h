#pragma once
// The printed annexes over the accounting data: each module of the annex
// frame opens its data (ConciliacaoBancaria.h, FluxoAlmoxarifado.h, ...) in
// PreparaDados and lays out its bands under the frame's header.

#include "reports/ConciliacaoBancaria.h"
#include "reports/CreditosAdicionais.h"
#include "reports/ExecucaoReceita.h"
#include "reports/FluxoAlmoxarifado.h"
#include "reports/ModuloAnexo.h"
#include "reports/PrecatoriosFundef.h"
#include "reports/RestosAPagar.h"
#include "reports/TransferenciasConsorcio.h"

#include "platform/report/ReportPipeline.h"

// Revenue execution ("ANEXO IV"), official or landscape layout.
class TFAnexoV : public TModuloAnexo {
public:
    TFAnexoV();
    ReceitaPorNivel dados;
    orb::report::MemoryPipeline cdsDazaru;
    void Imprimir() { Imprime(); }

protected:
    bool PreparaDados() override;
};

// Additional credits ("ANEXO IX" / "MODELO XXIV").
class TAnexoX : public TModuloAnexo {
public:
    TAnexoX();
    CreditosAdicionais dados;
    orb::report::MemoryPipeline cdsDecreto;

protected:
    bool PreparaDados() override;
};

// Remainders ("ANEXO XI" / "MODELO XXV").
class TAnexoXII : public TModuloAnexo {
public:
    TAnexoXII();
    RestosAPagar dados;
    orb::report::MemoryPipeline cdsDados;

protected:
    bool PreparaDados() override;
};

// Consortium transfers ("ANEXO XII" / "MODELO XXVI").
class TAnexoXIII : public TModuloAnexo {
public:
    TAnexoXIII();
    TransferenciasConsorcio dados;
    orb::report::MemoryPipeline cdsDados;

protected:
    bool PreparaDados() override;
};

// Bank reconciliation ("ANEXO I" / "MODELO XVII").
class TAnexoI : public TModuloAnexo {
public:
    TAnexoI();
    ConciliacaoBancaria dados;
    orb::report::MemoryPipeline CdsDados;
    // Leave out accounts without balance or movement.
    bool chComSaldo = false;
    // The account typed in the form (blank: every account).
    void Imprime(const QString &edConta);
    using TModuloAnexo::Imprime;

protected:
    bool PreparaDados() override;

private:
    QString m_conta;
};

// Stores flow ("ANEXO II").
class TAnexoII : public TModuloAnexo {
public:
    TAnexoII();
    FluxoAlmoxarifado dados;
    orb::report::MemoryPipeline qrFluxo;
    void Imprime(const QString &cbMes, const QString &EditDestino, const QString &EditCodDestino, int RadioGroup);
    using TModuloAnexo::Imprime;
    void relatorioPrev() override;

protected:
    bool PreparaDados() override;
};

// FUNDEF court orders ("ANEXO I"), previewed only.
class TAnexoIFUNDEF : public TModuloAnexo {
public:
    TAnexoIFUNDEF();
    PrecatoriosFundef dados;
    orb::report::MemoryPipeline cdsDetalhe;
    void Imprime(const QString &edConta, const QString &Fongrupo, const QString &Foncodigo);
    using TModuloAnexo::Imprime;
    void relatorioPrev() override;

protected:
    bool PreparaDados() override;

private:
    QString m_conta, m_grupo, m_codigo;
};
