// The XML data-packet format: round trips, change logs, files of other
// programs, broken files.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacketXml.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "Printers.h"
#include "ScopedTimeZone.h"

using namespace orb;
using namespace orb::ds;

namespace {

struct TypedValue {
    const char *name;
    FieldType type;
    int size;
    Value value;
};

const QDateTime kStamp(QDate(2025, 1, 31), QTime(10, 15, 0, 250));

// Callers rely on the order: defineAll adds the fields in it and the round-trip test builds its
// record from the values by position. The list is built anew on each call, so changing a returned
// copy affects nobody else.
std::vector<TypedValue> everyType()
{
    // The samples sit where a format can go wrong: markup characters and quotes, line breaks and a
    // tab, 4000000000 beyond a signed 32-bit integer, milliseconds. The blob passes its length, 7,
    // because it begins with a zero byte, at which the constructor would otherwise stop.
    return {
        {"S", FieldType::String, 30, QStringLiteral("Ação & <Conciliação> \"x\"")},
        {"FC", FieldType::FixedChar, 4, QStringLiteral("0001")},
        {"WS", FieldType::WideString, 10, QStringLiteral("ĀČĒ €")},
        {"I1", FieldType::ShortInt, 0, -5},
        {"I2", FieldType::SmallInt, 0, 32000},
        {"I4", FieldType::Integer, 0, -2147483647},
        {"I8", FieldType::LargeInt, 0, Value(std::int64_t(5000000000LL))},
        {"U1", FieldType::Byte, 0, 200},
        {"U2", FieldType::Word, 0, 65000},
        {"U4", FieldType::LongWord, 0, Value(std::int64_t(4000000000LL))},
        {"AI", FieldType::AutoInc, 0, 7},
        {"B", FieldType::Boolean, 0, true},
        {"F", FieldType::Float, 0, 0.1},
        {"M", FieldType::Currency, 0, Decimal(123456789, 4)},
        {"D", FieldType::BCD, 2, Decimal(-1250, 2)},
        {"DF", FieldType::FMTBcd, 4, Decimal(31415, 4)},
        {"DT", FieldType::Date, 0, QDate(2025, 12, 31)},
        {"T", FieldType::Time, 0, QTime(23, 59, 58, 7)},
        {"DH", FieldType::DateTime, 0, kStamp},
        {"TS", FieldType::TimeStamp, 0, kStamp},
        {"MEMO", FieldType::Memo, 0, QStringLiteral("linha 1\nlinha 2\r\n\tção")},
        {"WMEMO", FieldType::WideMemo, 0, QStringLiteral("€ wide")},
        {"BLOB", FieldType::Blob, 0, QByteArray("\x00\x01\xFF bin", 7)},
    };
}

void defineAll(ClientDataSet &cds)
{
    for (const auto &t : everyType()) {
        FieldDef &d = cds.fieldDefs().add(QString::fromLatin1(t.name), t.type, t.size);
        // For the two BCD types the size is the number of decimals, 2 for -12.50, so the total of
        // digits has to be given separately.
        if (t.type == FieldType::BCD || t.type == FieldType::FMTBcd)
            d.precision = 15;
    }
}

// Saves two records, one with a value in each field and one with just S filled, loads them into a
// fresh dataset and compares types, values and field properties. The second save must give the
// same bytes, so the load may not lose anything the writer puts out.
TEST(DataPacket, EveryTypeRoundTripsWithAccentsAndNulls)
{
    ClientDataSet cds(QStringLiteral("cdsTipos"));
    defineAll(cds);
    // Set on the definition before createDataSet, which builds the fields from it; S is then also
    // the one field the second record fills.
    cds.fieldDefs()[0].required = true;
    cds.createDataSet();
    std::vector<Value> row;
    for (const auto &t : everyType())
        row.push_back(t.value);
    cds.appendRecord(row);
    cds.append();
    cds.fieldByName(QStringLiteral("S")).setAsString(QStringLiteral("só texto"));
    cds.post();
    // Without this both records would be saved as pending inserts instead of plain rows.
    cds.mergeChangeLog();

    const QByteArray xml = cds.saveToXml();
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    ClientDataSet back;
    back.loadFromXml(xml);
    ASSERT_EQ(back.recordCount(), 2);
    back.first();
    for (const auto &t : everyType()) {
        const Field &f = back.fieldByName(QString::fromLatin1(t.name));
        EXPECT_EQ(f.dataType(), t.type) << t.name;
        EXPECT_TRUE(f.value() == t.value) << t.name << ": " << f.asString().toStdString();
    }
    EXPECT_EQ(back.fieldByName(QStringLiteral("S")).size(), 30);
    EXPECT_EQ(back.fieldByName(QStringLiteral("WS")).size(), 10);
    EXPECT_EQ(back.fieldByName(QStringLiteral("D")).size(), 2);
    EXPECT_TRUE(back.fieldByName(QStringLiteral("S")).required());
    back.next();
    for (const auto &t : everyType()) {
        if (QByteArray(t.name) != "S") {
            EXPECT_TRUE(back.fieldByName(QString::fromLatin1(t.name)).isNull()) << t.name;
        }
    }
    // Saved again, the same bytes.
    EXPECT_EQ(back.saveToXml(), xml);
}

TEST(DataPacket, EmptyDatasetKeepsItsFields)
{
    ClientDataSet cds;
    defineAll(cds);
    cds.createDataSet();
    ClientDataSet back;
    back.loadFromXml(cds.saveToXml());
    EXPECT_TRUE(back.isEmpty());
    EXPECT_EQ(back.fieldCount(), int(everyType().size()));
}

// Makes two edits, a delete and an insert over a merged base of four rows and checks that the file
// carries both sides of the log: the current rows and the old values that cancelUpdates goes back
// to.
TEST(DataPacket, UnmergedChangeLogSurvivesTheFile)
{
    ClientDataSet cds;
    cds.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    cds.fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 10);
    cds.createDataSet();
    for (int i = 1; i <= 4; ++i)
        cds.appendRecord({i, QStringLiteral("n%1").arg(i)});
    // Turns the four inserts into the base; otherwise they would count as changes and
    // cancelUpdates would remove them.
    cds.mergeChangeLog();
    cds.locate(QStringLiteral("ID"), Value(2));
    cds.edit();
    // A change to null is not the same as a field left unchanged, and the file has to tell the two
    // apart.
    cds.fieldByName(QStringLiteral("NOME")).clear();
    cds.post();
    cds.locate(QStringLiteral("ID"), Value(3));
    cds.deleteRecord();
    cds.appendRecord({5, "novo"});
    cds.locate(QStringLiteral("ID"), Value(1));
    cds.edit();
    cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("um"));
    cds.post();

    const QByteArray xml = cds.saveToXml();
    EXPECT_TRUE(xml.contains("CHANGE_LOG="));
    ClientDataSet back;
    back.loadFromXml(xml);
    // Rows 1 and 2 modified, row 3 deleted and row 5 inserted: four changes.
    EXPECT_EQ(back.changeCount(), 4);
    QStringList rows;
    for (back.first(); !back.eof(); back.next())
        rows << back.fieldByName(QStringLiteral("ID")).asString() + u'='
                    + back.fieldByName(QStringLiteral("NOME")).asString();
    EXPECT_EQ(rows, (QStringList{"1=um", "2=", "4=n4", "5=novo"}));
    back.locate(QStringLiteral("ID"), Value(2));
    EXPECT_EQ(back.updateStatus(), UpdateStatus::Modified);
    EXPECT_TRUE(back.fieldByName(QStringLiteral("NOME")).isNull());
    EXPECT_EQ(back.fieldByName(QStringLiteral("NOME")).oldValue().toString(), QStringLiteral("n2"));
    back.cancelUpdates();
    rows.clear();
    for (back.first(); !back.eof(); back.next())
        rows << back.fieldByName(QStringLiteral("NOME")).asString();
    EXPECT_EQ(rows, (QStringList{"n1", "n2", "n3", "n4"}));
    // A merged log writes neither RowState nor CHANGE_LOG.
    cds.mergeChangeLog();
    const QByteArray merged = cds.saveToXml();
    EXPECT_FALSE(merged.contains("RowState"));
    EXPECT_FALSE(merged.contains("CHANGE_LOG"));
}

