#pragma once
// Conditions joined onto a statement with the values they bind, so that
// what a user typed never becomes SQL text.

#include "platform/base/Value.h"
#include "platform/db/Connection.h"
#include "platform/dataset/ClientDataSet.h"

#include <QString>

struct CondicoesSQL {
    QString texto;
    orb::db::Params parametros;
    void adiciona(const QString &trecho);
    void adiciona(const QString &trecho, const QString &parametro, const orb::Value &valor);
    // The next free parameter name of that stem (P0, P1, ...).
    QString proximoNome(const QString &raiz) const;
    // " AND <coluna> LIKE :nome || '%'" with the trimmed value bound; nothing
    // when the value is blank.
    void comecaCom(const QString &coluna, const QString &nome, const QString &valor);
};

// The search condition of a text with ";"-separated terms: the first term at
// the start of the column, each further term anywhere in it, upper case
// alike; the terms are bound.
QString FiltroLikeParametros(CondicoesSQL &c, const QString &campo, const QString &texto);

// The entity code of a selection as a number; "00" (any run of zeros) is
// the consolidated report. A code that is not a number raises
// orb::ConversionError.
int NumeroEmpresa(const QString &codemp);
bool EmpresaConsolidada(const QString &codemp);

// Reopens the dataset on the statement with the conditions' values bound.
void AbreComCondicoes(orb::ds::ClientDataSet &cds, const QString &sql, const CondicoesSQL &c);
