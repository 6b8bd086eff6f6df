#pragma once
// What the maintenance of the standard tables shares between its files.

#include <QString>

namespace orb::validation {

// The number with zeros on the left up to the width ("000" patterns).
QString ZerosEsquerda(int valor, int largura);

} // namespace orb::validation
