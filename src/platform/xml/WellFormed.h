#pragma once
// The parts of XML 1.0 well-formedness that pugixml leaves to its caller:
// an attribute given twice, characters the standard forbids, references to
// entities nobody defined, text or a second element beside the root.

#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace orb::xml {

// Every node under root (root left out), in document order, without
// recursion: a deeply nested file cannot exhaust the stack.
void forEachNode(pugi::xml_node root, const std::function<void(pugi::xml_node)> &visit);

// The deepest nesting the readers take. The program's own documents nest at
// most 6 levels (an entry's current account in the court's files; a data
// packet's field holding a nested dataset), the settings file none. Ten
// times that leaves room for other programs' packets of nested datasets,
// and keeps the indentation of a file written back within a small multiple
// of its size: a document nested 20,000 levels in 140 KB is written back in
// 800 MB, two spaces a level.
constexpr int kMaxDepth = 64;

// Whether elements under root nest deeper than levels (root's children are
// level 1), without recursion.
bool deeperThan(pugi::xml_node root, int levels);

struct DuplicateAttribute {
    std::string element;
    std::string attribute;
};
// The first attribute written twice on one element, in document order.
std::optional<DuplicateAttribute> duplicateAttribute(pugi::xml_node root);

// Whether text (UTF-8) holds only characters XML 1.0 allows.
bool allowedText(std::string_view utf8);

// Why a text read without entity decoding is not well-formed: a "&" that
// starts no reference, a reference to an undefined entity or to a forbidden
// character; empty when it is well-formed.
std::string badReference(std::string_view raw);

} // namespace orb::xml
