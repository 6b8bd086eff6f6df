/*
 * Walks pugixml trees and scans UTF-8 text for breaches of XML 1.0, reporting what it finds by
 * return value and leaving the error to the caller. The tree walks are loops that climb back
 * through parent links, so they need no stack that grows with depth. The two text checks share
 * allowedChar, so a character is judged alike whether written directly or as a numeric reference.
 */
#include "platform/xml/WellFormed.h"

#include <algorithm>
#include <unordered_set>

namespace orb::xml {

void forEachNode(pugi::xml_node root, const std::function<void(pugi::xml_node)> &visit)
{
    pugi::xml_node n = root.first_child();
    while (n) {
        // The node is used again after the visit to find the next one, so visit must not remove
        // it.
        visit(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        // Climbs from a finished branch to the nearest node with a sibling left. Under a root
        // holding a and c, with b inside a, the order is a, b, c.
        while (n != root && !n.next_sibling())
            n = n.parent();
        // Without this stop the walk would go on into root's own siblings when root is not the
        // whole document.
        if (n == root)
            break;
        n = n.next_sibling();
    }
}

bool deeperThan(pugi::xml_node root, int levels)
{
    int depth = 0;
    pugi::xml_node n = root.first_child();
    while (n) {
        // depth counts the steps below root's children, so the level is depth + 1: with levels 2,
        // a third nested element has depth 2 and gives 3 > 2. Text inside the deepest permitted
        // element does not count.
        if (n.type() == pugi::node_element && depth + 1 > levels)
            return true;
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        while (n != root && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n == root)
            break;
        n = n.next_sibling();
    }
    return false;
}

std::optional<DuplicateAttribute> duplicateAttribute(pugi::xml_node root)
{
    std::optional<DuplicateAttribute> found;
    // The views point at names inside the tree, which stays unchanged during the walk.
    std::unordered_set<std::string_view> seen;
    forEachNode(root, [&](pugi::xml_node n) {
        // Elements with fewer than two attributes can't repeat one. Once something is found, the
        // remaining nodes are passed over.
        if (found || n.type() != pugi::node_element || !n.first_attribute() || !n.first_attribute().next_attribute())
            return;
        seen.clear();
        for (pugi::xml_attribute a : n.attributes())
            if (!seen.insert(a.name()).second) {
                // Copied into strings, so the result may outlive the tree. Names are compared as
                // written, prefix included.
                found = DuplicateAttribute{n.name(), a.name()};
                return;
            }
    });
    return found;
}

namespace {

bool allowedChar(char32_t c)
{
    // Zero is refused, as are the surrogates D800 to DFFF and the values FFFE and FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

bool allowedText(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t c;
        std::size_t n;
        if (b < 0x80) {
            c = b;
            n = 1;
        } else if ((b & 0xE0) == 0xC0) {
            // The lead byte gives the length and the top bits. For C3 A7, C3 leaves 3, and 3 * 64
            // + 39 makes 231, the letter "ç".
            c = b & 0x1F;
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            n = 3;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            n = 4;
        } else {
            // A continuation byte with no lead, or a byte from F8 up, can't begin a character.
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (t & 0x3F);
        }
        // Overlong forms and surrogates are no characters.
        static constexpr char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        // least is indexed by sequence length. C0 AF decodes to 2F, below the 80 that two bytes
        // must reach, so it is refused.
        if (c < least[n] || !allowedChar(c))
            return false;
        i += n;
    }
    return true;
}

std::string badReference(std::string_view raw)
{
    static constexpr std::string_view predefined[] = {"lt", "gt", "amp", "apos", "quot"};
    for (std::size_t i = raw.find('&'); i != std::string_view::npos; i = raw.find('&', i + 1)) {
        // Everything up to the next ";" is taken as the name, so "a & b; c" is reported as the
        // undefined entity " b".
        const std::size_t end = raw.find(';', i + 1);
        if (end == std::string_view::npos)
            return "\"&\" que não inicia uma referência";
        const std::string_view ref = raw.substr(i + 1, end - i - 1);
        if (ref.empty())
            return "\"&\" que não inicia uma referência";
        if (ref[0] != '#') {
            // Only the five names XML predefines pass; entities declared in a document type are
            // refused as well.
            if (std::find(std::begin(predefined), std::end(predefined), ref) == std::end(predefined))
                return "entidade não definida: &" + std::string(ref.substr(0, 40)) + ";";
            continue;
        }
        // Only a small "x" marks hexadecimal, as in XML; in "&#X41;" the "X" fails as a digit.
        const bool hex = ref.size() > 1 && ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        if (digits.empty())
            return "referência de caractere vazia";
        char32_t c = 0;
        for (const char d : digits) {
            int v;
            if (d >= '0' && d <= '9')
                v = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                v = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                v = d - 'A' + 10;
            else
                return "referência de caractere inválida: &" + std::string(ref.substr(0, 40)) + ";";
            c = c * (hex ? 16 : 10) + char32_t(v);
            // Stopping here keeps c from overflowing however many digits follow, and allowedChar
            // then refuses the value. A normal case is "&#x41;": 4 * 16 + 1 = 65.
            if (c > 0x10FFFF)
                break;
        }
        if (!allowedChar(c))
            return "referência a caractere proibido: &" + std::string(ref.substr(0, 40)) + ";";
    }
    return {};
}

} // namespace orb::xml
