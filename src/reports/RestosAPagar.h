#pragma once
// The remainders annex ("ANEXO XI" / "MODELO XXV"): the commitments still to
// be paid at the month's end, by funding source, from CALCULA_APAGAR.

#include "reports/ModuloAnexo.h"

#include "platform/base/Decimal.h"

#include <vector>

struct LinhaRestos {
    QString FONTERECURSO, NEMPG;
    QDate DATAE;
    QString VINGRUPO, VINCODIGO, CODLO, FUNCAO, PROJATIV, CATEC;
    orb::Decimal VADEM, APAGAR;
    QString NOME;
};

class RestosAPagar {
public:
    ParametrosAnexo p;
    // The answer to "Deseja Relacionar Todos os Empenhos Independente do
    // Exercício ?": also the extra-budget ones of accounts "3211...".
    bool todosExercicios = false;

    // Asks the question above and keeps the answer.
    void Pergunta();
    CondicoesSQL Sql() const;
    void Abre(orb::db::Connection &conexao);
    std::vector<LinhaRestos> linhas;
};