// One line, two blanks after the declaration, as the original platform wrote.
const char kOneLine[] =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"4\"/>"
    "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"60\"/>"
    "<FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"15\"/>"
    "<FIELD attrname=\"DATAHORA\" fieldtype=\"dateTime\"/>"
    "<FIELD attrname=\"OBS\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
    "</FIELDS><PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"1\" LCID=\"1046\"/></METADATA><ROWDATA>"
    "<ROW CODIGO=\"0001\" NOME=\"%1\" VALOR=\"12.50\" DATAHORA=\"20250131T10:15:00000\" OBS=\"a&#13;&#10;b\"/>"
    "<ROW CODIGO=\"0002\"/></ROWDATA></DATAPACKET>";

// The same packet is loaded with its NOME text in three encodings, and the three must give the
// same values. Two of them declare no encoding, so the reader has to recognise raw Windows-1252
// from the bytes.
TEST(DataPacket, ReadsTheThreeTextFormsOfOtherPrograms)
{
    // Byte 80 is the euro sign in Windows-1252 but a control code in Latin-1, so it tells those
    // two apart. The sequence E7 E3 is not valid UTF-8, so the text cannot be read as that either.
    const QByteArray accents = QByteArray("Educa\xE7\xE3o B\xE1sica \x80");
    struct Case {
        const char *label;
        QByteArray bytes;
    };
    // Replacing version="1.0" touches just the XML declaration: the packet's own attribute is
    // spelled Version and holds 2.0.
    const Case cases[] = {
        {"character references", QByteArray(kOneLine).replace("%1", "Educa&#231;&#227;o B&#225;sica &#8364;")},
        {"raw Windows-1252", QByteArray(kOneLine).replace("%1", accents)},
        {"declared UTF-8", QByteArray(kOneLine)
                               .replace("%1", QStringLiteral("Educação Básica €").toUtf8())
                               .replace("version=\"1.0\"", "version=\"1.0\" encoding=\"UTF-8\"")},
    };
    for (const Case &c : cases) {
        ClientDataSet cds;
        cds.loadFromXml(c.bytes);
        ASSERT_EQ(cds.recordCount(), 2) << c.label;
        cds.first();
        EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Educação Básica €")) << c.label;
        EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).dataType(), FieldType::FixedChar);
        EXPECT_EQ(cds.fieldByName(QStringLiteral("VALOR")).asDecimal(), Decimal(1250, 2));
        // The packet text 20250131T10:15:00000 runs seconds and milliseconds together, 00 and 000.
        EXPECT_EQ(cds.fieldByName(QStringLiteral("DATAHORA")).asDateTime(),
                  orb::wallClock(QDate(2025, 1, 31), QTime(10, 15)));
        // The line break was written as character references; raw breaks inside an attribute would
        // be turned into blanks by an XML parser.
        EXPECT_EQ(cds.fieldByName(QStringLiteral("OBS")).asString(), QStringLiteral("a\r\nb"));
        cds.next();
        EXPECT_TRUE(cds.fieldByName(QStringLiteral("NOME")).isNull());
        // PARAMS this layer does not read are written back.
        const QByteArray again = cds.saveToXml();
        EXPECT_TRUE(again.contains("LCID=\"1046\"")) << c.label;
        EXPECT_TRUE(again.contains("SUBTYPE=\"FixedChar\""));
    }
}

