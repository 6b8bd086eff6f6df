// What the data-packet reader refuses: field attributes outside the format,
// duplicate names and attributes, an inconsistent change log, a packet the
// dataset cannot open on. Each refusal names what is wrong and leaves the
// dataset with its earlier rows.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacketXml.h"
#include "platform/xml/WellFormed.h"

#include "support/XmlLint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace orb;
using namespace orb::ds;

namespace {

// Builds small XML packets from fragments for the fields, rows and parameters and loads them into
// a ClientDataSet from a file, from bytes or from another dataset's data. Refused packets mostly
// go through refusalFromFile(), which turns the exception into its message, and then
// expectEarlierRows() looks for the row SetUp() stored. One target serves a whole table of cases,
// so a packet that loaded by mistake would upset the cases after it too. Accepted packets
// therefore come after the refusals or go into a dataset of their own. The round-trip tests load
// what was written and compare the second writing with the first.
QByteArray packetXml(const QByteArray &fields, const QByteArray &rows, const QByteArray &params = "<PARAMS/>")
{
    return "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields
           + "</FIELDS>" + params + "</METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// A dataset holding one row (ID 42) before each refused packet.
class Refusal : public ::testing::Test {
protected:
    void SetUp() override
    {
        target.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
        target.createDataSet();
        target.appendRecord({42});
        // Makes the row a plain one with no change pending, so the dataset starts each test with
        // an empty change log.
        target.mergeChangeLog();
    }
    // The same file name is used each time and the file is cut to nothing first, so no bytes of a
    // longer earlier packet remain. The QFile closes as it goes out of scope, which flushes it
    // before the caller loads the path.
    QString writeFile(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("ASSINANTES.XML"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // The refusal's message, loading from a file; empty when it loaded.
    QString refusalFromFile(const QByteArray &bytes)
    {
        // DataSetError is the one type caught; another exception ends the test as a failure. A
        // packet that loads gives an empty string, which fails the callers' checks on the message.
        try {
            target.loadFromFile(writeFile(bytes));
        } catch (const DataSetError &e) {
            return e.message();
        }
        return QString();
    }
    // An ASSERT leaves just this helper, so the caller's loop goes on to its next case. The text
    // passed in tells which case failed.
    void expectEarlierRows(const std::string &what)
    {
        ASSERT_TRUE(target.active()) << what;
        ASSERT_EQ(target.recordCount(), 1) << what;
        target.first();
        EXPECT_EQ(target.fieldByName(QStringLiteral("ID")).asInteger(), 42) << what;
    }
    // The directory and the packets in it are removed with the fixture.
    QTemporaryDir dir;
    ClientDataSet target{QStringLiteral("cdsAssinantes")};
};

// The second text serves the failure messages alone; the reader never sees it.
struct AttributeCase {
    const char *field; // the FIELD element, named VALOR
    const char *why;
};

// Outside the format: scale 0..18 (and not beyond the digits), digits 1..32
// for exact decimals, widths of the text types within the longest text
// column (32767 characters).
const AttributeCase kBadAttributes[] = {
    {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="19" WIDTH="32"/>)", "scale beyond 18"},
    {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="2147483647" WIDTH="15"/>)", "scale of 2^31 - 1"},
    {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="-1" WIDTH="15"/>)", "negative scale"},
    {R"(<FIELD attrname="VALOR" fieldtype="fixedFMT" DECIMALS="-2147483648"/>)", "most negative scale"},
    {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="2147483648"/>)", "scale beyond 32 bits"},
    {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="dois" WIDTH="15"/>)", "scale not a number"},
    {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="" WIDTH="15"/>)", "empty scale"},
    {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="4" WIDTH="2"/>)", "scale beyond the digits"},
    {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="2" WIDTH="0"/>)", "no digits"},
    {R"(<FIELD attrname="VALOR" fieldtype="fixedFMT" DECIMALS="2" WIDTH="33"/>)", "more digits than the format"},
    {R"(<FIELD attrname="VALOR" fieldtype="string" WIDTH="-1"/>)", "negative width"},
    {R"(<FIELD attrname="VALOR" fieldtype="string" WIDTH="32768"/>)", "text wider than a column"},
    {R"(<FIELD attrname="VALOR" fieldtype="string" SUBTYPE="FixedChar" WIDTH="2147483647"/>)", "huge fixed width"},
    {R"(<FIELD attrname="VALOR" fieldtype="string.uni" WIDTH="65536"/>)", "wide text wider than a column"},
    {R"(<FIELD attrname="VALOR" fieldtype="string" WIDTH="dez"/>)", "width not a number"},
};

} // namespace

TEST_F(Refusal, FieldAttributesOutsideTheFormatNameTheFieldAndTheFile)
{
    for (const AttributeCase &c : kBadAttributes) {
        // The row's value "1" fits a number as well as a text, so the refusal can come from
        // nothing but the field's attribute.
        const QByteArray bytes = packetXml(c.field, R"(<ROW VALOR="1"/>)");
        const QString message = refusalFromFile(bytes);
        EXPECT_TRUE(message.contains(QStringLiteral("VALOR"))) << c.why << ": " << message.toStdString();
        // The message shows the path in the platform's own form, with backslashes on Windows, so
        // the expected path is converted the same way.
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("ASSINANTES.XML")))))
            << c.why << ": " << message.toStdString();
        expectEarlierRows(c.why);
        // Without a file the same refusal, naming the field.
        try {
            target.loadFromXml(bytes);
            // Records a failure and carries on, where a fatal one would skip the remaining cases.
            ADD_FAILURE() << c.why << ": loaded";
        } catch (const DataSetError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("VALOR"))) << c.why;
        }
        expectEarlierRows(c.why);
    }
}

