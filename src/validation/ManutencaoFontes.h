#pragma once
// What the maintenance of the standard tables shares between its files.

#include <QString>

namespace orb::validation {

// The number with zeros on the left up to the width ("000" patterns).
QString ZerosEsquerda(int valor, int largura);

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

} // namespace orb::validation