TEST(DataPacket, ChangeLogOfAnotherProgramIsApplied)
{
    // Row 2 changes row 1 (only NOME given); row 3 is new; row 4 deleted.
    const char xml[] =
        "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\">\n<METADATA><FIELDS>"
        "<FIELD attrname=\"ID\" fieldtype=\"i4\"/><FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"9\"/>"
        "</FIELDS><PARAMS CHANGE_LOG=\"2 1 8 3 0 4 4 0 2\"/></METADATA>\n<ROWDATA>"
        "<ROW RowState=\"1\" ID=\"1\" NOME=\"antes\"/><ROW RowState=\"8\" NOME=\"depois\"/>"
        "<ROW RowState=\"4\" ID=\"2\" NOME=\"novo\"/><ROW RowState=\"2\" ID=\"3\" NOME=\"fora\"/>"
        "<ROW ID=\"4\" NOME=\"igual\"/></ROWDATA></DATAPACKET>";
    // CHANGE_LOG is read in groups of three: row, the row it changes or 0, and the state. So 2 1 8
    // links row 2 to row 1, 3 0 4 marks row 3 as new and 4 0 2 marks row 4 as deleted, with the
    // same states as in RowState.
    ClientDataSet cds;
    cds.loadFromXml(QByteArray(xml));
    // Five ROW elements give three records: rows 1 and 2 merge into one, row 4 is deleted, rows 3
    // and 5 stand alone.
    EXPECT_EQ(cds.recordCount(), 3);
    EXPECT_EQ(cds.changeCount(), 3);
    cds.first();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("depois"));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).oldValue().toString(), QStringLiteral("antes"));
}

