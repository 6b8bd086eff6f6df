#pragma once
// Field types and field definitions: what a dataset stores per column.

#include "platform/base/Value.h"
#include "platform/dataset/DataSetError.h"

#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <vector>

namespace orb::ds {

enum class FieldType : std::uint8_t {
    Unknown,
    String,     // single-byte text in the packets, Size characters
    FixedChar,  // CHAR columns
    WideString, // wide text
    ShortInt,   // i1
    SmallInt,   // i2
    Integer,    // i4
    LargeInt,   // i8
    Byte,       // ui1
    Word,       // ui2
    LongWord,   // ui4
    AutoInc,    // i4, Autoinc
    Boolean,
    Float,    // r8
    Currency, // r8 Money; kept exact with 4 decimals
    BCD,      // fixed: Precision digits, Size decimals
    FMTBcd,   // fixedFMT, same as BCD
    Date,
    Time,
    DateTime,
    TimeStamp, // SQLdateTime
    Memo,      // text blob
    WideMemo,
    Blob,   // binary blob
    Nested, // nested dataset, kept as its own data packet
};

QString fieldTypeName(FieldType t);
bool isStringType(FieldType t); // String, FixedChar, WideString
bool isTextType(FieldType t);   // strings and memos
bool isIntegerType(FieldType t);
bool isNumericType(FieldType t); // integers, floats, decimals
bool isBlobType(FieldType t);    // memos, blobs, nested
// The range of an integer type; false for the other types.
bool integerRange(FieldType t, std::int64_t &min, std::int64_t &max);

// Raises the dataset's range error when a number does not fit the field's
// storage: an integer outside its type's range (after rounding to a whole
// number, as it would be stored), an exact decimal beyond 64 bits at its
// scale. Nothing is wrapped or cut. Other types and nulls pass.
void checkRange(FieldType type, int scale, const Value &v, const QString &fieldName);
// The range error of an exact decimal field at the scale.
DataSetError decimalOutOfRange(const QString &value, int scale, const QString &fieldName);

enum ProviderFlag : std::uint8_t {
    pfInUpdate = 1,
    pfInWhere = 2,
    pfInKey = 4,
    pfHidden = 8,
};
using ProviderFlags = std::uint8_t;
constexpr ProviderFlags defaultProviderFlags = pfInUpdate | pfInWhere;

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;      // characters for strings, decimals (scale) for BCD
    int precision = 0; // digits for BCD
    bool required = false;
    bool readOnly = false;
    bool unique = false; // the column's unique mark
    ProviderFlags providerFlags = defaultProviderFlags;
    QString origin;            // table.column the value came from, when known
    bool internalCalc = false; // a stored calculated field, not part of the data
    // Attributes of a data packet's FIELD that this layer does not read, kept
    // so a file written back keeps them.
    QList<QPair<QString, QString>> extraAttributes;
};

class FieldDefs {
public:
    int count() const { return int(m_defs.size()); }
    bool isEmpty() const { return m_defs.empty(); }
    const FieldDef &operator[](int i) const { return m_defs[std::size_t(i)]; }
    FieldDef &operator[](int i) { return m_defs[std::size_t(i)]; }
    // Case-insensitive, as field names are looked up everywhere.
    int indexOf(const QString &name) const;
    const FieldDef *find(const QString &name) const;
    FieldDef &add(const QString &name, FieldType type, int size = 0, bool required = false);
    void add(const FieldDef &def) { m_defs.push_back(def); }
    void clear() { m_defs.clear(); }
    auto begin() const { return m_defs.begin(); }
    auto end() const { return m_defs.end(); }
    auto begin() { return m_defs.begin(); }
    auto end() { return m_defs.end(); }

private:
    std::vector<FieldDef> m_defs;
};

} // namespace orb::ds