TEST_F(Refusal, AttributesAtTheFormatsLimitsLoad)
{
    // Accepted neighbours of the refused attributes. A scale of 18 needs the full 18 digits, and a
    // missing WIDTH is allowed. The width of string.uni counts two for each character: 65534 is 2
    // x 32767, the longest column, while 65536 would be 32768 characters and is refused above. A
    // text width of 0 sets no limit that cuts "texto".
    struct Case {
        const char *field;
        const char *value;
        const char *expected; // the value read back
    } ok[] = {
        {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="18" WIDTH="18"/>)", "0.123456789012345678",
         "0.123456789012345678"},
        {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="0" WIDTH="15"/>)", "1500", "1500"},
        {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="2"/>)", "123456.78", "123456.78"},
        {R"(<FIELD attrname="VALOR" fieldtype="fixedFMT" DECIMALS="4" WIDTH="32"/>)", "1.5", "1.5000"},
        {R"(<FIELD attrname="VALOR" fieldtype="string" WIDTH="32767"/>)", "texto", "texto"},
        {R"(<FIELD attrname="VALOR" fieldtype="string.uni" WIDTH="65534"/>)", "texto", "texto"},
        {R"(<FIELD attrname="VALOR" fieldtype="string" WIDTH="0"/>)", "texto", "texto"},
    };
    for (const auto &c : ok) {
        // Each load replaces the fields as well as the rows, so the target's ID field is gone
        // after the first one.
        target.loadFromFile(writeFile(packetXml(c.field, QByteArray("<ROW VALOR=\"") + c.value + "\"/>")));
        target.first();
        const Field &f = target.fieldByName(QStringLiteral("VALOR"));
        // A decimal is read as the stored value, with a dot and all the places of its scale. That
        // shows the scale was applied: "1.5" at scale 4 comes back as "1.5000".
        const QString got = f.value().type() == Value::Type::Decimal ? f.value().toDecimal().toString() : f.asString();
        EXPECT_EQ(got, QString::fromLatin1(c.expected)) << c.field;
    }
}

