#pragma once
// What the signatories form decides: the sides shown for an entity and
// annex code, a side filled from the entity's row by role kind, and the
// confirmation that stores the signatories file.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class ServicosGeral;
namespace orb::db {
class Connection;
}
namespace orb::ds {
class DataSet;
}

struct LadoAssinatura {
    bool faz = true;
    QString nome, cargo, cpf;
    int tipo = 0; // index of the role kind
};
// Left, centre, right.
using LadosAssinatura = std::array<LadoAssinatura, 3>;
extern const char *const kLadosAssinatura[3]; // "ESQUERDA", "CENTRO", "DIREITA"

// The annex combo's items; from fiscal year 2024 on with the model codes.
QStringList ItensAnexoAssinatura(int exercicio);
// "", "AUTORIDADE", "CONTADOR", "TESOUREIRO", "AUTORIZADOR DE DESPESA", "SECRETÁRIO DE FINANÇAS".
QStringList TiposAssinatura();

// The entity combo: "0 - CONSOLIDADO" first (when the table has rows),
// then EMPRESA + " - " + NOME, each with its code.
QList<QPair<QString, int>> ItensEmpresaAssinatura(orb::db::Connection &c);
// The record's key of an entity: its number without leading zeros.
QString ChaveEmpresaAssinatura(int empresa);

// Moves to the record of (entity, annex); false when there is none.
bool LocalizaAssinatura(orb::ds::DataSet &d, const QString &codEmp, const QString &anexo);
// The three sides of the record, or, with none, shown, empty and of no kind.
LadosAssinatura LadosDaAssinatura(orb::ds::DataSet &d, const QString &codEmp, const QString &anexo);
// A side filled from the entity's row for the role kind text; nothing for
// an empty kind or an entity without a row (the consolidated "0").
std::optional<LadoAssinatura> LadoDoTipo(orb::db::Connection &c, const QString &codEmp, const QString &tipo,
                                         const LadoAssinatura &atual);
// Edits or inserts the record, stores the whole file and says so.
void ConfirmaAssinaturas(ServicosGeral &servicos, const QString &codEmp, const QString &anexo,
                         const LadosAssinatura &lados);

// The signatory check before an annex prints. When the entity has none and
// the user chooses to define them now, the signatories open on the annex's
// entity and annex (the opener below): the print goes on with what was
// defined, and does not when the form closed with none. False too where no
// opener is installed and the main window's one ran instead.
bool ConfereAssinaturas(const QString &codEmp, const QString &anexo);
// Opens the signatories on (entity, annex) and returns when they close;
// installed by the module that owns the form.
std::function<void(const QString &codEmp, const QString &anexo)> &AbreAssinaturasDoAnexo();
