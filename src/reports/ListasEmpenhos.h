#pragma once
// The commitment and payment lists of the month: commitments issued
// (TAnexoVIII), payments made (TAnexoIX, opened through its parameter form)
// and the commitments against the covid-19 pandemic (TanexoXXII).

#include "reports/ModuloAnexo.h"

#include <initializer_list>
#include <vector>

// What the three lists share: columns from a table and the summary of the
// sums under their columns ("Total Geral") with the signatures.
class TListaAnexo : public TModuloAnexo {
protected:
    using TModuloAnexo::TModuloAnexo;
    enum class Tipo { Texto, Data, Valor };
    struct Coluna {
        QString titulo, campo;
        double x, largura;
        Tipo tipo = Tipo::Texto;
    };
    // The columns' titles in the page header at topo, their fields in the detail.
    void Colunas(double topo, std::initializer_list<Coluna> colunas);
    // The summary: a rule, "Total Geral", the sums of these columns' fields,
    // the signatures; "Nenhum dado encontrado" without rows.
    void TotalGeral(std::initializer_list<const char *> campos);

private:
    std::vector<Coluna> m_colunas;
};

class TAnexoVIII : public TListaAnexo {
public:
    TAnexoVIII();
    // The rows printed: NEMPG, DATAE, UND, FUNCAO, PROJATIV, CATEC, VADEM,
    // VAPAG (paid in the month), APAGAR, NOME.
    orb::report::MemoryPipeline cdsEmpEmi;

protected:
    bool PreparaDados() override;
};

class TAnexoIX : public TListaAnexo {
public:
    TAnexoIX();
    // The two kinds of the parameter form: budget and extra-budget.
    void Imprime(bool orcamentaria, bool extraOrcamentaria);
    using TListaAnexo::Imprime;
    // "ORÇAMENTÁRIA", "EXTRA ORÇAMENTÁRIA" or empty (both kinds or neither).
    QString LinhaTipo() const;
    // NEMPG, DATAE, DTPAG, CONTA, NROCHEQUE, PROC, NOME, VAPAG, DESCO and
    // EMPRESA (the entity's two-digit code), by entity, number and document.
    orb::report::MemoryPipeline cdsPagamentos;
    bool Orcamentaria = true, ExtraOrcamentaria = false;

protected:
    bool PreparaDados() override;

private:
    void MontaColunas();
    double m_topoColunas = 0;
    bool m_colunasMontadas = false;
};

// The leading digits of a commitment's number as a number ("135/2024" 135).
qint64 NumeroDoEmpenho(const QString &nempg);

class TanexoXXII : public TListaAnexo {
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
// signatory check and the print; false when the check stopped it.
bool ImprimePagamentos(const ParametrosAnexo &p, bool orcamentaria, bool extraOrcamentaria);
// The payments of the month (liquidations paid) with no split row.
bool ExistemPagamentosSemRateio(orb::db::Connection &c, int mes, int exercicio);
// The parameter form's caption.
QString LegendaPagamentos(const QString &codemp);
