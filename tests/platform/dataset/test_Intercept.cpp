// The program's in-memory dataset wrapper and the key policy, in memory.

#include "platform/dataset/InterceptClientDataSet.h"
#include "platform/dataset/KeyPolicy.h"

#include <gtest/gtest.h>

using namespace orb;
using namespace orb::ds;

namespace {

// Checks how TClientDataSet picks its key field, fills in a new row, reports empty required fields
// and treats indexes, and how KeyPolicy follows the command line. Each test describes the fields,
// calls createDataSet() and then appends and posts rows. The settings and the policy switches are
// static, so they outlive a test; the fixture sets them before each one and puts them back
// afterwards. What the dataset would show to the user is collected in the fixture's list of
// messages.
class Wrapper : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyPolicy::setSwitches(false, false);
        InterceptSettings::clientNumber = [] { return 5; };
        // The lambda holds the fixture's address, and the fixture dies with its test, so
        // TearDown() has to clear this hook.
        InterceptSettings::showMessage = [this](const QString &m) { messages << m; };
    }
    void TearDown() override
    {
        KeyPolicy::setSwitches(false, false);
        InterceptSettings::clientNumber = nullptr;
        InterceptSettings::showMessage = nullptr;
    }
    static void define(DataSet &ds, const QStringList &names)
    {
        for (const QString &n : names)
            ds.fieldDefs().add(n, n.startsWith(u"PK_") || n == u"DB" ? FieldType::Integer : FieldType::String, 20);
    }
    QStringList messages;
};

TEST_F(Wrapper, KeyFieldIsTheFirstPkNameButTheTwoExcludedOnes)
{
    struct Case {
        QStringList fields;
        QString key;
    };
    // The first list passes over PK_ORIGEM and takes PK_XMLFORFILES. The second holds nothing but
    // the two excluded names, so its key is empty although both start with PK_.
    const Case cases[] = {
        {{"PK_ORIGEM", "PK_XMLFORFILES", "NOME"}, "PK_XMLFORFILES"},
        {{"PK_AD_REQ", "PK_ORIGEM", "NOME"}, ""},
        {{"NOME", "pk_lower", "PK_OTHER"}, "pk_lower"}, // upper-cased for the test
        {{"NOME", "DB"}, ""},
    };
    for (const Case &c : cases) {
        TClientDataSet cds(QStringLiteral("cdsK"));
        define(cds, c.fields);
        cds.createDataSet();
        EXPECT_EQ(cds.FPK(), c.key) << c.fields.join(u',').toStdString();
        // An empty key names no field, so there are no flags to look up.
        if (!c.key.isEmpty()) {
            EXPECT_EQ(cds.fieldByName(c.key).providerFlags(), pfInUpdate | pfInWhere | pfInKey);
        }
    }
}

TEST_F(Wrapper, FixedFieldsGetTheKeyAndClientFieldsToo)
{
    TClientDataSet source;
    define(source, {"PK_XMLFORFILES", "DB", "NOME"});
    source.createDataSet();
    TClientDataSet cds(QStringLiteral("cdsFixo"));
    // One field exists before the data arrives. The packet brings three, and NOME is matched by
    // name, so the count ends at 3 and not at 1 or 4.
    cds.addField(QStringLiteral("NOME"), FieldType::String, 20);
    cds.setData(source.data());
    EXPECT_EQ(cds.fieldCount(), 3);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("DB")).providerFlags() & pfInKey, pfInKey);
    EXPECT_EQ(cds.FDB(), QStringLiteral("DB"));
}

TEST_F(Wrapper, NewRowGetsTheClientNumberAndAUniqueNegativeKey)
{
    TClientDataSet cds(QStringLiteral("cdsNovo"));
    define(cds, {"PK_XMLFORFILES", "DB", "NOME"});
    cds.createDataSet();
    cds.append();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("DB")).asInteger(), 5);
    // Kept so that the replacement key further down can be compared with it as well.
    const std::int64_t first = cds.fieldByName(QStringLiteral("PK_XMLFORFILES")).asLargeInt();
    EXPECT_LT(first, 0);
    cds.post();

    // A client number the caller gave is kept.
    cds.onNewRecord = [](DataSet &d) { d.fieldByName(QStringLiteral("DB")).setAsInteger(9); };
    cds.append();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("DB")).asInteger(), 9);
    cds.cancel();

    // -7 already held by another row gives a new key; alone it is kept;
    // zero and positive values are kept.
    cds.onNewRecord = [](DataSet &d) { d.fieldByName(QStringLiteral("PK_XMLFORFILES")).setAsInteger(-7); };
    cds.append();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("PK_XMLFORFILES")).asInteger(), -7);
    cds.post();
    // The handler still asks for -7, which the row just posted now holds, so this append has to
    // end with another key.
    cds.append();
    const std::int64_t again = cds.fieldByName(QStringLiteral("PK_XMLFORFILES")).asLargeInt();
    EXPECT_LT(again, 0);
    EXPECT_NE(again, -7);
    EXPECT_NE(again, first);
    cds.cancel();
    for (int v : {0, 12}) {
        cds.onNewRecord = [v](DataSet &d) { d.fieldByName(QStringLiteral("PK_XMLFORFILES")).setAsInteger(v); };
        cds.append();
        EXPECT_EQ(cds.fieldByName(QStringLiteral("PK_XMLFORFILES")).asInteger(), v);
        cds.cancel();
    }
}

