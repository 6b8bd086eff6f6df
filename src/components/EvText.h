#pragma once
// Text helpers shared by the components.

#include <QString>
#include <QStringView>

namespace orb {

// Strips leading and trailing blanks and control characters (every code up to
// U+0020), the trimming the stored values were written with; QString::trimmed
// differs (it keeps control characters and strips U+00A0).
inline QString TrimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b).toString();
}

inline bool IsBlank(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

} // namespace orb
