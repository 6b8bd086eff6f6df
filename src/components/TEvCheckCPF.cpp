/*
 * Checks a CPF by collecting its digits, ignoring separators, and recomputing the last two.
 */
#include "components/TEvCheckCPF.h"

namespace orb {

TEvCheckCPF::TEvCheckCPF(QObject *parent) : TEvCheckBase(parent)
{
    // Valid follows the number from the start, so an empty CPF is valid.
    Recompute();
}

bool TEvCheckCPF::IsValid(const QString &S) const
{
    int d[11];
    int n = 0;
    for (QChar c : S) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            if (n < 11)
                d[n] = u - u'0';
            // Digits past the eleventh are counted but not stored, so the length test below
            // refuses them.
            ++n;
        } else if (u != u' ' && u != u'-' && u != u'.' && u != u'/' && u != u'_') {
            return false;
        }
    }
    if (n == 0)
        return true;
    if (n != 11)
        return false;
    bool allEqual = true;
    for (int i = 1; i < 11; ++i)
        allEqual = allEqual && d[i] == d[0];
    // Equal digits would pass the sums below: eleven ones give 45 % 11 = 1 twice.
    if (allEqual)
        return false;

    // For 123456789 the sum is 285, remainder 10, digit 0; the second is 240, remainder 9.
    int s1 = 0;
    for (int i = 1; i <= 9; ++i)
        s1 += i * d[i - 1];
    const int dv1 = (s1 % 11) % 10;
    int s2 = 9 * dv1;
    for (int i = 1; i <= 8; ++i)
        s2 += i * d[i];
    const int dv2 = (s2 % 11) % 10;
    return dv1 == d[9] && dv2 == d[10];
}

} // namespace orb
