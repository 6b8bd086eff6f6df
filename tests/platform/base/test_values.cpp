#include "platform/base/Value.h"

#include <gtest/gtest.h>

using orb::Decimal;
using orb::Value;

TEST(Decimal, ParsesBothSeparatorsAndRejectsNonNumbers)
{
    struct Case {
        const char16_t *text;
        std::int64_t units;
        int scale;
    } ok[] = {{u"0", 0, 0}, {u"-0.10", -10, 2}, {u"1234,56", 123456, 2}, {u" +7 ", 7, 0}, {u"9223372036854775807", INT64_MAX, 0}};
    for (const Case &c : ok) {
        const auto d = Decimal::parse(c.text);
        ASSERT_TRUE(d.has_value()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(d->units(), c.units);
        EXPECT_EQ(d->scale(), c.scale);
    }
    for (const char16_t *bad : {u"", u"abc", u"1.2.3", u"1.234,56", u"12a", u"-", u"9223372036854775808"})
        EXPECT_FALSE(Decimal::parse(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    EXPECT_THROW(Decimal::fromString(u"x"), orb::DecimalError);
}

TEST(Decimal, ArithmeticIsExactAndRoundsHalfAwayFromZero)
{
    EXPECT_EQ(Decimal::fromString(u"0.10") + Decimal::fromString(u"0.20"), Decimal::fromString(u"0.3"));
    EXPECT_EQ((Decimal(1, 1) * Decimal(3, 0)).toString(), QStringLiteral("0.3"));
    struct Case {
        const char16_t *in;
        int scale;
        const char *out;
    } rounding[] = {{u"2.675", 2, "2.68"}, {u"-2.675", 2, "-2.68"}, {u"2.665", 2, "2.67"}, {u"0.004", 2, "0.00"},
                    {u"-0.005", 2, "-0.01"}, {u"1.5", 0, "2"}, {u"-1.5", 0, "-2"}, {u"12", 2, "12.00"}};
    for (const Case &c : rounding)
        EXPECT_EQ(Decimal::fromString(c.in).rounded(c.scale).toString(), QString::fromUtf8(c.out));
    EXPECT_EQ(Decimal::fromString(u"10").divided(Decimal::fromInt(3), 2).toString(), QStringLiteral("3.33"));
    EXPECT_EQ(Decimal::fromString(u"-2").divided(Decimal::fromInt(3), 2).toString(), QStringLiteral("-0.67"));
    EXPECT_THROW(Decimal::fromInt(1).divided(Decimal(), 2), orb::DecimalError);
    EXPECT_THROW(Decimal(INT64_MAX, 0) + Decimal(1, 0), orb::DecimalError);
    EXPECT_LT(Decimal(-1, 2), Decimal(0, 0));
    EXPECT_EQ(Decimal(100, 2), Decimal(1, 0));
}

TEST(Decimal, FormatsWithTheGivenSeparators)
{
    EXPECT_EQ(Decimal::fromString(u"-1234567.891").toString(u',', 2, u'.'), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(Decimal::fromString(u"0.5").toString(u',', 2, u'.'), QStringLiteral("0,50"));
    EXPECT_EQ(Decimal::fromString(u"-0.001").toString(u',', 2), QStringLiteral("0,00"));
    EXPECT_EQ(Decimal(INT64_MIN, 2).toString(u'.', 2), QStringLiteral("-92233720368547758.08"));
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 2).toString(), QStringLiteral("0.30"));
}

TEST(Value, TextFormsAreBrazilianWhateverTheLocale)
{
    EXPECT_EQ(Value(Decimal(123450, 2)).toString(), QStringLiteral("1234,5"));
    EXPECT_EQ(Value(2.5).toString(), QStringLiteral("2,5"));
    EXPECT_EQ(Value(QDate(2025, 1, 31)).toString(), QStringLiteral("31/01/2025"));
    EXPECT_EQ(Value(QDateTime(QDate(2025, 1, 31), QTime(8, 5, 3))).toString(), QStringLiteral("31/01/2025 08:05:03"));
    EXPECT_EQ(Value(QStringLiteral("31/01/2025")).toDate(), QDate(2025, 1, 31));
    EXPECT_EQ(Value(QStringLiteral("1.234,5")).toString(), QStringLiteral("1.234,5")); // text stays text
    EXPECT_EQ(Value(QStringLiteral("12,5")).toDecimal(), Decimal(125, 1));
    EXPECT_THROW(Value(QStringLiteral("31/02/2025")).toDate(), orb::ConversionError);
    EXPECT_THROW(Value(QStringLiteral("doze")).toInt64(), orb::ConversionError);
}

TEST(Value, NullsAndComparison)
{
    const Value null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.toInt(), 0);
    EXPECT_EQ(null.toString(), QString());
    EXPECT_FALSE(Value(QDate()).type() == Value::Type::Date); // an invalid date is a null
    EXPECT_EQ(Value::compare(null, Value(1)), -1);
    EXPECT_EQ(Value::compare(Value(2), Value(Decimal(200, 2))), 0);
    EXPECT_EQ(Value::compare(Value(QStringLiteral("abc")), Value(QStringLiteral("ABC")), true), 0);
    EXPECT_NE(Value::compare(Value(QStringLiteral("abc")), Value(QStringLiteral("ABC"))), 0);
    EXPECT_TRUE(Value(QStringLiteral("S")).toBool());
    EXPECT_FALSE(Value(QStringLiteral("N")).toBool());
}
