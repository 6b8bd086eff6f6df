/*
 * Formats numbers, dates and texts under display masks and compares the result with the exact text
 * expected, in Brazilian form: a point between thousands and a comma before the decimals.
 * formatFloat is driven by two tables, one of exact decimals and one of binary doubles, so a new
 * mask is covered by adding a row. formatValue is then checked on the kinds of Value it has to
 * tell apart, null included, and on midnights that a clock change skipped.
 */
#include "platform/report/DisplayFormat.h"
#include "platform/report/FormatFloat.h"

#include "ScopedTimeZone.h"

#include <gtest/gtest.h>

using orb::Decimal;
using orb::formatFloat;

namespace {

// The number is kept as text and parsed into a Decimal, so no binary rounding gets in before the
// mask is applied.
struct DecCase {
    const char *mask;
    const char *value; // exact decimal text
    const char *expected;
};

// The masks the printed reports use, over exact decimals.
const DecCase kDecimalCases[] = {
    {"#,0.00;-#,0.00", "1234567.891", "1.234.567,89"},
    {"#,0.00;-#,0.00", "-1234.5", "-1.234,50"},
    {"#,0.00;-#,0.00", "0", "0,00"},
    {"#,0.00;-#,0.00", "0.005", "0,01"}, // half away from zero
    {"#,0.00;-#,0.00", "-0.005", "-0,01"},
    {"#,0.00;-#,0.00", "-0.004", "0,00"}, // rounds to zero: no sign
    {"#,0.00;-#,0.00", "999.995", "1.000,00"},
    {"##,##0.00", "1234.5", "1.234,50"},
    {"##,##0.00", "-12", "-12,00"}, // no negative section: leading minus
    {"##,##0.00", "0.5", "0,50"},
    {",#0.00", "123456.7", "123.456,70"},
    {"#,0.####;-#,0.####", "1.23456", "1,2346"},
    {"#,0.####;-#,0.####", "2", "2"}, // optional decimals: no comma left
    {"#,0.####;-#,0.####", "-1500.25", "-1.500,25"},
    {"#,0.00#;-#,0.00#", "1.5", "1,50"},
    {"#,0.00#;-#,0.00#", "1.2345", "1,235"},
    {"#,0.00;(#,0.00)", "-5", "(5,00)"},
    {"#,0.00;(#,0.00)", "-1234.567", "(1.234,57)"},
    {"#,0.00;(#,0.00)", "5", "5,00"},
    {"#,0.00;(#,0.00)", "-0.001", "0,00"}, // not "(0,00)"
    {"00000", "42", "00042"},
    {"00000", "1234567", "1234567"}, // more digits than the mask
    {"00000", "-42", "-00042"},
    {"0", "2.5", "3"},
    {"#", "0", ""},
    {"#.##", "0.5", ",5"},
    {".00", "12.5", "12,50"},
    {"#,0.00;-#,0.00;'zero'", "0", "zero"},
    {"#,0.00;;\"nada\"", "-3", "-3,00"}, // empty negative section: positive one
    {"R$ #,0.00", "-1234", "-R$ 1.234,00"},
    {"000-000", "123456", "123-456"},
    {"\"Nº \"0", "7", "Nº 7"},
    {"#,0", "1000000", "1.000.000"},
    {"#,##0.00", "92233720368547758.07", "92.233.720.368.547.758,07"},
};

TEST(FormatFloat, MasksOverExactDecimals)
{
    for (const DecCase &c : kDecimalCases) {
        const Decimal d = Decimal::fromString(QString::fromUtf8(c.value));
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.mask), d), QString::fromUtf8(c.expected)) << c.mask << " " << c.value;
    }
}

// Here the value is a real double, because its inexact binary form is what the test is about.
struct DoubleCase {
    const char *mask;
    double value;
    const char *expected;
};

TEST(FormatFloat, DoublesRoundAsTheirDecimalText)
{
    // Rounding goes by the digits a reader would write, so 1.005 gives 1,01. The sum 0.1 + 0.2 is
    // slightly above 0.3, but at four optional decimals the excess rounds away and the zeros are
    // dropped.
    const DoubleCase cases[] = {
        {"#,0.00;-#,0.00", 1.005, "1,01"}, // 1.00499999... in binary
        {"#,0.00;-#,0.00", 2.675, "2,68"},
        {"#,0.00;-#,0.00", -1234567.125, "-1.234.567,13"},
        {"#,0.####;-#,0.####", 0.1 + 0.2, "0,3"},
        {"0.00", 1e-9, "0,00"},
        {"#,0.00", 1.5e15, "1.500.000.000.000.000,00"},
        {"00000", 7.0, "00007"},
    };
    for (const DoubleCase &c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected))
            << c.mask << " " << c.value;
}

TEST(FormatFloat, EmptyMaskGivesThePlainBrazilianForm)
{
    // Without a mask there are no thousands separators, and the trailing zero of 1234.50 goes.
    EXPECT_EQ(formatFloat(u"", Decimal::fromString(u"1234.50")), "1234,5");
    EXPECT_EQ(formatFloat(u"", 0.25), "0,25");
    EXPECT_EQ(formatFloat(u"#,0", std::int64_t(-1234567)), "-1.234.567");
}

TEST(DisplayFormat, ValuesUnderMasks)
{
    // A null value prints as empty text, not as zero; text such as "ABC" passes through a numeric
    // mask unchanged.
    EXPECT_EQ(orb::formatValue(orb::Value(), u"#,0.00"), "");
    EXPECT_EQ(orb::formatValue(orb::Value(Decimal(123456, 2)), u"#,0.00"), "1.234,56");
    EXPECT_EQ(orb::formatValue(orb::Value(QString("ABC")), u"#,0.00"), "ABC");
    EXPECT_EQ(orb::formatValue(orb::Value(QDate(2025, 3, 7)), u""), "07/03/2025");
    EXPECT_EQ(orb::formatValue(orb::Value(QDate(2025, 3, 7)), u"d 'de' mmmm 'de' yyyy"),
              QString::fromUtf8("7 de março de 2025"));
    // The same letters serve twice: mm is the month after dd, but the minutes after hh.
    EXPECT_EQ(orb::formatValue(orb::Value(QDateTime(QDate(2025, 12, 31), QTime(9, 5, 3))), u"dd/mm/yy hh:mm:ss"),
              "31/12/25 09:05:03");
}

// On these days local midnight did not exist in São Paulo, as the clocks jumped over it. The date
// must still print as the same day with 00:00, and UTC, which has no such gaps, must give the same
// text.
TEST(DisplayFormat, GapMidnightsPrintInAnyZone)
{
    for (const char *zone : {"America/Sao_Paulo", "UTC"}) {
        // The zone applies while this object lives, so it has to stay in scope for the whole inner
        // loop.
        const orb::test::ScopedTimeZone tz(zone);
        for (const auto &g : orb::test::kSaoPauloGapDays) {
            const QDate day(g.year, g.month, g.day);
            const QString text = day.toString(QStringLiteral("dd/MM/yyyy"));
            EXPECT_EQ(orb::formatValue(orb::Value(day), u"dd/mm/yyyy hh:nn"), text + QStringLiteral(" 00:00")) << zone;
            EXPECT_EQ(orb::formatValue(orb::Value(QDateTime(day, QTime(0, 0))), u"dd/mm/yyyy"), text) << zone;
            // With no mask, a date and time at midnight prints as the date alone.
            EXPECT_EQ(orb::formatValue(orb::Value(QDateTime(day, QTime(0, 0))), u""), text) << zone;
        }
    }
}

} // namespace