// A failed load has to be all or nothing. The target holds a good packet throughout, and after
// each broken file it must still be open with its one record, which a reader that cleared the
// dataset before parsing would lose.
TEST(DataPacket, BrokenFileRaisesAndLeavesTheDatasetAsItWas)
{
    ClientDataSet cds(QStringLiteral("cdsErro"));
    cds.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    cds.createDataSet();
    cds.appendRecord({42});
    const QByteArray good = cds.saveToXml();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOG_ERROS.XML"));
    // The cases fail at different stages: not well-formed XML, well-formed but without FIELDS, an
    // unknown field type, a value that is no integer, and no bytes at all.
    const QByteArray broken[] = {
        good.left(good.size() / 2),                                   // truncated
        good.left(good.indexOf("</ROWDATA>")),                        // cut before the end
        QByteArray("<DATAPACKET><METADATA></METADATA></DATAPACKET>"), // no FIELDS
        QByteArray("not xml at all"),
        QByteArray(good).replace("fieldtype=\"i4\"", "fieldtype=\"i9\""),
        QByteArray(good).replace("ID=\"42\"", "ID=\"quarenta\""),
        QByteArray(),
    };
    ClientDataSet target(QStringLiteral("cdsAlvo"));
    target.loadFromXml(good);
    for (const QByteArray &b : broken) {
        // WriteOnly empties the file, so nothing of the previous case remains in it; it is closed
        // before the load so that buffered bytes reach the file.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
        f.close();
        EXPECT_THROW(target.loadFromFile(path), DataSetError) << b.left(60).toStdString();
        ASSERT_TRUE(target.active());
        EXPECT_EQ(target.recordCount(), 1);
        target.first();
        EXPECT_EQ(target.fieldByName(QStringLiteral("ID")).asInteger(), 42);
    }
    EXPECT_THROW(target.loadFromFile(dir.filePath(QStringLiteral("nao-existe.xml"))), DataSetError);
}

TEST(DataPacket, SaveToFileAndAppendData)
{
    ClientDataSet cds;
    cds.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    cds.fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 10);
    cds.createDataSet();
    cds.appendRecord({1, "um"});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xml"));
    // cds was not merged, so the file carries its row as a pending insert.
    cds.saveToFile(path);
    ClientDataSet other;
    other.loadFromFile(path);
    other.appendData(cds.data());
    EXPECT_EQ(other.recordCount(), 2);
    EXPECT_EQ(other.changeCount(), 1); // the loaded insert; appended rows are unchanged

    // Its ID is text where the other dataset has an integer, and NOME is missing, so the packet
    // does not fit; the refusal must come before a row is added.
    ClientDataSet alien;
    alien.fieldDefs().add(QStringLiteral("ID"), FieldType::String, 3);
    alien.createDataSet();
    alien.appendRecord({"x"});
    EXPECT_THROW(other.appendData(alien.data()), DataSetError);
    EXPECT_EQ(other.recordCount(), 2);
}

// The nested field is carried as raw XML: it shows as bytes, and both its rows and its own field
// definitions must come out again on save.
TEST(DataPacket, NestedDatasetIsKeptAsItCame)
{
    const char xml[] =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"ID\" fieldtype=\"i4\"/><FIELD attrname=\"ITENS\" fieldtype=\"nested\"><FIELDS>"
        "<FIELD attrname=\"Q\" fieldtype=\"i4\"/></FIELDS><PARAMS/></FIELD></FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW ID=\"1\"><ITENS><ROWITENS Q=\"7\"/><ROWITENS Q=\"8\"/></ITENS></ROW></ROWDATA></DATAPACKET>";
    ClientDataSet cds;
    cds.loadFromXml(QByteArray(xml));
    cds.first();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("ITENS")).dataType(), FieldType::Nested);
    ClientDataSet back;
    back.loadFromXml(cds.saveToXml());
    back.first();
    EXPECT_EQ(back.fieldByName(QStringLiteral("ITENS")).asBytes(), cds.fieldByName(QStringLiteral("ITENS")).asBytes());
    EXPECT_TRUE(back.saveToXml().contains("<ROWITENS Q=\"8\""));
    EXPECT_TRUE(back.saveToXml().contains("<FIELD attrname=\"Q\" fieldtype=\"i4\""));
}