TEST_F(Refusal, DecimalValuesOutOfRangeRaiseTheRangeError)
{
    // A decimal is held as a 64-bit integer of its digits, so the limits are 9223372036854775807
    // with the comma moved by the scale: 92233720368547758,07 at scale 2 and 922337203685477,5807
    // for Money at scale 4. The range is symmetric, which is why -9223372036854775808 is refused
    // even at scale 0. At scale 18 the value 10 would need 10^19, more than the integer holds.
    struct Case {
        const char *field;
        const char *value;
        const char *min, *max;
    } cases[] = {
        {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)", "-9223372036854775808",
         "-92233720368547758,07", "92233720368547758,07"},
        {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="0" WIDTH="18"/>)", "-9223372036854775808",
         "-9223372036854775807", "9223372036854775807"},
        {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="0" WIDTH="18"/>)", "99999999999999999999",
         "-9223372036854775807", "9223372036854775807"},
        {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)", "1e300", "-92233720368547758,07",
         "92233720368547758,07"},
        {R"(<FIELD attrname="VALOR" fieldtype="fixedFMT" DECIMALS="18" WIDTH="18"/>)", "10", "-9,223372036854775807",
         "9,223372036854775807"},
        {R"(<FIELD attrname="VALOR" fieldtype="r8" SUBTYPE="Money"/>)", "-1E30", "-922337203685477,5807",
         "922337203685477,5807"},
        // A digit past the 18th place is no value to cut.
        {R"(<FIELD attrname="VALOR" fieldtype="fixedFMT" DECIMALS="18" WIDTH="18"/>)", "1,9999999999999999999",
         "-9,223372036854775807", "9,223372036854775807"},
        {R"(<FIELD attrname="VALOR" fieldtype="fixed" DECIMALS="2" WIDTH="15"/>)", "0.0000000000000000009",
         "-92233720368547758,07", "92233720368547758,07"},
    };
    for (const auto &c : cases) {
        try {
            target.loadFromXml(packetXml(c.field, QByteArray("<ROW VALOR=\"") + c.value + "\"/>"));
            ADD_FAILURE() << c.value << ": loaded";
        } catch (const DataSetError &e) {
            // Both ends of the range are compared, so a message with the limits of another scale
            // would fail.
            EXPECT_TRUE(e.message().contains(
                QStringLiteral("is not a valid value for field 'VALOR'. The allowed range is %1 to %2")
                    .arg(QString::fromLatin1(c.min), QString::fromLatin1(c.max))))
                << c.value << ": " << e.message().toStdString();
        }
        expectEarlierRows(c.value);
    }
}

TEST_F(Refusal, DuplicatesAndMixedNestedContentAreRefused)
{
    // In each case one thing is wrong. Names are compared without regard to case, beyond ASCII
    // too: "AÇÃO" and "ação" are the same field. In the two nested cases the stray text is the
    // single "(" before the element. Attributes written twice are refused in FIELD, PARAMS and ROW
    // alike.
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"field named twice",
         packetXml(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="A" fieldtype="i4"/>)", R"(<ROW A="1"/>)")},
        {"names differing in case only",
         packetXml(
             R"(<FIELD attrname="Nome" fieldtype="string" WIDTH="5"/><FIELD attrname="NOME" fieldtype="string" WIDTH="5"/>)",
             R"(<ROW Nome="a" NOME="b"/>)")},
        {"accented names differing in case only",
         packetXml(R"(<FIELD attrname="AÇÃO" fieldtype="i4"/><FIELD attrname="ação" fieldtype="i4"/>)", R"(<ROW/>)")},
        {"row attribute twice", packetXml(R"(<FIELD attrname="A" fieldtype="i4"/>)", R"(<ROW A="1" A="2"/>)")},
        {"parameter twice", packetXml(R"(<FIELD attrname="A" fieldtype="i4"/>)", R"(<ROW A="1"/>)",
                                      R"(<PARAMS LCID="1046" LCID="1033"/>)")},
        {"text beside the rows of a nested dataset",
         packetXml(
             R"(<FIELD attrname="ID" fieldtype="i4"/><FIELD attrname="ITENS" fieldtype="nested"><FIELDS><FIELD attrname="Q" fieldtype="i4"/></FIELDS><PARAMS/></FIELD>)",
             R"(<ROW ID="1"><ITENS>(<ROWITENS Q="7"/></ITENS></ROW>)")},
        {"text beside the fields of a nested dataset",
         packetXml(
             R"(<FIELD attrname="ITENS" fieldtype="nested">(<FIELDS><FIELD attrname="Q" fieldtype="i4"/></FIELDS></FIELD>)",
             "")},
        {"field attribute twice", packetXml(R"(<FIELD attrname="A" fieldtype="i4" X="1" X="2"/>)", R"(<ROW A="1"/>)")},
        // Its values would be written beside the row's state, an attribute twice.
        {"field named as the row's state",
         packetXml(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="RowState" fieldtype="i4"/>)",
                   R"(<ROW A="1" RowState="4"/>)")},
    };
    for (const auto &c : cases) {
        const QString message = refusalFromFile(c.bytes);
        // The start of the message tells a fault of the packet itself from a bad value in a field,
        // which is worded differently. It also fails on the empty string that a loaded packet
        // gives.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Invalid data packet in file")))
            << c.what << ": " << message.toStdString();
        expectEarlierRows(c.what);
    }
}

