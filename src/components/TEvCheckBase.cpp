/*
 * Caches the derived class's IsValid result when the number changes; derived constructors call
 * Recompute themselves, since IsValid is pure here.
 */
#include "components/TEvCheckBase.h"

namespace orb {

TEvCheckBase::TEvCheckBase(QObject *parent) : QObject(parent) {}

void TEvCheckBase::setValid(bool) { Recompute(); }

void TEvCheckBase::Recompute() { FValid = IsValid(Number()); }

void TEvCheckBase::SetNumber(const QString &value)
{
    if (value == FNumber)
        return;
    FNumber = value;
    Recompute();
}

} // namespace orb
