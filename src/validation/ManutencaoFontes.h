#pragma once
// What the maintenance of the standard tables shares between its files.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace orb::validation {

// The number with zeros on the left up to the width ("000" patterns).
QString ZerosEsquerda(int valor, int largura);

// The rows of a detailed-source list given as (source, complement, own text)
// pairs under "pares", written once per entry of "exercicios" (digit,
// prefix, suffix) in that order; a pair marked "semPrefixo" keeps its own
// text under every digit.
QJsonArray LinhasPorExercicio(const QJsonObject &regra);

} // namespace orb::validation