// A packet nested deeper than any the program reads or writes is refused
// before anything is kept of it, in its rows or its fields; one at the
// limit loads and is written back as it came.
TEST_F(Refusal, NestingBeyondTheLimitIsRefused)
{
    // Taken from the XML layer, so the packets built here follow it if it changes. The message
    // expected below spells out 64 and would have to change with it.
    const int limit = orb::xml::kMaxDepth;
    const QByteArray nestedField = R"(<FIELD attrname="ID" fieldtype="i4"/><FIELD attrname="ITENS" fieldtype="nested">)"
                                   R"(<FIELDS><FIELD attrname="Q" fieldtype="i4"/></FIELDS><PARAMS/></FIELD>)";
    // DATAPACKET, ROWDATA, ROW and ITENS are the first four levels.
    auto deepRows = [&](int levels) {
        // The opening and closing tags must be equally many, or the packet would be refused as
        // malformed and not for its depth. With a limit of 64, deepRows(64) nests 60 ROWITENS
        // under the four outer levels, and deepRows(65) nests 61.
        return packetXml(nestedField, R"(<ROW ID="1"><ITENS>)" + QByteArray("<ROWITENS>").repeated(levels - 4)
                                          + QByteArray("</ROWITENS>").repeated(levels - 4) + "</ITENS></ROW>");
    };
    // DATAPACKET, METADATA, FIELDS and FIELD.
    auto deepFields = [&](int levels) {
        // The same sum for the description of the fields: four outer elements and then levels - 4
        // FIELDS, one inside the other.
        return packetXml(R"(<FIELD attrname="ITENS" fieldtype="nested">)" + QByteArray("<FIELDS>").repeated(levels - 4)
                             + QByteArray("</FIELDS>").repeated(levels - 4) + "</FIELD>",
                         "");
    };
    // One level beyond the limit checks the exact boundary. The 100,000 levels check that the
    // depth is counted on the way down, since code that recursed through them all first could run
    // out of stack.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"nested rows a level beyond", deepRows(limit + 1)},
        {"nested rows 100,000 levels deep", deepRows(100000)},
        {"nested fields a level beyond", deepFields(limit + 1)},
    };
    for (const auto &c : cases) {
        const QString message = refusalFromFile(c.bytes);
        // The whole message is compared, because a malformed packet would begin with the same
        // words.
        EXPECT_EQ(message, QStringLiteral("Invalid data packet in file \"%1\": elements nested deeper than 64 levels")
                               .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("ASSINANTES.XML")))))
            << c.what;
        expectEarlierRows(c.what);
    }
    // Both packets sit exactly on the limit. The second writing is compared with the first and not
    // with the input, since the writer may lay out or shorten elements in its own way.
    for (const QByteArray &bytes : {deepRows(limit), deepFields(limit)}) {
        ClientDataSet cds;
        cds.loadFromXml(bytes);
        const QByteArray written = cds.saveToXml();
        ClientDataSet back;
        back.loadFromXml(written);
        EXPECT_EQ(back.saveToXml(), written);
    }
    ClientDataSet rows;
    rows.loadFromXml(deepRows(limit));
    rows.first();
    // The nested rows are kept as bytes inside the field. The search text has no closing bracket,
    // so an innermost element written in the short form counts as well: 64 - 4 = 60.
    EXPECT_EQ(rows.fieldByName(QStringLiteral("ITENS")).value().toBytes().count("<ROWITENS"), limit - 4);
}

