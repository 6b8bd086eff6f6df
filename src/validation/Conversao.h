#pragma once
// Strict whole-number reading of court codes, and sets of codes written as
// "500..503, 540, 599..605".

#include "platform/base/Value.h"

#include <QString>
#include <utility>
#include <vector>

namespace orb::validation {

// A text that is not a decimal whole number (or does not fit). It is the
// platform's conversion error, so a caller catches orb::ConversionError once
// for this reading and for the values' own conversions.
class EConvertError : public orb::ConversionError {
public:
    explicit EConvertError(const QString &texto);
};

// Leading blanks and one sign are allowed; anything else that is not a
// digit (a trailing blank included) raises EConvertError.
int StrToInt(const QString &texto);
qint64 StrToInt64(const QString &texto);
// The same reading, answering false instead of raising.
bool LeInteiro(const QString &texto, qint64 &valor, bool sessentaEQuatro = false);

class ConjuntoCodigos {
public:
    ConjuntoCodigos() = default;
    // "a..b" is every code from a to b; entries are separated by commas.
    static ConjuntoCodigos de(const QString &lista);
    bool contem(qint64 codigo) const;
    bool vazio() const { return m_faixas.empty(); }
    // Every code, in the order written.
    std::vector<qint64> lista() const;

private:
    std::vector<std::pair<qint64, qint64>> m_faixas;
};

} // namespace orb::validation
