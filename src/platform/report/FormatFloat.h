#pragma once
// Number display masks of the "#,0.00;-#,0.00" kind, always with the
// Brazilian separators (decimal comma, thousands point) whatever the locale.
//
// A mask has up to three sections separated by ';': positive, negative and
// zero. In a section, '0' is a digit that always prints, '#' a digit that
// prints only when significant, the first '.' marks the decimal point, a ','
// anywhere before it asks for thousands separators, text between quotes (" or
// ') and any other character print as they are. A value without its own
// (non-empty) section uses the positive one, with a leading '-' when negative.
// The section is chosen after rounding, so -0.001 under "0.00" reads "0,00".
// Rounding is half away from zero; doubles are first taken to 15 significant
// digits so that 1.005 rounds like the decimal it stands for.

#include "platform/base/Decimal.h"

#include <QString>
#include <QStringView>
#include <cstdint>

namespace orb {

QString formatFloat(QStringView mask, const Decimal &value);
QString formatFloat(QStringView mask, double value);
QString formatFloat(QStringView mask, std::int64_t value);
inline QString formatFloat(QStringView mask, int value) { return formatFloat(mask, static_cast<std::int64_t>(value)); }

} // namespace orb
