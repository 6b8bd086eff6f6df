#include "platform/dataset/FieldDefs.h"

namespace orb::ds {

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Unknown: return QStringLiteral("Unknown");
    case FieldType::String: return QStringLiteral("String");
    case FieldType::FixedChar: return QStringLiteral("FixedChar");
    case FieldType::WideString: return QStringLiteral("WideString");
    case FieldType::ShortInt: return QStringLiteral("ShortInt");
    case FieldType::SmallInt: return QStringLiteral("SmallInt");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::LargeInt: return QStringLiteral("LargeInt");
    case FieldType::Byte: return QStringLiteral("Byte");
    case FieldType::Word: return QStringLiteral("Word");
    case FieldType::LongWord: return QStringLiteral("LongWord");
    case FieldType::AutoInc: return QStringLiteral("AutoInc");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::Currency: return QStringLiteral("Currency");
    case FieldType::BCD: return QStringLiteral("BCD");
    case FieldType::FMTBcd: return QStringLiteral("FMTBcd");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Time: return QStringLiteral("Time");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::TimeStamp: return QStringLiteral("TimeStamp");
    case FieldType::Memo: return QStringLiteral("Memo");
    case FieldType::WideMemo: return QStringLiteral("WideMemo");
    case FieldType::Blob: return QStringLiteral("Blob");
    case FieldType::Nested: return QStringLiteral("DataSet");
    }
    return QString();
}

bool isStringType(FieldType t)
{
    return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString;
}

bool isTextType(FieldType t)
{
    return isStringType(t) || t == FieldType::Memo || t == FieldType::WideMemo;
}

bool isIntegerType(FieldType t)
{
    switch (t) {
    case FieldType::ShortInt: case FieldType::SmallInt: case FieldType::Integer:
    case FieldType::LargeInt: case FieldType::Byte: case FieldType::Word:
    case FieldType::LongWord: case FieldType::AutoInc:
        return true;
    default:
        return false;
    }
}

bool isNumericType(FieldType t)
{
    return isIntegerType(t) || t == FieldType::Float || t == FieldType::Currency
        || t == FieldType::BCD || t == FieldType::FMTBcd;
}

bool isBlobType(FieldType t)
{
    return t == FieldType::Memo || t == FieldType::WideMemo || t == FieldType::Blob
        || t == FieldType::Nested;
}

int FieldDefs::indexOf(const QString &name) const
{
    for (std::size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const FieldDef *FieldDefs::find(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_defs[std::size_t(i)];
}

FieldDef &FieldDefs::add(const QString &name, FieldType type, int size, bool required)
{
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.required = required;
    if (type == FieldType::BCD || type == FieldType::FMTBcd) {
        d.precision = 18;
        if (size == 0)
            d.size = 2;
    }
    m_defs.push_back(d);
    return m_defs.back();
}

} // namespace orb::ds
