/*
 * Converts a RecordStore, with its field definitions and pending changes, to an XML data packet
 * and back. write() builds the fields, then the rows, and adds the change log last, since its
 * entries need the row numbers handed out while the rows are written. read() wraps readPacket(),
 * which brings the bytes to UTF-8, parses and checks them, builds the fields and replays the rows
 * and their links into a new store. The formatting and parsing helpers work in pairs, so a change
 * to one side needs the matching change in its partner.
 */
#include "platform/dataset/DataPacketXml.h"

#include "platform/base/Windows1252.h"
#include "platform/dataset/DataSetError.h"
#include "platform/xml/WellFormed.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace orb::ds::packet {

namespace {

// The field that carries a nested dataset's own FIELDS, kept as XML text.
const QString NestedMeta = QStringLiteral("\x01nested");

// What breaks the format; read() names the file, when it knows it.
class BadPacket : public DataSetError {
public:
    // The base class gets the full sentence for what(), while the bare detail is kept apart so
    // that read() can build a different sentence around it that includes the file name.
    explicit BadPacket(const QString &what)
        : DataSetError(QStringLiteral("Invalid data packet: %1").arg(what)), m_what(what)
    {
    }
    QString detail() const { return m_what; }

private:
    QString m_what;
};

// Because it never returns, functions with a result may end on this call without a return
// statement, as parseFieldValue does in its handler.
[[noreturn]] void fail(const QString &what) { throw BadPacket(what); }

// The longest text column the database holds, in characters.
constexpr int kMaxTextWidth = 32767;
// Digits of an exact decimal that the format may declare.
constexpr int kMaxDigits = 32;

QString xmlSafe(const QString &s)
{
    // XML 1.0 forbids control characters other than tab, line feed and carriage return.
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        // These two code units are also outside the characters XML 1.0 allows. Surrogates pass
        // through unit by unit, so characters beyond U+FFFF stay whole.
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

// The result is a temporary. Callers take c_str() within the same expression, where pugixml copies
// the text; a stored pointer would dangle.
std::string utf8(const QString &s) { return xmlSafe(s).toStdString(); }

// A name or value as read. Characters XML 1.0 forbids (a control character
// raw or as a reference) are left out here, as the writer leaves them out,
// so that what is read is what is written back ("A&#1;utoinc" is no
// Autoinc now and one later). QString::fromUtf8 would drop a leading
// byte-order mark: a text that starts with U+FEFF keeps it.
QString qs(const char *s)
{
    // strncmp stops at the terminator, so a string shorter than three bytes is not read past its
    // end. A missing pugixml attribute gives an empty string here, not a null pointer.
    if (std::strncmp(s, "\xEF\xBB\xBF", 3) == 0)
        return xmlSafe(QChar(0xFEFF) + QString::fromUtf8(s + 3));
    return xmlSafe(QString::fromUtf8(s));
}

// One line of the mapping between field types and their names in the packet. A null subtype marks
// the plain form of a name, the one used when no listed subtype matches.
struct TypeName {
    FieldType type;
    const char *name;
    const char *subtype;
};

// String has to stay first, because typeName() falls back to the first entry. Several types share
// a name and differ only by subtype, as Integer and AutoInc share "i4".
const TypeName kTypes[] = {
    {FieldType::String, "string", nullptr},
    {FieldType::FixedChar, "string", "FixedChar"},
    {FieldType::WideString, "string.uni", nullptr},
    {FieldType::ShortInt, "i1", nullptr},
    {FieldType::SmallInt, "i2", nullptr},
    {FieldType::Integer, "i4", nullptr},
    {FieldType::AutoInc, "i4", "Autoinc"},
    {FieldType::LargeInt, "i8", nullptr},
    {FieldType::Byte, "ui1", nullptr},
    {FieldType::Word, "ui2", nullptr},
    {FieldType::LongWord, "ui4", nullptr},
    {FieldType::Boolean, "boolean", nullptr},
    {FieldType::Float, "r8", nullptr},
    {FieldType::Currency, "r8", "Money"},
    {FieldType::BCD, "fixed", nullptr},
    {FieldType::FMTBcd, "fixedFMT", nullptr},
    {FieldType::Date, "date", nullptr},
    {FieldType::Time, "time", nullptr},
    {FieldType::DateTime, "dateTime", nullptr},
    {FieldType::TimeStamp, "SQLdateTime", nullptr},
    {FieldType::Memo, "bin.hex", "Text"},
    {FieldType::WideMemo, "bin.hex", "WideText"},
    {FieldType::Blob, "bin.hex", "Binary"},
    {FieldType::Nested, "nested", nullptr},
};

// Used when writing, and by readPacket() to learn whether a type has a subtype of its own. A type
// without an entry comes out as a plain "string".
const TypeName &typeName(FieldType t)
{
    for (const auto &n : kTypes)
        if (n.type == t)
            return n;
    return kTypes[0];
}

// An exact subtype match wins over the plain entry, wherever the two stand in the table. "i4" with
// "autoinc" gives AutoInc, and "i4" with an unlisted subtype gives Integer. The name is compared
// with regard to case, the subtype without.
FieldType typeFromPacket(const QString &name, const QString &subtype)
{
    const TypeName *plain = nullptr;
    for (const auto &n : kTypes) {
        if (name != QLatin1String(n.name))
            continue;
        if (n.subtype && subtype.compare(QLatin1String(n.subtype), Qt::CaseInsensitive) == 0)
            return n.type;
        if (!n.subtype && !plain)
            plain = &n;
    }
    // No entry for this name has a null subtype, so plain is still null here. Without this step a
    // missing or unlisted subtype would be refused as an unknown type.
    if (name == u"bin.hex")
        return FieldType::Blob;
    if (!plain)
        fail(QStringLiteral("unknown field type \"%1\"").arg(name));
    return plain->type;
}

QString formatDouble(double v)
{
    char buf[64];
    // Without a format argument to_chars gives the shortest text that reads back as the same
    // double, whatever the locale: 0.1 becomes "0.1". It writes no terminator, so the length comes
    // from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, r.ptr - buf);
}

// writeRowValues() deals with nulls and nested datasets before it calls this, so only real values
// arrive. Memo types take the default branch and go out as text; Blob alone is base64.
QString formatValue(const FieldDef &d, const Value &v)
{
    switch (d.type) {
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Float: return formatDouble(v.toDouble());
    case FieldType::Currency: {
        const Decimal x = v.toDecimal().normalized();
        return x.toString();
    }
    case FieldType::BCD:
    case FieldType::FMTBcd: return v.toDecimal().toString();
    case FieldType::Date: return formatDate(v.toDate());
    case FieldType::Time: return formatTime(v.toTime());
    case FieldType::DateTime:
    case FieldType::TimeStamp: return formatDateTime(v.toDateTime());
    case FieldType::Blob: return QString::fromLatin1(v.toBytes().toBase64());
    case FieldType::Nested: return QString();
    default:
        if (isIntegerType(d.type))
            return QString::number(v.toInt64());
        return v.toString();
    }
}

// Digits only: "-025" would read as a year and be written back otherwise.
bool digitsAt(QStringView s, qsizetype from, qsizetype count)
{
    // The length is tested before any character is indexed, so short input fails instead of
    // reading past the end. A count of zero succeeds, which parseTime relies on for an empty
    // fraction.
    if (s.size() < from + count)
        return false;
    for (qsizetype i = from; i < from + count; ++i)
        if (s[i] < u'0' || s[i] > u'9')
            return false;
    return true;
}

// Only the first eight characters are looked at, which lets parseValue() pass a whole date and
// time. Eight digits that name no day, such as 20240230, give an invalid QDate that the caller
// must test for.
QDate parseDate(QStringView s)
{
    if (!digitsAt(s, 0, 8))
        return QDate();
    bool a, b, c;
    const int y = s.mid(0, 4).toInt(&a), m = s.mid(4, 2).toInt(&b), d = s.mid(6, 2).toInt(&c);
    return a && b && c ? QDate(y, m, d) : QDate();
}

QTime parseTime(QStringView s)
{
    // HH:MM:SS followed by milliseconds (digits, possibly none).
    if (s.size() < 8 || s[2] != u':' || s[5] != u':' || !digitsAt(s, 0, 2) || !digitsAt(s, 3, 2) || !digitsAt(s, 6, 2))
        return QTime();
    bool a, b, c, e = true;
    const int h = s.mid(0, 2).toInt(&a), m = s.mid(3, 2).toInt(&b), sec = s.mid(6, 2).toInt(&c);
    int ms = 0;
    // Up to three digits count as a fraction of a second, with or without a point before them.
    // "123" gives 123 ms; "5" starts as 5 and is multiplied by ten twice, giving 500 ms. Further
    // digits are ignored.
    if (s.size() > 8) {
        QStringView rest = s.mid(8);
        if (rest.startsWith(u'.'))
            rest = rest.mid(1);
        e = digitsAt(rest, 0, std::min<qsizetype>(rest.size(), 3));
        ms = rest.left(3).toInt();
        for (qsizetype i = rest.size(); i < 3; ++i)
            ms *= 10;
    }
    return a && b && c && e ? QTime(h, m, sec, ms) : QTime();
}

// Turns attribute text into a value of the field's type and throws when it does not fit. Null is
// not decided here: readPacket() handles absent attributes and the empty ones of changed rows
// first, so an empty text arriving for a number, date or Boolean is an error.
Value parseValue(const FieldDef &d, const QString &s)
{
    // Declared to return a Value so that it fits the conditional expressions below, although
    // fail() throws and no value ever comes back.
    auto bad = [&]() -> Value { fail(QStringLiteral("\"%1\" is not a valid value for field %2").arg(s, d.name)); };
    switch (d.type) {
    case FieldType::Boolean: {
        const QString u = s.trimmed().toUpper();
        if (u == u"TRUE" || u == u"1" || u == u"-1")
            return true;
        if (u == u"FALSE" || u == u"0")
            return false;
        return bad();
    }
    case FieldType::Float: {
        bool ok = false;
        const double v = s.trimmed().toDouble(&ok);
        return ok ? Value(v) : bad();
    }
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::FMTBcd: {
        QString t = s.trimmed();
        // Exponent forms of r8 money values.
        if (t.contains(u'e', Qt::CaseInsensitive)) {
            bool ok = false;
            const double v = t.toDouble(&ok);
            if (!ok)
                return bad();
            const Value value(v);
            // The range is checked on the double, before fromDouble() converts it to the field's
            // scale: four decimals for Currency, d.size for the others. "1.5E2" takes this path as
            // 150.
            checkRange(d.type, d.size, value, d.name);
            return Value(Decimal::fromDouble(v, d.type == FieldType::Currency ? 4 : d.size));
        }
        auto x = Decimal::parse(t);
        if (!x) {
            // Digits beyond 64 bits are out of range, not malformed.
            static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"));
            // Tells a well-formed number that Decimal::parse() could not hold from text that is no
            // number. Thirty nines in a row match and are reported as out of range; "12a" does not
            // match and is reported as invalid.
            if (number.match(t).hasMatch())
                throw decimalOutOfRange(t, d.type == FieldType::Currency ? 4 : d.size, d.name);
            return bad();
        }
        const Value value(*x);
        checkRange(d.type, d.size, value, d.name);
        return value;
    }
    case FieldType::Date: {
        const QDate v = parseDate(s.trimmed());
        return v.isValid() ? Value(v) : bad();
    }
    case FieldType::Time: {
        const QTime v = parseTime(s.trimmed());
        return v.isValid() ? Value(v) : bad();
    }
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        const QString t = s.trimmed();
        const QDate date = parseDate(t);
        if (!date.isValid())
            return bad();
        // A date without a time part stands for midnight. When more follows, the character after
        // the eight digits must be T, and the rest must be a valid time, as formatDateTime()
        // writes it.
        QTime time(0, 0);
        if (t.size() > 8) {
            if (t[8] != u'T')
                return bad();
            time = parseTime(QStringView(t).mid(9));
            if (!time.isValid())
                return bad();
        }
        return Value(wallClock(date, time));
    }
    // Counterpart of toBase64() in formatValue(). By default fromBase64 skips characters outside
    // its alphabet, so blanks within the text do not disturb the result.
    case FieldType::Blob: return Value(QByteArray::fromBase64(s.toLatin1()));
    default:
        if (isIntegerType(d.type)) {
            const QString t = s.trimmed();
            bool ok = false;
            const qlonglong v = t.toLongLong(&ok);
            if (!ok) {
                // Digits beyond 64 bits are out of range, not malformed.
                static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
                // "99999999999999999999" is all digits but exceeds 9223372036854775807, so
                // toLongLong fails. Its size as a double is enough for checkRange() to report it;
                // should that call return, bad() still refuses the value.
                if (digits.match(t).hasMatch())
                    checkRange(d.type, 0, Value(t.toDouble()), d.name);
                return bad();
            }
            const Value value(static_cast<std::int64_t>(v));
            checkRange(d.type, 0, value, d.name);
            return value;
        }
        // Text is kept untrimmed, unlike the other types, because leading and trailing blanks
        // belong to the value.
        return Value(s);
    }
}

// A value of the field, the dataset's errors named after the field.
Value parseFieldValue(const FieldDef &d, const QString &s)
{
    // A DecimalError is turned into a BadPacket, so that read() can add the file name to it as it
    // does for other format errors.
    try {
        return parseValue(d, s);
    } catch (const DecimalError &e) {
        fail(QStringLiteral("field %1: %2").arg(d.name, QString::fromUtf8(e.what())));
    }
}

// A nested dataset is kept as its XML and written back indented: text beside
// elements would gain the indentation at every save, so it is refused.
void checkNoMixedContent(pugi::xml_node n, const QString &field)
{
    // A text node counts as mixed when its parent also has an element child. The parser's default
    // options drop text made only of white space, so the indentation of a saved packet does not
    // trigger this.
    auto mixed = [](pugi::xml_node t) {
        if (t.type() != pugi::node_pcdata && t.type() != pugi::node_cdata)
            return false;
        for (pugi::xml_node c = t.parent().first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                return true;
        return false;
    };
    bool found = false;
    // Once found is set, the short circuit spares the remaining nodes the scan of their siblings.
    orb::xml::forEachNode(n, [&](pugi::xml_node c) { found = found || mixed(c); });
    if (found)
        fail(QStringLiteral("field %1: text beside the elements of a nested dataset").arg(field));
}

// Gives the node with its own tag, so appendXml() can restore it whole. The raw format adds no
// indentation or line breaks to the kept text.
QString nodeXml(const pugi::xml_node &n)
{
    std::ostringstream os;
    n.print(os, "", pugi::format_raw);
    return QString::fromStdString(os.str());
}

// Leaves out of a kept fragment the characters XML 1.0 forbids (a character
// reference read from another program's file).
void cleanFragment(pugi::xml_node root)
{
    // Values are cleaned by passing them through qs() and utf8(), the same route as ordinary
    // attributes. Element and attribute names are left as they are.
    orb::xml::forEachNode(root, [](pugi::xml_node n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata || n.type() == pugi::node_comment)
            n.set_value(utf8(qs(n.value())).c_str());
        for (pugi::xml_attribute a : n.attributes())
            a.set_value(utf8(qs(a.value())).c_str());
    });
}

// Parses the kept text as a document of its own and copies its top-level nodes under parent; there
// may be several, as for the contents of a nested FIELD. Text that does not parse, the empty
// string included, adds nothing.
void appendXml(pugi::xml_node parent, const QString &xml)
{
    pugi::xml_document frag;
    const std::string s = xml.toStdString();
    if (!frag.load_buffer(s.data(), s.size(), pugi::parse_default, pugi::encoding_utf8))
        return;
    cleanFragment(frag);
    for (pugi::xml_node c : frag.children())
        parent.append_copy(c);
}

void writeFields(pugi::xml_node fields, const FieldDefs &defs)
{
    for (const FieldDef &d : defs) {
        // writeRowValues() skips the same fields. The two tests must agree, or rows would carry
        // values for fields the packet does not declare.
        if (d.internalCalc)
            continue;
        pugi::xml_node f = fields.append_child("FIELD");
        f.append_attribute("attrname") = utf8(d.name).c_str();
        const TypeName &t = typeName(d.type);
        f.append_attribute("fieldtype") = t.name;
        if (d.type == FieldType::BCD || d.type == FieldType::FMTBcd) {
            f.append_attribute("DECIMALS") = d.size;
            // A precision of 0 means that none was declared. It is written as 18, since
            // fieldAttr() refuses a WIDTH of 0 on these types.
            f.append_attribute("WIDTH") = d.precision > 0 ? d.precision : 18;
        } else if (isStringType(d.type)) {
            // The width of a wide string is twice its length in characters: size 20 is written as
            // 40, and readFieldSizes() halves it again.
            f.append_attribute("WIDTH") = d.type == FieldType::WideString ? d.size * 2 : d.size;
        }
        if (t.subtype)
            f.append_attribute("SUBTYPE") = t.subtype;
        if (d.required)
            f.append_attribute("required") = "true";
        if (d.readOnly)
            f.append_attribute("readonly") = "true";
        QString nested;
        // Holds the attributes that readPacket() did not use, so they survive a load and save. The
        // NestedMeta entry among them is XML to append as child elements. No attribute read from a
        // packet can take that key, because qs() strips its leading control character.
        for (const auto &a : d.extraAttributes) {
            if (a.first == NestedMeta)
                nested = a.second;
            else
                f.append_attribute(utf8(a.first).c_str()) = utf8(a.second).c_str();
        }
        if (!nested.isEmpty())
            appendXml(f, nested);
    }
}

// With orig null, writes each value that is not null. With orig given, writes only the fields that
// differ from it: if just CITY changed, the row carries CITY alone, and readPacket() takes the
// rest from the previous version.
void writeRowValues(pugi::xml_node row, const RecordStore &s, const char *r, const char *orig)
{
    const FieldDefs &defs = s.defs();
    for (int f = 0; f < defs.count(); ++f) {
        const FieldDef &d = defs[f];
        if (d.internalCalc)
            continue;
        if (orig && s.sameValue(r, orig, f))
            continue;
        if (s.isNull(r, f)) {
            // A changed row marks a field changed to null with an empty value.
            if (orig)
                row.append_attribute(utf8(d.name).c_str()) = "";
            continue;
        }
        const Value v = s.get(r, f);
        // A nested dataset becomes child elements of the row instead of an attribute. The stored
        // text already includes the element's own tag.
        if (d.type == FieldType::Nested) {
            appendXml(row, QString::fromUtf8(v.toBytes()));
            continue;
        }
        row.append_attribute(utf8(d.name).c_str()) = utf8(formatValue(d, v)).c_str();
    }
}

void writeRows(pugi::xml_node rowdata, const RecordStore &s, QString *changeLog)
{
    // Original records are left out because each is written together with the record that refers
    // to it, through s.original(). Sorting by seq restores the dataset's row order, which need not
    // be the order of the record ids.
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < s.count(); ++i) {
        const RecStatus st = s.status(i);
        if (st != RecStatus::Free && st != RecStatus::Original)
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return s.seq(a) < s.seq(b); });
    // One triple of CHANGE_LOG plus the key it is sorted by. Row numbers start at 1, and prev is 0
    // when the entry has no earlier row.
    struct Entry {
        std::uint64_t seq;
        int row, prev, state;
    };
    std::vector<Entry> log;
    int rowNo = 0;
    for (std::uint32_t id : order) {
        const RecStatus st = s.status(id);
        const std::uint32_t orig = s.original(id);
        if (st == RecStatus::Modified && orig != RecordStore::None) {
            pugi::xml_node o = rowdata.append_child("ROW");
            o.append_attribute("RowState") = 1;
            writeRowValues(o, s, s.rec(orig), nullptr);
            // Both versions take a row number. After four rows the original becomes row 5 and the
            // change row 6, and the log entry reads "6 5 8".
            const int origRow = ++rowNo;
            pugi::xml_node m = rowdata.append_child("ROW");
            m.append_attribute("RowState") = 8;
            writeRowValues(m, s, s.rec(id), s.rec(orig));
            log.push_back({s.changeSeq(id), ++rowNo, origRow, 8});
            continue;
        }
        pugi::xml_node row = rowdata.append_child("ROW");
        int state = 0;
        if (st == RecStatus::Inserted)
            state = 4;
        else if (st == RecStatus::Deleted)
            state = 2;
        if (state)
            row.append_attribute("RowState") = state;
        // A deleted record that has an original is written with the original's values, not with
        // any edits made before the deletion.
        const char *values = (st == RecStatus::Deleted && orig != RecordStore::None) ? s.rec(orig) : s.rec(id);
        writeRowValues(row, s, values, nullptr);
        ++rowNo;
        // Unchanged rows have state 0 and get neither a RowState nor a log entry, so a dataset
        // without changes leaves the log empty.
        if (state)
            log.push_back({s.changeSeq(id), rowNo, 0, state});
    }
    // Rows stand in dataset order, but the log must follow the order of the changes, which
    // readPacket() restores from it. If row 3 was deleted before row 1 was inserted, the log reads
    // "3 0 2 1 0 4".
    std::stable_sort(log.begin(), log.end(), [](const Entry &a, const Entry &b) { return a.seq < b.seq; });
    QStringList parts;
    for (const Entry &e : log)
        parts << QString::number(e.row) << QString::number(e.prev) << QString::number(e.state);
    *changeLog = parts.join(u' ');
}

