#pragma once
// What the maintenance of the standard tables shares between its files.

#include <QString>
#include <optional>

namespace orb::ds {
class Field;
}

namespace orb::validation {

// The number with zeros on the left up to the width ("000" patterns).
QString ZerosEsquerda(int valor, int largura);
// Writes a text the table gives; one it does not give is kept on a stored
// row and empty on a new one.
void PoeTexto(orb::ds::Field &f, const std::optional<QString> &t, bool novo);

} // namespace orb::validation