TEST_F(Refusal, InconsistentChangeLogIsRefused)
{
    const QByteArray fields =
        R"(<FIELD attrname="ID" fieldtype="i4"/><FIELD attrname="NOME" fieldtype="string" WIDTH="9"/>)";
    // CHANGE_LOG is read in threes: the row's number counted from 1, the row it changes, and the
    // kind of change. "2 1 8" says that row 2 is a change of row 1, and "2 0 8" links it to
    // nothing. RowState 1 marks an original that was changed, 2 a deletion and 8 the changed
    // version. An original can have one successor, so "2 1 8 3 1 8" is refused, and so is a change
    // whose original is a plain row.
    struct Case {
        const char *what;
        QByteArray rows, params;
    } cases[] = {
        {"change linked to a row that is no original", R"(<ROW ID="1" NOME="a"/><ROW RowState="8" NOME="b"/>)",
         R"(<PARAMS CHANGE_LOG="2 1 8"/>)"},
        {"change after a plain row, no log", R"(<ROW ID="1" NOME="a"/><ROW RowState="8" NOME="b"/>)", "<PARAMS/>"},
        {"change as the first row", R"(<ROW RowState="8" ID="1" NOME="b"/>)", "<PARAMS/>"},
        {"change with no link in the log", R"(<ROW RowState="1" ID="1" NOME="a"/><ROW RowState="8" NOME="b"/>)",
         R"(<PARAMS CHANGE_LOG="2 0 8"/>)"},
        {"one original changed twice",
         R"(<ROW RowState="1" ID="1" NOME="a"/><ROW RowState="8" NOME="b"/><ROW RowState="8" NOME="c"/>)",
         R"(<PARAMS CHANGE_LOG="2 1 8 3 1 8"/>)"},
        {"two changes after one original, no log",
         R"(<ROW RowState="1" ID="1" NOME="a"/><ROW RowState="8" NOME="b"/><ROW RowState="8" NOME="c"/>)", "<PARAMS/>"},
        {"change of an original that is also deleted (RowState 3)",
         R"(<ROW RowState="3" ID="1" NOME="a"/><ROW RowState="8" NOME="b"/>)", R"(<PARAMS CHANGE_LOG="2 1 8"/>)"},
        {"deletion linked to a plain row", R"(<ROW ID="1" NOME="a"/><ROW RowState="2" ID="1" NOME="a"/>)",
         R"(<PARAMS CHANGE_LOG="2 1 2"/>)"},
    };
    for (const auto &c : cases) {
        // The fields are the same and valid throughout, so the refusal comes from the rows and the
        // log together.
        const QString message = refusalFromFile(packetXml(fields, c.rows, c.params));
        EXPECT_TRUE(message.startsWith(QStringLiteral("Invalid data packet in file")))
            << c.what << ": " << message.toStdString();
        expectEarlierRows(c.what);
    }
    // A change of a change (the log chains the versions) is one row.
    target.loadFromXml(packetXml(
        fields, R"(<ROW RowState="1" ID="1" NOME="a"/><ROW RowState="8" NOME="b"/><ROW RowState="8" NOME="c"/>)",
        R"(<PARAMS CHANGE_LOG="2 1 8 3 2 8"/>)"));
    // Row 3 changes row 2, which changes row 1, so the three rows of the packet count as one
    // record.
    ASSERT_EQ(target.recordCount(), 1);
    target.first();
    EXPECT_EQ(target.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("c"));
    // The old value comes from the start of the chain, "a", and not from the version in between,
    // "b".
    EXPECT_EQ(target.fieldByName(QStringLiteral("NOME")).oldValue().toString(), QStringLiteral("a"));
    QString path = dir.filePath(QStringLiteral("VOLTA.XML"));
    target.saveToFile(path);
    // The chain has to survive being written too: the file is checked as XML and then loaded, and
    // it must again give one record and not three.
    EXPECT_TRUE(orb::test::isWellFormedXml(path));
    ClientDataSet back;
    back.loadFromFile(path);
    EXPECT_EQ(back.recordCount(), 1);
}