// Decoding: UTF-8 when declared or when the bytes are valid UTF-8;
// otherwise the bytes are Windows-1252.
QByteArray toUtf8(const QByteArray &bytes)
{
    QByteArray b = bytes;
    // The mark has to go first, or the test for the declaration below would miss it.
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QString encoding;
    if (b.startsWith("<?xml")) {
        const qsizetype end = b.indexOf("?>");
        const QByteArray decl = b.left(end < 0 ? 0 : end);
        const qsizetype e = decl.indexOf("encoding");
        if (e >= 0) {
            const qsizetype q = decl.indexOf('"', e) >= 0 ? decl.indexOf('"', e) : decl.indexOf('\'', e);
            // The closing quote must be the same character as the opening one. Without a complete
            // quoted value, encoding stays empty and only the byte check decides.
            const qsizetype q2 = q < 0 ? -1 : decl.indexOf(decl[q], q + 1);
            if (q >= 0 && q2 > q)
                encoding = QString::fromLatin1(decl.mid(q + 1, q2 - q - 1)).toUpper();
        }
    }
    // Stateless makes an incomplete sequence at the end of the data an error instead of a
    // remainder kept for a next call.
    QStringDecoder utf(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy object, and converting it to a QString is what runs the decoder.
    // Without this otherwise unused variable hasError() would report nothing.
    const QString decoded = utf.decode(b);
    Q_UNUSED(decoded);
    const bool validUtf8 = !utf.hasError();
    // Valid UTF-8 is taken as such even when the declaration names another encoding; plain ASCII
    // always ends up here. The name left in the declaration does not matter, since readPacket()
    // tells the parser to expect UTF-8.
    if (encoding == u"UTF-8" || encoding == u"UTF8" || validUtf8)
        return b;
    b = windows1252ToUtf8(b);
    // The declaration must no longer name a single-byte encoding.
    if (!encoding.isEmpty()) {
        // The position is looked up again because the conversion may have lengthened the text. It
        // is always found, since encoding is only set when the declaration has its end.
        const qsizetype end = b.indexOf("?>");
        QByteArray decl = b.left(end);
        decl.replace(QByteArray("encoding"), QByteArray("x-encoding"));
        b = decl + b.mid(end);
    }
    return b;
}

// Lenient, unlike fieldAttr(): text that is not a number raises no error.
int attrInt(const pugi::xml_node &n, const char *name, int def)
{
    const pugi::xml_attribute a = n.attribute(name);
    return a ? a.as_int(def) : def;
}

// A whole-number attribute of a FIELD within what the format allows; the
// default when it is absent.
int fieldAttr(const pugi::xml_node &f, const char *name, int def, int min, int max, const QString &field)
{
    const pugi::xml_attribute a = f.attribute(name);
    // The default is returned without a range check, so it may lie outside min and max. That is
    // how an absent WIDTH gives a decimal field precision 0 while WIDTH="0" is refused.
    if (!a)
        return def;
    bool ok = false;
    const QString text = qs(a.value());
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < min || v > max)
        fail(QStringLiteral("field %1: %2=\"%3\" is outside %4 to %5")
                 .arg(field, QLatin1String(name), text)
                 .arg(min)
                 .arg(max));
    return v;
}

