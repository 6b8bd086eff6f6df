#pragma once
// The additional credits annex ("ANEXO IX" / "MODELO XXIV"): the decrees
// from 1 January to the month's end with each one's credits by funding, and
// the credits set against the supplementation the budget law authorises.

#include "reports/ModuloAnexo.h"

#include "platform/base/Decimal.h"

#include <optional>
#include <vector>

struct LinhaDecreto {
    QString LEI;
    QDate DTLEI;
    int DECRETO = 0; // the decree's number
    QDate DTLAN;
    // Sums by funding; empty when the decree has none of that kind.
    std::optional<orb::Decimal> SUPERAVIT, EXCESSOARR, ANULACAO, OPERACAO;
    orb::Decimal VALOR() const;
};

// One summary line: the sum and its share of the appropriations (%).
struct LinhaResumo {
    std::optional<orb::Decimal> soma;
    std::optional<orb::Decimal> percentual; // three decimals
    // label + sum "##,##0.00" + "  ( " + percentage + "% )"
    QString texto(const QString &rotulo) const;
};

class CreditosAdicionais {
public:
    ParametrosAnexo p;
    int exercicio = 0;

    // The budget law's number is a non-negative integer; else the message
    // is shown and nothing is printed.
    bool VerificaLei(orb::db::Connection &conexao) const;
    void Abre(orb::db::Connection &conexao);

    // Header values.
    orb::Decimal receitaPrevista;
    QString lei;
    QDate dtLei;
    orb::Decimal perce;
    QString TextoReceitaPrevista() const; // "RECEITA PREVISTA:  R$" value
    QString TextoSuplementacao() const;   // PERCE + "%   ( " + value + " )"

    std::vector<LinhaDecreto> decretos;
    LinhaResumo total, excecoes, considerado;

    // The totals of the decree lines: value, cancellation, excess, surplus,
    // credit operation.
    orb::Decimal TotalValor() const;

    QString Inicio() const; // "01.01." + year
    CondicoesSQL filtroEntidade(const QString &coluna) const;
    // The appropriations every percentage divides by.
    CondicoesSQL SqlDotacao() const;
    CondicoesSQL SqlTotalSuplementado() const;
    CondicoesSQL SqlExcecoes(bool excecao) const;
    CondicoesSQL SqlPorDecreto(const QString &nome, const QString &condicao) const;
    CondicoesSQL SqlDecretos() const;

private:
    CondicoesSQL periodo(const QString &texto) const;
    LinhaResumo resumo(orb::db::Connection &c, const CondicoesSQL &soma, const std::optional<orb::Decimal> &dotacao,
                       bool zeroSemValor) const;
};