TEST_F(Refusal, PacketWithoutTheIndexOrFilterFieldKeepsTheDataset)
{
    // Each setting makes the dataset depend on CODIGO, and it is applied while that field still
    // exists. The next packet lacks the field, so the dataset cannot open on it.
    struct Case {
        const char *what;
        std::function<void(ClientDataSet &)> setting;
    } cases[] = {
        {"index field names", [](ClientDataSet &c) { c.setIndexFieldNames(QStringLiteral("CODIGO")); }},
        {"named index",
         [](ClientDataSet &c) {
             c.addIndex(QStringLiteral("ixCodigo"), QStringLiteral("CODIGO"));
             c.setIndexName(QStringLiteral("ixCodigo"));
         }},
        {"filter",
         [](ClientDataSet &c) {
             c.setFilter(QStringLiteral("CODIGO = '0001' or ID > 0"));
             // The filter is compiled against the fields once it is on, so this step is what makes
             // the dataset need CODIGO.
             c.setFiltered(true);
         }},
    };
    const QByteArray withCodigo =
        packetXml(R"(<FIELD attrname="ID" fieldtype="i4"/><FIELD attrname="CODIGO" fieldtype="string" WIDTH="4"/>)",
                  R"(<ROW ID="2" CODIGO="0002"/><ROW ID="1" CODIGO="0001"/>)");
    // It holds one row where the first packet has two, so the record count alone tells which
    // packet the dataset is on.
    const QByteArray withoutCodigo = packetXml(R"(<FIELD attrname="ID" fieldtype="i4"/>)", R"(<ROW ID="7"/>)");
    for (const auto &c : cases) {
        ClientDataSet cds(QStringLiteral("cdsCodigos"));
        cds.loadFromXml(withCodigo);
        c.setting(cds);
        // The filter lets both rows through, the second by its own code and both by ID > 0, so the
        // same count holds for all three settings.
        ASSERT_EQ(cds.recordCount(), 2) << c.what;
        try {
            cds.loadFromXml(withoutCodigo);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const DataSetError &e) {
            // The message begins with the dataset's name and not with the packet's, as the packet
            // is sound and it is the dataset's setting that does not fit it.
            EXPECT_EQ(e.message(), QStringLiteral("cdsCodigos: Field 'CODIGO' not found")) << c.what;
        }
        ASSERT_TRUE(cds.active()) << c.what;
        EXPECT_EQ(cds.recordCount(), 2) << c.what;
        // Finding the field shows that the old columns are back together with the rows.
        EXPECT_EQ(cds.fieldByName(QStringLiteral("CODIGO")).dataType(), FieldType::String) << c.what;
        // The same through a packet in memory.
        ClientDataSet other;
        // This dataset has no index or filter, so it opens on the packet and can pass it on as
        // data.
        other.loadFromXml(withoutCodigo);
        EXPECT_THROW(cds.setData(other.data()), DataSetError) << c.what;
        EXPECT_EQ(cds.recordCount(), 2) << c.what;
    }
}

