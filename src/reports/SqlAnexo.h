#pragma once
// An annex statement assembled as text with its values bound: what the user
// typed (accounts, codes, link groups, funds) and the period's dates never
// become part of the text.

#include "platform/base/Value.h"
#include "platform/db/Connection.h"

#include <QString>

struct SqlAnexo {
    QString texto;
    orb::db::Params params;

    SqlAnexo() = default;
    explicit SqlAnexo(QString t) : texto(std::move(t)) {}
    SqlAnexo &operator<<(const QString &t)
    {
        texto += t;
        return *this;
    }
    SqlAnexo &operator<<(const SqlAnexo &outro);
    // Sets the value of :nome (replacing an earlier one of the same name).
    SqlAnexo &liga(const QString &nome, const orb::Value &valor);
    // " <ligacao> <coluna> like :NOME " for the typed text as a prefix; with
    // sempre false, only when the text is not blank.
    SqlAnexo &comecaCom(const QString &ligacao, const QString &coluna, const QString &nome, const QString &valor,
                        bool sempre = false);
    // Runs it; a typed text longer than the column it is compared with
    // matches nothing instead of raising the engine's truncation error.
    orb::db::ResultSet abre(orb::db::Connection &conexao) const;
    orb::Value escalar(orb::db::Connection &conexao) const;
    QString textoExecutado() const;
};

// A NUMERIC value, 0 when null.
inline orb::Decimal DecimalDe(const orb::Value &v)
{
    return v.isNull() ? orb::Decimal() : v.toDecimal();
}

// The value of a "begins with" condition: the trimmed text followed by "%".
inline orb::Value ComecaCom(const QString &texto)
{
    return orb::Value(texto.trimmed() + QLatin1Char('%'));
}

// The frame's parameters of an annex, as the selection form hands them.
struct ParamAnexo {
    QString cbmes;   // "03 - Março"
    QString vGrupo, vCodigo, vFundo;
    QString cboent;  // "00 - CONSOLIDADO" or "01 - <name>"
    QString codemp;  // "00": every entity
    QDate dtIni, dtFim;
    int tag = 0;
};

// No entity filter: the consolidated report.
inline bool Consolidado(const ParamAnexo &p)
{
    return p.codemp.trimmed().isEmpty() || p.codemp.toInt() == 0;
}
// The entity code as a number (compared bound).
inline int Empresa(const ParamAnexo &p)
{
    return p.codemp.toInt();
}