// XML 1.0 forbids characters below 20 hex other than tab, line feed and carriage return, even as
// references, so keeping them would give a file that parsers refuse.
TEST(DataPacket, ControlCharactersAreLeftOutOfTheFile)
{
    ClientDataSet cds;
    cds.fieldDefs().add(QStringLiteral("T"), FieldType::String, 10);
    cds.createDataSet();
    // The literal is split because a hex escape takes as many hex digits as follow: \x01b would be
    // read as one character, 1B.
    cds.appendRecord({QStringLiteral("a\x01"
                                     "b\x1F"
                                     "c")});
    ClientDataSet back;
    back.loadFromXml(cds.saveToXml());
    back.first();
    EXPECT_EQ(back.fieldByName(QStringLiteral("T")).asString(), QStringLiteral("abc"));
}

} // namespace

namespace {

// Integer field types at and just beyond their limits.
struct RangeCase {
    const char *packetType;
    FieldType type;
    const char *text;
    const char *min, *max; // the range the error names; null when the value fits
};
// A null min marks a value that fits, and both tests branch on it. Entries must fit in 64 bits,
// since the setter test converts the text with toLongLong; a larger number has a case of its own
// below.
const RangeCase kIntegerRanges[] = {
    {"i4", FieldType::Integer, "2147483648", "-2147483648", "2147483647"},
    {"i4", FieldType::Integer, "-2147483649", "-2147483648", "2147483647"},
    {"i4", FieldType::Integer, "2147483647", nullptr, nullptr},
    {"i4", FieldType::Integer, "-2147483648", nullptr, nullptr},
    {"i2", FieldType::SmallInt, "40000", "-32768", "32767"},
    {"i2", FieldType::SmallInt, "32768", "-32768", "32767"},
    {"i2", FieldType::SmallInt, "-32768", nullptr, nullptr},
    {"i1", FieldType::ShortInt, "128", "-128", "127"},
    {"i1", FieldType::ShortInt, "-128", nullptr, nullptr},
    {"ui1", FieldType::Byte, "-1", "0", "255"},
    {"ui1", FieldType::Byte, "256", "0", "255"},
    {"ui1", FieldType::Byte, "255", nullptr, nullptr},
    {"ui2", FieldType::Word, "65536", "0", "65535"},
    {"ui4", FieldType::LongWord, "4294967296", "0", "4294967295"},
    {"ui4", FieldType::LongWord, "4294967295", nullptr, nullptr},
    {"i8", FieldType::LargeInt, "9223372036854775807", nullptr, nullptr},
};

// Call it for cases with a range: a null min or max would leave the bounds blank. The field name
// is fixed, so both tests have to call their field N.
QString rangeMessage(const RangeCase &c)
{
    return QStringLiteral("%1 is not a valid value for field 'N'. The allowed range is %2 to %3")
        .arg(QString::fromLatin1(c.text), QString::fromLatin1(c.min), QString::fromLatin1(c.max));
}

} // namespace

TEST(DataPacket, IntegerOutOfItsTypeRaisesTheRangeErrorAndKeepsTheDataset)
{
    for (const RangeCase &c : kIntegerRanges) {
        // The first row is valid and the second holds the tested value, so the error comes after a
        // good row; a reader that filled the dataset as it went would leave that row behind.
        const QByteArray xml =
            QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
                       "<FIELDS><FIELD attrname=\"N\" fieldtype=\"")
            + c.packetType + "\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW N=\"1\"/><ROW N=\"" + c.text
            + "\"/></ROWDATA></DATAPACKET>";
        // The dataset starts with a different field and one record, which lets the checks at the
        // end see whether the old structure survived along with the data.
        ClientDataSet cds(QStringLiteral("cdsFaixa"));
        cds.fieldDefs().add(QStringLiteral("ANTES"), FieldType::String, 5);
        cds.createDataSet();
        cds.appendRecord({QStringLiteral("x")});
        if (!c.min) {
            cds.loadFromXml(xml);
            cds.last();
            EXPECT_EQ(cds.fieldByName(QStringLiteral("N")).dataType(), c.type) << c.text;
            EXPECT_EQ(cds.fieldByName(QStringLiteral("N")).asString(), QString::fromLatin1(c.text));
            continue;
        }
        // A try block is used because the message is checked too. ADD_FAILURE records the failure
        // without throwing, so it does not end up in the handler.
        try {
            cds.loadFromXml(xml);
            ADD_FAILURE() << c.packetType << " " << c.text << ": loaded";
        } catch (const DataSetError &e) {
            EXPECT_EQ(e.message(), rangeMessage(c));
        }
        ASSERT_EQ(cds.recordCount(), 1) << c.text;
        cds.first();
        EXPECT_EQ(cds.fieldByName(QStringLiteral("ANTES")).asString(), QStringLiteral("x"));
    }
    // More digits than 64 bits hold are out of range too, not a different error.
    const QByteArray huge = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i8\"/>"
                            "</FIELDS></METADATA><ROWDATA><ROW N=\"99999999999999999999\"/></ROWDATA></DATAPACKET>";
    ClientDataSet cds;
    try {
        // 10^20 - 1 cannot be converted to a 64-bit integer first and checked afterwards, so a
        // reader that reported the failed conversion by itself would give another message.
        cds.loadFromXml(huge);
        ADD_FAILURE() << "loaded";
    } catch (const DataSetError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("The allowed range is"))) << e.message().toStdString();
    }
}

