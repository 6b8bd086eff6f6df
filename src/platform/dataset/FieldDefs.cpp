/*
 * Classifies column types, looks up column definitions and refuses numbers a column cannot hold.
 * The type predicates build on one another: text on string, numeric on integer, so a new type has
 * to be placed in each group it belongs to. checkRange takes an integer type's limits from
 * integerRange and tests exact decimals by their 64-bit units at the field's scale, handing
 * failures to decimalOutOfRange for the message. Lookup by name is a linear scan without regard to
 * case, shared by indexOf and find.
 */
#include "platform/dataset/FieldDefs.h"

#include "platform/dataset/DataSetError.h"

#include <limits>

namespace orb::ds {

// Nested is the one type whose text differs from its enumerator: it gives "DataSet". With no
// default case a compiler can warn about a new type left out here; a value outside the enum gives
// a null string.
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

// Memos count both here and in isBlobType, so the two groups overlap and the order in which a
// caller tests them matters.
bool isTextType(FieldType t) { return isStringType(t) || t == FieldType::Memo || t == FieldType::WideMemo; }

bool isIntegerType(FieldType t)
{
    switch (t) {
    case FieldType::ShortInt:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Byte:
    case FieldType::Word:
    case FieldType::LongWord:
    case FieldType::AutoInc: return true;
    default: return false;
    }
}

bool isNumericType(FieldType t)
{
    return isIntegerType(t) || t == FieldType::Float || t == FieldType::Currency || t == FieldType::BCD
           || t == FieldType::FMTBcd;
}

bool isBlobType(FieldType t)
{
    return t == FieldType::Memo || t == FieldType::WideMemo || t == FieldType::Blob || t == FieldType::Nested;
}

int FieldDefs::indexOf(const QString &name) const
{
    // If two definitions share a name, the first one is found; add does not refuse duplicates.
    for (std::size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The pointer goes into the vector's storage, so adding or clearing definitions can leave it
// dangling.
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
    // A decimal added with size 0 gets 2 decimals, so a scale of 0 has to be set on the returned
    // reference or passed through the FieldDef overload.
    if (type == FieldType::BCD || type == FieldType::FMTBcd) {
        d.precision = 18;
        if (size == 0)
            d.size = 2;
    }
    m_defs.push_back(d);
    // Valid only until the next add, which may move the vector's elements.
    return m_defs.back();
}

// On false, min and max are left untouched, so read them only after a true result.
bool integerRange(FieldType t, std::int64_t &min, std::int64_t &max)
{
    switch (t) {
    case FieldType::ShortInt:
        min = -128;
        max = 127;
        return true;
    case FieldType::SmallInt:
        min = -32768;
        max = 32767;
        return true;
    case FieldType::Integer:
    case FieldType::AutoInc:
        min = -2147483648LL;
        max = 2147483647LL;
        return true;
    case FieldType::LargeInt:
        min = std::numeric_limits<std::int64_t>::min();
        max = std::numeric_limits<std::int64_t>::max();
        return true;
    case FieldType::Byte:
        min = 0;
        max = 255;
        return true;
    case FieldType::Word:
        min = 0;
        max = 65535;
        return true;
    case FieldType::LongWord:
        min = 0;
        max = 4294967295LL;
        return true;
    default: return false;
    }
}

void checkRange(FieldType type, int scale, const Value &v, const QString &fieldName)
{
    if (v.isNull())
        return;
    std::int64_t min, max;
    if (integerRange(type, min, max)) {
        bool fits = true;
        try {
            // Rounding comes first, so 255.4 fits a Byte as 255 while 256 does not.
            const Decimal d = v.toDecimal().rescaled(0);
            fits = d >= Decimal::fromInt(min) && d <= Decimal::fromInt(max);
        } catch (const DecimalError &) {
            // A value too large for Decimal itself ends in the same range error as one beyond the
            // type's limits.
            fits = false;
        }
        if (!fits)
            throw DataSetError(msg::outOfRange(v.toString(), fieldName, QString::number(min), QString::number(max)));
        return;
    }
    if (type == FieldType::Currency || type == FieldType::BCD || type == FieldType::FMTBcd) {
        // Currency has a fixed scale of 4 and ignores the scale passed in.
        const int s = type == FieldType::Currency ? 4 : scale;
        if (s < 0 || s > Decimal::maxScale)
            throw DataSetError(msg::badScale(fieldName, s));
        bool fits = true;
        try {
            // The range is symmetric: the minimum of 64 bits has no opposite.
            fits = v.toDecimal().rescaled(s).units() != std::numeric_limits<std::int64_t>::min();
        } catch (const DecimalError &) {
            fits = false;
        }
        if (!fits)
            throw decimalOutOfRange(v.toString(), s, fieldName);
    }
}

DataSetError decimalOutOfRange(const QString &value, int scale, const QString &fieldName)
{
    // At scale 2 the limit reads 92233720368547758.07, and its negative is the lower bound.
    const Decimal hi(std::numeric_limits<std::int64_t>::max(), scale);
    return DataSetError(msg::outOfRange(value, fieldName, Value(-hi).toString(), Value(hi).toString()));
}

} // namespace orb::ds
