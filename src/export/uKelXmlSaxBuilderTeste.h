#pragma once
// The XML writer's block size, for the tests only: the program never sets
// it, so the writer's own header leaves it out.

#include <cstddef>

namespace orb::exporta::teste {

// The block size of the writers made from now on (0: the default): small
// blocks put the writing thread to work on a small file.
void TamanhoBlocoSax(std::size_t n);

} // namespace orb::exporta::teste
