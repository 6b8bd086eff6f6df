#pragma once
// CNPJ (company taxpayer number) validator, numeric or alphanumeric.

#include "components/TEvCheckBase.h"

#include <optional>

namespace orb {

class TEvCheckCNPJ : public TEvCheckBase {
    Q_OBJECT
    Q_PROPERTY(QString CNPJ READ CNPJ WRITE setCNPJ)

public:
    explicit TEvCheckCNPJ(QObject *parent = nullptr);

    QString CNPJ() const { return Number(); }
    void setCNPJ(const QString &value) { SetNumber(value); }

    // Twelve upper-case letters or digits and two check digits, separators
    // ".", "/", "-" allowed; characters after the fourteenth are not looked
    // at. An empty CNPJ is not valid. Never raises.
    bool IsValid(const QString &CNPJ) const override;

    // The two check digits of a twelve-character base; raises TEvCheckError
    // "CNPJ %s não é válido para o cálculo do DV" for a base it cannot take.
    QString CalculaDV(const QString &BaseCNPJ) const;

private:
    static std::optional<QString> CheckDigits(const QString &BaseCNPJ);
};

} // namespace orb
