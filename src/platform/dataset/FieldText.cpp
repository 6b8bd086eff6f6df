/*
 * Strips control characters from text meant for a text or memo field.
 */
#include "platform/dataset/FieldText.h"

namespace orb::ds {

QString withoutControlCharacters(const QString &text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Tabs and carriage returns go too, so a kept "a\r\nb" becomes "a\nb".
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
        if (!control || (keepLineBreaks && u == u'\n'))
            out += c;
    }
    return out;
}

bool isMemoType(FieldType t) { return t == FieldType::Memo || t == FieldType::WideMemo; }

QString textForField(const QString &text, FieldType type)
{
    if (!isTextType(type))
        return text;
    // Only memos keep line feeds; String, FixedChar and WideString lose them.
    return withoutControlCharacters(text, isMemoType(type));
}

} // namespace orb::ds