TEST(DataPacket, ForbiddenCharacterReferencesAreLeftOutOfTheWrittenFile)
{
    // Another program's file may carry control characters as references,
    // in a value and inside a nested dataset; the file written back must be
    // well-formed.
    const QByteArray xml = packetXml(
        R"(<FIELD attrname="T" fieldtype="string" WIDTH="9"/><FIELD attrname="ITENS" fieldtype="nested"><FIELDS><FIELD attrname="Q" fieldtype="string" WIDTH="5"/></FIELDS><PARAMS/></FIELD>)",
        R"(<ROW T="a&#1;b"><ITENS><ROWITENS Q="x&#2;y"/></ITENS></ROW>)");
    ClientDataSet cds;
    cds.loadFromXml(xml);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VOLTA.XML"));
    // XML 1.0 forbids U+0001 and U+0002 even as character references, so writing them back as
    // "&#1;" would give a file that other parsers refuse.
    cds.saveToFile(path);
    EXPECT_TRUE(orb::test::isWellFormedXml(path));
    const QByteArray written = cds.saveToXml();
    // Nothing else in this packet needs a numeric reference, so none at all may appear.
    EXPECT_FALSE(written.contains("&#")) << written.toStdString();
    // The nested rows have to be cleaned as well as the plain values: "x&#2;y" comes out as "xy".
    EXPECT_TRUE(written.contains("Q=\"xy\"")) << written.toStdString();
}

// Packets the reader takes are written back as packets it takes again, the
// same rows and the same file (inputs a fuzzer found).
TEST(DataPacket, WhatIsReadIsWrittenBackAsAPacketThatReadsTheSame)
{
    // The check after the loop picks cases[3], the value starting with U+FEFF, by its position, so
    // new packets belong at the end.
    const QByteArray cases[] = {
        // An attribute whose name starts with U+FEFF is not SUBTYPE.
        packetXml("<FIELD attrname=\"MEMO\" fieldtype=\"bin.hex\" \xEF\xBB\xBFSUBTYPE=\"Text\"/>",
                  "<ROW MEMO=\"AAH/\"/>"),
        // A control character, raw or as a reference, is left out as it is read.
        packetXml("<FIELD attrname=\"AI\" fieldtype=\"i4\" SUBTYPE=\"A\x01\x04utoinc\"/>", "<ROW AI=\"1\"/>"),
        packetXml(R"(<FIELD attrname="AI" fieldtype="i4" SUBTYPE="A&#1;utoinc"/>)", R"(<ROW AI="1"/>)"),
        // A value starting with U+FEFF keeps it.
        packetXml(R"(<FIELD attrname="S" fieldtype="string" WIDTH="9"/>)", "<ROW S=\"\xEF\xBB\xBFx\"/>"),
    };
    for (const QByteArray &c : cases) {
        ClientDataSet cds;
        cds.loadFromXml(c);
        const QByteArray written = cds.saveToXml();
        ClientDataSet back;
        // Asserted because the comparisons below need the second dataset loaded; the written
        // packet is printed to show what was refused.
        ASSERT_NO_THROW(back.loadFromXml(written)) << written.toStdString();
        EXPECT_EQ(back.recordCount(), cds.recordCount());
        // Writing once may tidy the input, but writing again must change nothing.
        EXPECT_EQ(back.saveToXml(), written);
    }
    ClientDataSet bom;
    bom.loadFromXml(cases[3]);
    bom.first();
    // Qt drops a leading U+FEFF as a byte order mark when it decodes UTF-8, so the reader has to
    // take care that a value keeps it.
    EXPECT_EQ(bom.fieldByName(QStringLiteral("S")).asString(), QChar(0xFEFF) + QStringLiteral("x"));
}

// The packets' dates and times are digits in fixed places (YYYYMMDD,
// HH:MM:SSmmm): a sign or a blank there is no date, or "-025" would read as
// a year and be written back as another text.
TEST_F(Refusal, DatesAndTimesWithOtherThanDigitsAreRefused)
{
    // Each value has the right length and its separators in the right places, so a check of the
    // length alone would let it pass. "-0250131" has eight characters like 20250131, and "10:15:
    // 1000" has eleven like 10:15:01000.
    const struct {
        const char *type, *value;
    } bad[] = {
        {"date", "-0250131"},    {"date", "+2025013"},
        {"date", " 2025013"},    {"dateTime", "-0250131T10:15:00000"},
        {"time", "+1:15:00000"}, {"time", "10:-5:00000"},
        {"time", "10:15: 1000"}, {"SQLdateTime", "20250131T10:15:00-10"},
    };
    for (const auto &c : bad) {
        const QString message =
            refusalFromFile(packetXml(QByteArray("<FIELD attrname=\"D\" fieldtype=\"") + c.type + "\"/>",
                                      QByteArray("<ROW D=\"") + c.value + "\"/>"));
        // The message names the field, and this wording differs from the one for a faulty packet.
        EXPECT_TRUE(message.contains(QStringLiteral("is not a valid value for field D")))
            << c.value << ": " << message.toStdString();
        expectEarlierRows(c.value);
    }
    // The earliest year still loads: "0001" is four digits, so leading zeros are no reason to
    // refuse a date.
    target.loadFromXml(
        packetXml(R"(<FIELD attrname="D" fieldtype="dateTime"/>)", R"(<ROW D="00010101T00:00:00000"/>)"));
    target.first();
    EXPECT_EQ(target.fieldByName(QStringLiteral("D")).asDateTime().date(), QDate(1, 1, 1));
}
