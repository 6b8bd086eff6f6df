#pragma once
// What a text field takes of a typed or pasted text, the same in a grid's
// cell and in a bound edit.

#include "platform/dataset/FieldDefs.h"

#include <QString>

namespace orb::ds {

// The text without control characters (line feeds kept when asked).
QString withoutControlCharacters(const QString &text, bool keepLineBreaks);
// What a text field of that type takes of a typed or pasted text: no
// control characters, line breaks only in a memo; other types unchanged.
QString textForField(const QString &text, FieldType type);
// A memo's text keeps its line breaks.
bool isMemoType(FieldType t);

} // namespace orb::ds
