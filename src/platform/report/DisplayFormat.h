#pragma once
// A value as a report field or a data control shows it under a display
// format: number masks through formatFloat, date and time masks of the
// "dd/mm/yyyy hh:nn:ss" kind; without a mask the value's Brazilian text.

#include "platform/base/Value.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace orb {

// Date/time mask: d dd m mm mmm mmmm yy yyyy h hh n nn s ss zzz, text in
// quotes; an "m" right after an hour is the minutes. Month names in Portuguese.
QString formatDateTime(QStringView mask, const QDateTime &value);

// Null gives an empty text; text values ignore the mask.
QString formatValue(const Value &value, QStringView mask);

} // namespace orb
