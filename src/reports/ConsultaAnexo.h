#pragma once
// What the execution annexes share to read the accounting database: a
// statement's conditions with their bound values, the rows of a statement as
// a report pipeline, and the parts of the month and entity texts of the
// selection forms.

#include "platform/db/Connection.h"
#include "platform/report/ReportPipeline.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace orb::anexos {

// What a selection form hands to an annex: the month and entity texts, the
// link group and code, the fund, the period and the list flag.
struct ParametrosAnexo {
    QString cbmes, cboent, codemp = QStringLiteral("00"), vGrupo, vCodigo, vFundo;
    QDate dtIni, dtFim;
    int tag = 0;
};

// Conditions joined to a statement, each with its own bound values: what the
// user typed (entity, link group and code, fund, account) never becomes SQL text.
struct Condicoes {
    QString texto;
    orb::db::Params params;

    // Appends the condition text (which names its parameters) and the values.
    void adiciona(const QString &condicao, orb::db::Params valores = {});
    // " AND <coluna> LIKE :nome || '%'" when the value is not blank.
    void comecaCom(const QString &coluna, const QString &nome, const QString &valor);
};

// Every row of the statement, with the select list's names as fields.
orb::report::MemoryPipeline Linhas(orb::db::Connection &conexao, const QString &sql,
                                   const orb::db::Params &params = {});
// One value (a total), 0 when the statement gives no row or a null.
orb::Decimal Total(orb::db::Connection &conexao, const QString &sql, const orb::db::Params &params = {});

// The month combo's text "mm - Nome": the number (raises on a text that has
// none) and the name, characters 6 to 15 trimmed.
int NumeroMes(const QString &cbmes);
QString NomeMes(const QString &cbmes);
// The entity code of the entity text, 0 for "00" (consolidated); raises on a
// text that is not a number.
int CodigoEntidade(const QString &codemp);
bool Consolidado(const QString &codemp);

// "Referência : " + month name + " de " + year.
QString LinhaReferencia(const QString &cbmes, const QString &exercicio);
// "Entidade: " + the entity's name from the entity text (characters from the
// fifth, up to `largura`), or "Entidade: Consolidado".
QString LinhaEntidade(const QString &codemp, const QString &cboent, int largura = 50);
// "VINGRUPO = " + group + " VINCODIGO = " + code; empty (the line hidden)
// when no group is given.
QString LinhaVinculo(const QString &vGrupo, const QString &vCodigo);

} // namespace orb::anexos