void readFieldSizes(const pugi::xml_node &f, FieldDef &d)
{
    if (d.type == FieldType::BCD || d.type == FieldType::FMTBcd) {
        // WIDTH is read before DECIMALS because it caps it: with WIDTH="10", DECIMALS="12" is
        // refused. Without a WIDTH only Decimal::maxScale limits the scale.
        d.precision = fieldAttr(f, "WIDTH", 0, 1, kMaxDigits, d.name);
        d.size = fieldAttr(f, "DECIMALS", 0, 0,
                           d.precision > 0 ? std::min(d.precision, Decimal::maxScale) : Decimal::maxScale, d.name);
    } else if (d.type == FieldType::WideString) {
        d.size = fieldAttr(f, "WIDTH", 0, 0, 2 * kMaxTextWidth, d.name) / 2;
    } else if (isStringType(d.type)) {
        d.size = fieldAttr(f, "WIDTH", 0, 0, kMaxTextWidth, d.name);
    }
}

} // namespace

QString formatDate(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

QString formatTime(const QTime &t)
{
    // The milliseconds follow the seconds directly and are padded to three digits: 7 ms after
    // 09:05:03 gives "09:05:03007". Unpadded, parseTime() would read the 7 as 700 ms.
    return t.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("%1").arg(t.msec(), 3, 10, QChar(u'0'));
}

QString formatDateTime(const QDateTime &dt) { return formatDate(dt.date()) + u'T' + formatTime(dt.time()); }

QByteArray windows1252ToUtf8(const QByteArray &bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (const char c : bytes) {
        // The cast is needed where char is signed, as a byte like 0xE9 would otherwise be
        // negative. Only 0x80 to 0x9F go through the table; other bytes equal their Unicode code
        // point, so 0xE9 becomes U+00E9.
        const auto u = std::uint8_t(c);
        s += (u >= 0x80 && u < 0xA0) ? QChar(kWindows1252Alto[u - 0x80]) : QChar(char16_t(u));
    }
    return s.toUtf8();
}

namespace {

// Declared ahead because read() calls it and stands before its definition.
std::shared_ptr<RecordStore> readPacket(const QByteArray &bytes);

} // namespace

QByteArray write(const RecordStore &store)
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node root = doc.append_child("DATAPACKET");
    root.append_attribute("Version") = "2.0";
    pugi::xml_node meta = root.append_child("METADATA");
    writeFields(meta.append_child("FIELDS"), store.defs());
    // Created before ROWDATA to fix its place in the document, but filled only after writeRows()
    // has numbered the rows and produced the log.
    pugi::xml_node params = meta.append_child("PARAMS");
    pugi::xml_node rowdata = root.append_child("ROWDATA");
    QString changeLog;
    writeRows(rowdata, store, &changeLog);
    // A CHANGE_LOG among the stored parameters is skipped: the log is always rebuilt from the
    // records, and a second one would repeat the attribute.
    for (const auto &p : store.packetParams)
        if (p.first != u"CHANGE_LOG")
            params.append_attribute(utf8(p.first).c_str()) = utf8(p.second).c_str();
    if (!changeLog.isEmpty())
        params.append_attribute("CHANGE_LOG") = utf8(changeLog).c_str();
    std::ostringstream os;
    doc.save(os, "  ", pugi::format_indent, pugi::encoding_utf8);
    return QByteArray::fromStdString(os.str());
}