TEST_F(Wrapper, ProvisionalKeysNeverRepeatAmongManyRows)
{
    TClientDataSet cds;
    define(cds, {"PK_X", "NOME"});
    cds.createDataSet();
    for (int i = 0; i < 300; ++i) {
        cds.append();
        cds.post();
    }
    // Sorting by the key puts equal keys side by side, so comparing each row with the one before
    // it is enough to find a repeat among all 300.
    cds.setIndexFieldNames(QStringLiteral("PK_X"));
    std::int64_t prev = 0;
    bool firstRow = true;
    for (cds.first(); !cds.eof(); cds.next()) {
        const std::int64_t k = cds.fieldByName(QStringLiteral("PK_X")).asLargeInt();
        EXPECT_LT(k, 0);
        if (!firstRow) {
            EXPECT_NE(k, prev);
        }
        prev = k;
        firstRow = false;
    }
}

TEST_F(Wrapper, DeveloperModeReportsEmptyRequiredFieldsBeforeAPost)
{
    // The report names the dataset, then each empty required field with its value between the
    // parentheses. LIVRE is not required, so it does not appear.
    const QString expected =
        QStringLiteral("** ANALISE APENAS EM DESIGN        **\r** CAMPOS REQUERIDOS SEM PREENCHER **\r"
                       "**cdsReq**\rNOME()\rOBS()\r");
    struct Case {
        QStringList args;
        bool report;
    };
    // The third argument decides, and it must be exactly "design": "Design" gives no report.
    // Adding "ignorapk" changes nothing here, and an empty command line is accepted.
    const Case cases[] = {
        {{"orbqz", "-", "123", "Fulano"}, false},     {{"orbqz", "-", "design"}, true},
        {{"orbqz", "-", "design", "ignorapk"}, true}, {{"orbqz", "-", "Design"}, false},
        {{"orbqz", "-", "123", "ignorapk"}, false},   {{}, false},
    };
    for (const Case &c : cases) {
        InterceptSettings::setCommandLine(c.args);
        messages.clear();
        TClientDataSet cds(QStringLiteral("cdsReq"));
        cds.fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 10, true);
        cds.fieldDefs().add(QStringLiteral("OBS"), FieldType::String, 10, true);
        cds.fieldDefs().add(QStringLiteral("LIVRE"), FieldType::String, 10);
        cds.createDataSet();
        cds.append();
        // The report does not stop the post; the framework's check does.
        EXPECT_THROW(cds.post(), DataSetError);
        EXPECT_EQ(messages, c.report ? QStringList{expected} : QStringList()) << c.args.join(u' ').toStdString();
        // The refused post left the row open, so the same row can be completed and posted.
        cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("x"));
        cds.fieldByName(QStringLiteral("OBS")).setAsString(QStringLiteral("y"));
        messages.clear();
        cds.post();
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(Wrapper, KeyPolicySwitches)
{
    struct Case {
        QStringList args;
        bool inForce;
    };
    // The policy is off in one case alone: "design" without "ignorapk".
    const Case cases[] = {
        {{"p", "x", "123", "Fulano"}, true},
        {{"p", "x", "design"}, false},
        {{"p", "x", "design", "ignorapk"}, true},
        {{"p", "x", "123", "ignorapk"}, true},
    };
    for (const Case &c : cases) {
        InterceptSettings::setCommandLine(c.args);
        EXPECT_EQ(KeyPolicy::inForce(), c.inForce) << c.args.join(u' ').toStdString();
    }
}

TEST_F(Wrapper, IndexNamedLikeAKeyIsNeitherUniqueNorPrimaryUnderThePolicy)
{
    for (bool design : {false, true}) {
        // With design on and the second switch off the policy is not in force, so the index keeps
        // its unique option; with both off it loses it.
        KeyPolicy::setSwitches(design, false);
        TClientDataSet cds;
        define(cds, {"PK_X", "NOME"});
        cds.createDataSet();
        // The index has a key's name but covers NOME, so the two rows with "a" collide on it when
        // it is unique.
        cds.addIndex(QStringLiteral("PK_X"), QStringLiteral("NOME"), ixUnique | ixPrimary);
        cds.appendRecord({-1, "a"});
        cds.append();
        cds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("a"));
        if (design) {
            EXPECT_THROW(cds.post(), DataSetError);
        } else {
            EXPECT_NO_THROW(cds.post());
        }
    }
}

} // namespace
