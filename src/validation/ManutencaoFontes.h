#pragma once
// What the maintenance of the standard tables shares between its files.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace orb::ds {
class Field;
}

namespace orb::validation {

// Whether a gate, step or row of the data files holds for the year (its
// "de" and "ate" bounds, each optional).
bool ValeNoAno(const QJsonObject &o, int ano);

// The codes the writer of that name writes in a section of a data file for
// the year, in their order, twins and per-exercise rows included; whatever
// the gates' probes would answer.
QStringList CodigosDaSecao(const QString &arquivo, const QString &secao, const QString &escritor, int ano);

// The data files' statement limited to client db (DB = :DB_CLIENTE, before
// its own GROUP BY or ORDER BY); unchanged when db is below 0.
QString ComCliente(const QString &sql, int db, const QString &alias = {});

// The number with zeros on the left up to the width ("000" patterns).
QString ZerosEsquerda(int valor, int largura);
// Writes a text the table gives; one it does not give is kept on a stored
// row and empty on a new one.
void PoeTexto(orb::ds::Field &f, const std::optional<QString> &t, bool novo);

} // namespace orb::validation

#include <QJsonArray>

namespace orb::validation {

// A block's rows with its twin rows filled in: an entry {"gemeos": {...}}
// stands for the previous-year twin of every row above it, in their order
// (the exercise digit "digito" in place of the first digit, then
// "complemento"), with the twin's text (plus "sufixo"); "sem" names the
// codes without a twin, "textos" the twins with their own text, "extras"
// previous-year rows without a current-year code, placed by code.
QJsonArray ComGemeos(const QJsonArray &linhas);

// The rows of a detailed-source list given as (source, complement, own text)
// pairs under "pares", written once per entry of "exercicios" (digit,
// prefix, suffix) in that order; a pair marked "semPrefixo" keeps its own
// text under every digit.
QJsonArray LinhasPorExercicio(const QJsonObject &regra);

} // namespace orb::validation
