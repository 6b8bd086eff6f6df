#pragma once
// Text to UTF-8 for the XML writers: one pass that leaves out what XML 1.0
// forbids (control characters but tab, LF and CR; lone surrogates; U+FFFE and
// U+FFFF) and escapes what the place in the file needs.

#include <QStringView>
#include <cstddef>
#include <string>

namespace orb::xml {

enum class Escape {
    None,      // only forbidden characters are left out (the DOM escapes itself)
    Text,      // & < > escaped
    TextNoAmp, // & left out, < > escaped (the entries file drops every "&")
    Attribute, // & < " escaped
    Comment,   // "--" broken up and a closing "-" padded, so "-->" stays the end
};

// Upper bound of the bytes encodeUtf8 writes for a text of n UTF-16 units.
constexpr std::size_t maxEncodedSize(std::size_t n) { return 6 * n + 1; }

// Writes the text at dst (room for maxEncodedSize(text.size()) bytes) and
// returns the end of what it wrote.
char *encodeUtf8(char *dst, QStringView text, Escape how);

std::string toUtf8(QStringView text, Escape how = Escape::None);

} // namespace orb::xml