std::shared_ptr<RecordStore> read(const QByteArray &bytes, const QString &fileName)
{
    try {
        return readPacket(bytes);
    } catch (const BadPacket &e) {
        // Without a file name the BadPacket goes on unchanged. With one, the new message is built
        // from detail(), so the words "Invalid data packet" do not appear twice.
        if (fileName.isEmpty())
            throw;
        throw DataSetError(QStringLiteral("Invalid data packet in file \"%1\": %2")
                               .arg(QDir::toNativeSeparators(fileName), e.detail()));
    }
}

namespace {

// Returns a complete store or throws; a half-built one never reaches the caller. Fields come
// first, since the store is created from them, then the log, whose links the rows need, and last
// the statuses and the change order, which can be settled only when all rows are known.
std::shared_ptr<RecordStore> readPacket(const QByteArray &bytes)
{
    const QByteArray text = toUtf8(bytes);
    pugi::xml_document doc;
    const pugi::xml_parse_result res = doc.load_buffer(
        text.constData(), std::size_t(text.size()), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
    // The offset counts bytes of the converted text, so a removed byte-order mark or a conversion
    // from Windows-1252 shifts it against the original bytes.
    if (!res)
        fail(QStringLiteral("%1 at offset %2").arg(qs(res.description())).arg(res.offset));
    if (orb::xml::deeperThan(doc, orb::xml::kMaxDepth))
        fail(QStringLiteral("elements nested deeper than %1 levels").arg(orb::xml::kMaxDepth));
    // The writer would write an attribute twice: not well-formed.
    if (const auto dup = orb::xml::duplicateAttribute(doc))
        fail(QStringLiteral("attribute %1 appears twice in element %2")
                 .arg(qs(dup->attribute.c_str()), qs(dup->element.c_str())));
    const pugi::xml_node root = doc.child("DATAPACKET");
    if (!root)
        fail(QStringLiteral("no DATAPACKET element"));
    const pugi::xml_node meta = root.child("METADATA");
    const pugi::xml_node fields = meta.child("FIELDS");
    // pugixml gives a null node for a missing element and accepts child() on it, so one test here
    // covers both levels.
    if (!meta || !fields)
        fail(QStringLiteral("no METADATA/FIELDS"));

    FieldDefs defs;
    QSet<QString> folded;
    for (pugi::xml_node f : fields.children("FIELD")) {
        FieldDef d;
        d.name = qs(f.attribute("attrname").value());
        if (d.name.isEmpty())
            fail(QStringLiteral("a FIELD without attrname"));
        // A row's state is written as that attribute: its value and the
        // state would be one attribute twice.
        if (d.name == u"RowState")
            fail(QStringLiteral("field RowState: the name is reserved for the row's state"));
        // Names are looked up without regard to case: two would be one.
        const QString key = d.name.toCaseFolded();
        if (folded.contains(key))
            fail(QStringLiteral("field %1 appears twice").arg(d.name));
        folded.insert(key);
        const QString subtype = qs(f.attribute("SUBTYPE").value());
        // The type must be known before readFieldSizes(), which chooses the attributes and limits
        // by it.
        d.type = typeFromPacket(qs(f.attribute("fieldtype").value()), subtype);
        readFieldSizes(f, d);
        // Only "true", in any letter case, sets the flag. An absent attribute or any other text
        // leaves it off.
        d.required = qs(f.attribute("required").value()).compare(u"true", Qt::CaseInsensitive) == 0;
        d.readOnly = qs(f.attribute("readonly").value()).compare(u"true", Qt::CaseInsensitive) == 0;
        static const char *known[] = {"attrname", "fieldtype", "WIDTH", "DECIMALS", "required", "readonly"};
        for (pugi::xml_attribute a : f.attributes()) {
            const bool isKnown = std::any_of(std::begin(known), std::end(known),
                                             [&](const char *k) { return std::strcmp(k, a.name()) == 0; });
            // SUBTYPE is dropped only when writeFields() will write one for the type itself, which
            // prevents a repeated attribute. An unlisted subtype on "i4" is kept as an extra
            // attribute and so written back.
            const bool subtypeOfType = std::strcmp(a.name(), "SUBTYPE") == 0 && typeName(d.type).subtype;
            if (!isKnown && !subtypeOfType)
                d.extraAttributes.append({qs(a.name()), qs(a.value())});
        }
        if (d.type == FieldType::Nested) {
            checkNoMixedContent(f, d.name);
            QString inner;
            // Joins the children only, without the FIELD tag, because writeFields() creates that
            // tag anew and appends this text inside it.
            for (pugi::xml_node c : f.children())
                inner += nodeXml(c);
            d.extraAttributes.append({NestedMeta, inner});
        }
        defs.add(d);
    }

    auto store = std::make_shared<RecordStore>(defs);
    std::vector<std::pair<int, int>> links; // (row, previous row) from CHANGE_LOG
    std::vector<int> logOrder;
    if (const pugi::xml_node params = meta.child("PARAMS")) {
        for (pugi::xml_attribute a : params.attributes()) {
            if (std::strcmp(a.name(), "CHANGE_LOG") == 0) {
                const QStringList parts = qs(a.value()).split(u' ', Qt::SkipEmptyParts);
                if (parts.size() % 3)
                    fail(QStringLiteral("CHANGE_LOG is not made of triples"));
                for (qsizetype i = 0; i + 2 < parts.size(); i += 3) {
                    bool a1, a2;
                    // The triple "2 1 8" says that row 2 replaces row 1. Its third number is not
                    // used: the state comes from the RowState of the row itself.
                    const int row = parts[i].toInt(&a1), prev = parts[i + 1].toInt(&a2);
                    if (!a1 || !a2)
                        fail(QStringLiteral("CHANGE_LOG holds a non-number"));
                    links.push_back({row, prev});
                    logOrder.push_back(row);
                }
            } else {
                store->packetParams.append({qs(a.name()), qs(a.value())});
            }
        }
    }

    // Only links to an earlier row are kept, so the 0 in an entry for an insertion or deletion
    // adds nothing. If a row is named more than once, the last link counts.
    std::map<int, int> prevOf;
    for (const auto &l : links)
        if (l.second > 0)
            prevOf[l.first] = l.second;

    // A row's values by field: its attributes, and its elements for the
    // nested fields, each found once by name.
    std::unordered_map<std::string, int> fieldByName;
    for (int f = 0; f < defs.count(); ++f)
        fieldByName.emplace(defs[f].name.toStdString(), f);
    // Both vectors have one slot per field and are reused for each row, which avoids searching the
    // row's attributes anew for every field.
    std::vector<pugi::xml_attribute> attrs(std::size_t(defs.count()));
    std::vector<pugi::xml_node> nestedNodes(std::size_t(defs.count()));
    auto fieldNamed = [&](const char *name) {
        const auto it = fieldByName.find(name);
        return it == fieldByName.end() ? -1 : it->second;
    };

    // ids, states and followed grow together at the end of the loop, so row n is always at index n
    // - 1.
    std::vector<std::uint32_t> ids; // by row number - 1
    std::vector<int> states;
    std::vector<bool> followed; // a later row holds the next version of this one
    const pugi::xml_node rowdata = root.child("ROWDATA");
    for (pugi::xml_node row : rowdata.children("ROW")) {
        const int state = attrInt(row, "RowState", 0);
        const int rowNo = int(ids.size()) + 1;
        int prev = 0;
        // The log decides when it names this row. Only in a packet without any links does a
        // changed row attach to the row just before it, and only if that one has RowState bit 1.
        // The test rowNo > 1 keeps states.back() off an empty vector.
        if (auto it = prevOf.find(rowNo); it != prevOf.end())
            prev = it->second;
        else if ((state & 8) && links.empty() && rowNo > 1 && (states.back() & 1))
            prev = rowNo - 1; // no log: a changed row follows its original
        // Only finished rows may be named. At row 3 two ids exist, so a link to row 3 itself is
        // refused as well.
        if (prev > int(ids.size()))
            fail(QStringLiteral("CHANGE_LOG names a later row"));
        // A changed row needs the version it changes: an original (RowState
        // 1) or an earlier insertion or change, each followed once. Otherwise
        // both would stay live and be written back as two rows.
        if ((state & 8) && prev == 0)
            fail(QStringLiteral("row %1 is a change (RowState 8) without its original row").arg(rowNo));
        if (prev > 0) {
            const RecStatus ps = store->status(ids[std::size_t(prev - 1)]);
            const bool changeable = ps == RecStatus::Original || ps == RecStatus::Inserted || ps == RecStatus::Modified;
            if (!changeable || followed[std::size_t(prev - 1)])
                fail(QStringLiteral("row %1 changes row %2, which is not an original (RowState 1) "
                                    "nor a change not yet changed again")
                         .arg(rowNo)
                         .arg(prev));
            followed[std::size_t(prev - 1)] = true;
        }
        const std::uint32_t base = prev > 0 ? ids[std::size_t(prev - 1)] : RecordStore::None;
        // Starting from a copy of the previous version gives the fields that a changed row leaves
        // out their earlier values. The attributes below then overwrite only what changed.
        const std::uint32_t id = base != RecordStore::None ? store->copyRecord(base) : store->newRecord();
        char *r = store->rec(id);
        for (pugi::xml_attribute a : row.attributes())
            if (const int f = fieldNamed(a.name()); f >= 0 && !attrs[std::size_t(f)])
                attrs[std::size_t(f)] = a;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling())
            if (const int f = fieldNamed(c.name()); f >= 0 && !nestedNodes[std::size_t(f)])
                nestedNodes[std::size_t(f)] = c;
        for (int f = 0; f < defs.count(); ++f) {
            const FieldDef &d = defs[f];
            // Taking the entry also empties the slot for the next row. A value left behind would
            // pass for that row's own, since the loops above fill only empty slots.
            const pugi::xml_attribute a = std::exchange(attrs[std::size_t(f)], {});
            const pugi::xml_node n = std::exchange(nestedNodes[std::size_t(f)], {});
            if (d.type == FieldType::Nested) {
                if (n) {
                    checkNoMixedContent(n, d.name);
                    store->set(r, f, Value(nodeXml(n).toUtf8()));
                }
                continue;
            }
            if (!a)
                continue;
            const QString v = qs(a.value());
            // In a changed row an empty value means that the field became null, as
            // writeRowValues() writes it. In other rows it goes to the parser, which gives an
            // empty string for a text field and an error for a number.
            if ((state & 8) && v.isEmpty())
                store->setNull(r, f);
            else
                store->set(r, f, parseFieldValue(d, v));
        }
        // RowState is a set of bits, and the later tests override the earlier ones: 12 (4 + 8)
        // ends as Modified, 10 (8 + 2) as Deleted. With 6 (4 + 2) the row was inserted and deleted
        // again, so nothing of it remains and it is Free.
        RecStatus st = RecStatus::Unmodified;
        if (state & 1 && !(state & 2))
            st = RecStatus::Original;
        if (state & 4)
            st = RecStatus::Inserted;
        if (state & 8)
            st = RecStatus::Modified;
        if (state & 2)
            st = (state & 4) ? RecStatus::Free : RecStatus::Deleted;
        store->setStatus(id, st);
        if (base != RecordStore::None) {
            // The new version takes over the position of the one it replaces, so a change does not
            // move the row within the dataset.
            store->setSeq(id, store->seq(base));
            const RecStatus bs = store->status(base);
            std::uint32_t orig = base;
            // Chains are cut down to the first and last version. If row 2 changes original 1 and
            // row 3 changes row 2, record 3 points to 1 and record 2 is freed.
            if (bs == RecStatus::Modified || bs == RecStatus::Deleted) {
                orig = store->original(base);
                store->setStatus(base, RecStatus::Free);
            } else if (bs == RecStatus::Inserted) {
                // The inserted record has no original, so neither has its successor. Changing it
                // leaves a single insertion with the new values, and deleting it leaves nothing.
                orig = RecordStore::None;
                store->setStatus(base, RecStatus::Free);
                if (st == RecStatus::Modified)
                    store->setStatus(id, RecStatus::Inserted);
                else if (st == RecStatus::Deleted)
                    store->setStatus(id, RecStatus::Free);
            }
            store->setOriginal(id, orig);
        }
        ids.push_back(id);
        states.push_back(state);
        followed.push_back(false);
    }
    // An original that no changed row follows is an unchanged row.
    std::vector<bool> referenced(store->count(), false);
    // The vector is indexed by record id, not by row number. Freed versions are passed over, so
    // only a live record keeps its original marked.
    for (std::uint32_t j : ids)
        if (store->status(j) != RecStatus::Free && store->original(j) != RecordStore::None)
            referenced[store->original(j)] = true;
    // writeRows() does not list Original records by themselves, so without this step such a row
    // would vanish at the next save.
    for (std::uint32_t id : ids)
        if (store->status(id) == RecStatus::Original && !referenced[id])
            store->setStatus(id, RecStatus::Unmodified);
    // Change order: the log's, else the rows'.
    for (int row : logOrder)
        if (row >= 1 && row <= int(ids.size()))
            store->markChanged(ids[std::size_t(row - 1)]);
    // Covers the changed rows that the log does not name. Those it does name are marked a second
    // time, so keeping the log's order rests on markChanged() leaving an earlier mark in place.
    for (std::uint32_t id : ids) {
        const RecStatus st = store->status(id);
        if (st == RecStatus::Inserted || st == RecStatus::Modified || st == RecStatus::Deleted)
            store->markChanged(id);
    }
    // Chained changes leave their first version's order behind.
    for (std::uint32_t id : ids)
        if (store->status(id) == RecStatus::Free || store->status(id) == RecStatus::Unmodified
            || store->status(id) == RecStatus::Original)
            store->clearChanged(id);
    return store;
}

} // namespace

} // namespace orb::ds::packet
