#pragma once
// CPF (individual taxpayer number) validator.

#include "components/TEvCheckBase.h"

namespace orb {

class TEvCheckCPF : public TEvCheckBase {
    Q_OBJECT
    Q_PROPERTY(QString CPF READ CPF WRITE setCPF)

public:
    explicit TEvCheckCPF(QObject *parent = nullptr);

    QString CPF() const { return Number(); }
    void setCPF(const QString &value) { SetNumber(value); }

    // Digits with blanks, "-", ".", "/" or "_" between them; no digit at all
    // (an empty or unfilled mask) is valid. Never raises.
    bool IsValid(const QString &S) const override;
};

} // namespace orb