// The field setters hold the same limits as the packet reader.
TEST(DataSet, FieldSettersRefuseIntegersOutOfTheirTypeAndKeepTheValue)
{
    for (const RangeCase &c : kIntegerRanges) {
        ClientDataSet cds(QStringLiteral("cdsFaixa"));
        cds.fieldDefs().add(QStringLiteral("N"), c.type);
        cds.createDataSet();
        cds.appendRecord({1});
        cds.edit();
        Field &n = cds.fieldByName(QStringLiteral("N"));
        const Value v(std::int64_t(QString::fromLatin1(c.text).toLongLong()));
        // The same value through the typed setter, the text setter and a double.
        const std::function<void()> setters[] = {
            [&] { n.setAsLargeInt(v.toInt64()); },
            [&] { n.setAsString(QString::fromLatin1(c.text)); },
            [&] { n.setAsFloat(double(v.toInt64())); },
        };
        for (const auto &set : setters) {
            // The third setter passes a double, and INT64_MAX has no exact one: the nearest is
            // 2^63, already out of range.
            if (&set == &setters[2] && c.type == FieldType::LargeInt)
                continue; // 64-bit limits are no doubles
            if (!c.min) {
                set();
                EXPECT_EQ(n.asLargeInt(), v.toInt64()) << c.text;
                // Put back to 1 so that the next setter has to do its own work; a leftover value
                // would make its check pass.
                n.setAsInteger(1);
                continue;
            }
            try {
                set();
                ADD_FAILURE() << c.text << ": accepted";
            } catch (const DataSetError &e) {
                // The message must show the number as plain digits even when it came in as a
                // double, 2147483648 and not 2.14748e+09.
                EXPECT_EQ(e.message(), rangeMessage(c));
            }
            EXPECT_EQ(n.asInteger(), 1) << c.text;
        }
        cds.post();
    }
}

