#pragma once
// Conditions joined onto a statement with the values they bind, so that
// what a user typed never becomes SQL text.

#include "platform/base/Value.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/ClientScope.h"
#include "platform/db/Connection.h"

#include <QString>

struct CondicoesSQL {
    QString texto;
    orb::db::Params parametros;
    void adiciona(const QString &trecho);
    void adiciona(const QString &trecho, const QString &parametro, const orb::Value &valor);
    // The next free parameter name of that stem (P0, P1, ...).
    QString proximoNome(const QString &raiz) const;
    // comecaCom("AND", coluna, nome, valor).
    void comecaCom(const QString &coluna, const QString &nome, const QString &valor);

    // A statement assembled piece by piece with its values.
    static CondicoesSQL Com(const QString &trecho);
    CondicoesSQL &operator<<(const QString &trecho);
    CondicoesSQL &operator<<(const CondicoesSQL &outra);
    // Sets the value of :nome (replacing an earlier one of the same name).
    CondicoesSQL &liga(const QString &nome, const orb::Value &valor);
    // " <ligacao> <coluna> like :NOME " for the typed text as a prefix; with
    // sempre false, only when the text is not blank.
    CondicoesSQL &comecaCom(const QString &ligacao, const QString &coluna, const QString &nome, const QString &valor,
                            bool sempre = false);
    // Runs texto; a typed text longer than the column it is compared with
    // matches nothing instead of raising the engine's truncation error.
    orb::db::ResultSet abre(orb::db::Connection &conexao) const;
    orb::Value escalar(orb::db::Connection &conexao) const;
    // texto as it is run (see TextoSemTruncamento).
    QString textoExecutado() const;
};

// The statement with each text parameter of p read as a long VARCHAR: the
// engine would type it after the column it meets and raise a truncation
// error for a longer typed text, which can only match nothing.
QString TextoSemTruncamento(const QString &sql, const orb::db::Params &p);

// The current client's condition on the alias's DB column (" AND X.DB = n "),
// empty without the per-client structure or before the central module.
orb::db::ClientCondition DoCliente(const char *alias, const char *conector = "AND");

// The value of a "begins with" condition: the trimmed text followed by "%".
orb::Value PrefixoLike(const QString &texto);

// The search condition of a text with ";"-separated terms: the first term at
// the start of the column, each further term anywhere in it, upper case
// alike; the terms are bound.
QString FiltroLikeParametros(CondicoesSQL &c, const QString &campo, const QString &texto);

// "<coluna> holds the typed text" ignoring letter case and accents (the
// database's Brazilian collation, in which "barbosa" and "Barbosá" meet
// BARBOSA); the text is bound under nome as a text of its own length.
QString ContemTexto(const QString &coluna, const QString &nome, const QString &texto);

// The entity code of a selection as a number; "00" (any run of zeros) is
// the consolidated report. A code that is not a number raises
// orb::ConversionError.
int NumeroEmpresa(const QString &codemp);
bool EmpresaConsolidada(const QString &codemp);

// Reopens the dataset on the statement with the conditions' values bound.
void AbreComCondicoes(orb::ds::ClientDataSet &cds, const QString &sql, const CondicoesSQL &c);
