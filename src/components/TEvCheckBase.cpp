#include "components/TEvCheckBase.h"

namespace orb {

TEvCheckBase::TEvCheckBase(QObject *parent) : QObject(parent) {}

void TEvCheckBase::setValid(bool)
{
    Recompute();
}

void TEvCheckBase::Recompute()
{
    FValid = IsValid(Number());
}

void TEvCheckBase::StoreNumber(QString &field, const QString &value)
{
    if (value == field)
        return;
    field = value;
    Recompute();
}

} // namespace orb
