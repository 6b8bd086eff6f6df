#pragma once
// The rules object's variant answers: unassigned (the caller's fresh value,
// which a request without an answer leaves as it is), a text, or an array of
// texts. An unassigned value and the empty text are different answers.

#include "platform/base/Value.h"

#include <QString>
#include <QStringList>
#include <variant>

namespace orb::pcasp {

class PCASPVariant {
public:
    PCASPVariant() = default;
    PCASPVariant(const QString &text) : m_v(text) {}
    PCASPVariant(const char *text) : m_v(QString::fromUtf8(text)) {}
    PCASPVariant(const QStringList &array) : m_v(array) {}

    bool isUnassigned() const { return std::holds_alternative<std::monostate>(m_v); }
    bool isText() const { return std::holds_alternative<QString>(m_v); }
    bool isArray() const { return std::holds_alternative<QStringList>(m_v); }

    const QString *text() const { return std::get_if<QString>(&m_v); }
    const QStringList *array() const { return std::get_if<QStringList>(&m_v); }

    // Reads the value as a text: unassigned reads as the empty text; an
    // array is no text and raises.
    QString toText() const
    {
        if (const QString *t = text())
            return *t;
        if (isUnassigned())
            return QString();
        throw orb::ConversionError("Uma matriz não pode ser lida como texto");
    }

    void clear() { m_v = std::monostate(); }

    bool operator==(const PCASPVariant &o) const = default;

private:
    std::variant<std::monostate, QString, QStringList> m_v;
};

} // namespace orb::pcasp
