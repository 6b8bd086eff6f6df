/*
 * Turns UTF-16 text into UTF-8 in a single forward pass, escaping and filtering on the way. The
 * run-time choice of escaping is made once in encodeUtf8, which picks an instance of encode with
 * its own table of special ASCII units, so the loop does one lookup per plain character. encode
 * trusts the caller for room at dst; toUtf8 allocates the upper bound, encodes into it and trims
 * the string to what was written.
 */
#include "platform/xml/XmlText.h"

#include <array>
#include <cstring>

namespace orb::xml {

namespace {

inline char *put(char *dst, const char *s, std::size_t n)
{
    std::memcpy(dst, s, n);
    return dst + n;
}

// ASCII code units that are not copied as they are, per way of escaping.
constexpr bool isSpecialAscii(char16_t c, Escape how)
{
    // Tested before the mode, so control characters are special under Escape::None as well.
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r';
    switch (how) {
    case Escape::None: return false;
    case Escape::Text:
    case Escape::TextNoAmp: return c == u'&' || c == u'<' || c == u'>';
    case Escape::Attribute: return c == u'&' || c == u'<' || c == u'"';
    case Escape::Comment: return c == u'-';
    }
    return false;
}

template <Escape How> constexpr std::array<bool, 128> specialTable()
{
    std::array<bool, 128> t{};
    for (char16_t c = 0; c < 128; ++c)
        t[c] = isSpecialAscii(c, How);
    return t;
}

template <Escape How> char *encode(char *dst, const char16_t *p, const char16_t *const end)
{
    static constexpr std::array<bool, 128> special = specialTable<How>();
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            if (!special[c]) {
                *dst++ = static_cast<char>(c);
                continue;
            }
            if (c < 0x20)
                continue; // forbidden in XML 1.0
            // The table has already applied the mode: a quote gets this far only for Attribute, a
            // hyphen only for Comment, so the cases need no test of their own. Ampersand is the
            // exception, since TextNoAmp marks it special in order to write nothing.
            switch (c) {
            case u'&':
                if (How != Escape::TextNoAmp)
                    dst = put(dst, "&amp;", 5);
                break;
            case u'<': dst = put(dst, "&lt;", 4); break;
            case u'>': dst = put(dst, "&gt;", 4); break;
            case u'"': dst = put(dst, "&quot;", 6); break;
            case u'-':
                // A comment may hold neither "--" nor end in "-".
                *dst++ = '-';
                // Looks at the next unit without consuming it: "a--b" becomes "a- -b", and a final
                // "-" becomes "- ".
                if (p == end || *p == u'-')
                    *dst++ = ' ';
                break;
            default: break;
            }
        } else if (c < 0x800) {
            *dst++ = static_cast<char>(0xC0 | (c >> 6));
            *dst++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
                // Consumes the low surrogate too. For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600, written as F0 9F 98 80.
                const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
                *dst++ = static_cast<char>(0xF0 | (cp >> 18));
                *dst++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                *dst++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
            }
            // a lone surrogate is no character: left out
        } else if (c == 0xFFFE || c == 0xFFFF) {
            // not characters in XML 1.0
        } else {
            *dst++ = static_cast<char>(0xE0 | (c >> 12));
            *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *dst++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return dst;
}

} // namespace

char *encodeUtf8(char *dst, QStringView text, Escape how)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    switch (how) {
    case Escape::None: return encode<Escape::None>(dst, p, end);
    case Escape::Text: return encode<Escape::Text>(dst, p, end);
    case Escape::TextNoAmp: return encode<Escape::TextNoAmp>(dst, p, end);
    case Escape::Attribute: return encode<Escape::Attribute>(dst, p, end);
    case Escape::Comment: return encode<Escape::Comment>(dst, p, end);
    }
    return dst;
}

std::string toUtf8(QStringView text, Escape how)
{
    // The worst unit is a quote in an attribute, one unit to the six bytes of "&quot;", hence the
    // factor 6 in the bound.
    std::string out(maxEncodedSize(static_cast<std::size_t>(text.size())), '\0');
    char *const end = encodeUtf8(out.data(), text, how);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

} // namespace orb::xml