// Midnights that local time skips are loaded from a packet, written back and set through the
// fields, in a zone with the gaps and in one without. The date and 00:00 must survive, where a
// conversion through local time could move or lose them.
TEST(DataPacket, GapMidnightsLoadSaveAndSetAsTheyAre)
{
    for (const char *zone : {"America/Sao_Paulo", "UTC"}) {
        const orb::test::ScopedTimeZone tz(zone);
        QByteArray rows;
        for (const auto &g : orb::test::kSaoPauloGapDays) {
            const QByteArray day = QDate(g.year, g.month, g.day).toString(QStringLiteral("yyyyMMdd")).toLatin1();
            rows += "<ROW D=\"" + day + "\" DH=\"" + day + "T00:00:00000\" TS=\"" + day + "T00:00:00000\"/>";
        }
        const QByteArray xml =
            "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"D\" fieldtype=\"date\"/><FIELD attrname=\"DH\" fieldtype=\"dateTime\"/>"
            "<FIELD attrname=\"TS\" fieldtype=\"SQLdateTime\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
            + rows + "</ROWDATA></DATAPACKET>";
        ClientDataSet cds(QStringLiteral("cdsDatas"));
        cds.loadFromXml(xml);
        ASSERT_EQ(cds.recordCount(), int(std::size(orb::test::kSaoPauloGapDays))) << zone;
        cds.first();
        for (const auto &g : orb::test::kSaoPauloGapDays) {
            const QDate day(g.year, g.month, g.day);
            for (const char *name : {"DH", "TS"}) {
                const Field &f = cds.fieldByName(QString::fromLatin1(name));
                ASSERT_FALSE(f.isNull()) << zone << " " << name << " " << day.toString().toStdString();
                EXPECT_EQ(f.asDateTime().date(), day);
                EXPECT_EQ(f.asDateTime().time(), QTime(0, 0));
                EXPECT_EQ(f.asString(), day.toString(QStringLiteral("dd/MM/yyyy")));
            }
            cds.next();
        }
        // Written back, the same values.
        const QByteArray again = cds.saveToXml();
        for (const auto &g : orb::test::kSaoPauloGapDays) {
            const QByteArray day = QDate(g.year, g.month, g.day).toString(QStringLiteral("yyyyMMdd")).toLatin1();
            // Looks for DH and TS side by side, so the test also depends on attributes being
            // written in field order.
            EXPECT_TRUE(again.contains("DH=\"" + day + "T00:00:00000\" TS=\"" + day + "T00:00:00000\"")) << zone;
        }
        // And set through the field setters: a local date-time, the text, the date.
        const QDate day(2018, 11, 4);
        cds.append();
        // On 4 November 2018 clocks in Sao Paulo went from 00:00 to 01:00, so this local date-time
        // names a moment that zone did not have.
        cds.fieldByName(QStringLiteral("DH")).setAsDateTime(QDateTime(day, QTime(0, 0)));
        cds.fieldByName(QStringLiteral("TS")).setAsString(QStringLiteral("04/11/2018"));
        // A date field takes the day from a date-time and drops the time, even when that local
        // midnight does not exist.
        cds.fieldByName(QStringLiteral("D")).setAsDateTime(QDateTime(day, QTime(0, 0)));
        cds.post();
        for (const char *name : {"DH", "TS"})
            EXPECT_EQ(cds.fieldByName(QString::fromLatin1(name)).asDateTime(), orb::wallClock(day)) << zone << name;
        EXPECT_EQ(cds.fieldByName(QStringLiteral("D")).asDate(), day);
    }
}

// Another program's change log of many rows: every third row an original
// with its change after it (no CHANGE_LOG: a change follows its original),
// every third an original nothing changes, the others plain rows. An
// original nothing follows is an unchanged row; a change shows its new value
// over the original's.
TEST(DataPacket, ChangeLogOfManyOriginalsLoadsTheRowsItDescribes)
{
    // A multiple of 3, so the changed originals number exactly n / 3 = 1000, which is the expected
    // change count.
    const int n = 3000;
    QByteArray rows;
    QStringList expected;
    for (int i = 0; i < n; ++i) {
        const QByteArray id = QByteArray::number(i);
        const QByteArray name = "n" + id;
        if (i % 3 == 0) {
            rows += "<ROW RowState=\"1\" ID=\"" + id + "\" NOME=\"" + name + "\"/>";
            // A change to an empty value is a change to null.
            rows += i % 2 ? "<ROW RowState=\"8\" NOME=\"\"/>" : "<ROW RowState=\"8\" NOME=\"m" + id + "\"/>";
            // Expected texts pair value and status: i = 3 is odd, changed to empty, and gives
            // "3=/Modified"; i = 6 gives "6=m6/Modified".
            expected << QString::fromLatin1(id + '=' + (i % 2 ? "" : "m" + id) + "/Modified");
        } else {
            // i = 1 is marked as an original but has no change after it, i = 2 carries no state;
            // both are expected as unmodified.
            rows +=
                "<ROW" + QByteArray(i % 3 == 1 ? " RowState=\"1\"" : "") + " ID=\"" + id + "\" NOME=\"" + name + "\"/>";
            expected << QString::fromLatin1(id + '=' + name + "/Unmodified");
        }
    }
    const QByteArray xml = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                           "<FIELD attrname=\"ID\" fieldtype=\"i4\"/><FIELD attrname=\"NOME\" fieldtype=\"string\" "
                           "WIDTH=\"9\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
                           + rows + "</ROWDATA></DATAPACKET>";
    // Walks to the end and leaves the cursor there, so callers have to position the dataset before
    // reading fields.
    auto described = [](ClientDataSet &cds) {
        QStringList out;
        for (cds.first(); !cds.eof(); cds.next())
            out << cds.fieldByName(QStringLiteral("ID")).asString() + u'='
                       + cds.fieldByName(QStringLiteral("NOME")).asString()
                       + (cds.updateStatus() == UpdateStatus::Modified ? QStringLiteral("/Modified")
                                                                       : QStringLiteral("/Unmodified"));
        return out;
    };
    ClientDataSet cds;
    cds.loadFromXml(xml);
    EXPECT_EQ(cds.changeCount(), n / 3);
    EXPECT_EQ(described(cds), expected);
    cds.locate(QStringLiteral("ID"), Value(3));
    EXPECT_TRUE(cds.fieldByName(QStringLiteral("NOME")).isNull());
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME")).oldValue().toString(), QStringLiteral("n3"));

    // Written back, it reads as the same rows and changes.
    const QByteArray written = cds.saveToXml();
    ClientDataSet back;
    back.loadFromXml(written);
    EXPECT_EQ(back.changeCount(), n / 3);
    EXPECT_EQ(described(back), expected);
    EXPECT_EQ(back.saveToXml(), written);
    // With no inserts or deletes in the log, undoing it keeps the 3000 records and just restores
    // old values, m0 back to n0 in the first.
    back.cancelUpdates();
    back.first();
    EXPECT_EQ(back.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("n0"));
    EXPECT_EQ(back.recordCount(), n);
}

// Values are found by their field's name wherever they stand in the row:
// attributes in another order, one that names no field, a nested dataset
// among the row's elements; and in a packet of thousands of fields.
TEST(DataPacket, RowValuesAreFoundByTheirFieldsNames)
{
    // The attributes come in another order than the fields, OUTRO and the OUTROS element name no
    // field, and the second row gives a single value. No encoding is declared, so the accented
    // names are read as UTF-8.
    const QByteArray small =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"A\" fieldtype=\"i4\"/><FIELD attrname=\"AÇÃO\" fieldtype=\"string\" WIDTH=\"9\"/>"
        "<FIELD attrname=\"ITENS\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"Q\" fieldtype=\"i4\"/></FIELDS>"
        "<PARAMS/></FIELD><FIELD attrname=\"C\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW C=\"3\" OUTRO=\"x\" AÇÃO=\"ação\" A=\"1\"><OUTROS/><ITENS><ROWITENS Q=\"7\"/></ITENS></ROW>"
        "<ROW AÇÃO=\"só\"/></ROWDATA></DATAPACKET>";
    ClientDataSet cds;
    cds.loadFromXml(small);
    cds.first();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("A")).asInteger(), 1);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("AÇÃO")).asString(), QStringLiteral("ação"));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("C")).asInteger(), 3);
    // The nested value is the whole ITENS element, its own tags included, without the unknown
    // element before it.
    EXPECT_EQ(cds.fieldByName(QStringLiteral("ITENS")).value().toBytes(),
              QByteArray("<ITENS><ROWITENS Q=\"7\"/></ITENS>"));
    cds.next();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("AÇÃO")).asString(), QStringLiteral("só"));
    EXPECT_TRUE(cds.fieldByName(QStringLiteral("A")).isNull());
    EXPECT_TRUE(cds.fieldByName(QStringLiteral("ITENS")).isNull());

    // Thousands of fields, the row's values given last field first.
    const int n = 3000;
    QByteArray fields, row = "<ROW";
    for (int i = 0; i < n; ++i)
        fields += "<FIELD attrname=\"CAMPO" + QByteArray::number(i) + "\" fieldtype=\"i4\"/>";
    // Counts down from 2999 in steps of 2, so the odd fields get a value and the even ones stay
    // out of the row. Matching by position would put 29990 into CAMPO0.
    for (int i = n - 1; i >= 0; i -= 2)
        row += " CAMPO" + QByteArray::number(i) + "=\"" + QByteArray::number(i * 10) + "\"";
    ClientDataSet wide;
    wide.loadFromXml("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields
                     + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + row + "/></ROWDATA></DATAPACKET>");
    ASSERT_EQ(wide.fieldCount(), n);
    for (int i = 0; i < n; ++i) {
        const Field &f = wide.field(i);
        EXPECT_EQ(f.fieldName(), QStringLiteral("CAMPO%1").arg(i));
        if (i % 2)
            EXPECT_EQ(f.asInteger(), i * 10) << i;
        else
            EXPECT_TRUE(f.isNull()) << i;
    }
}
