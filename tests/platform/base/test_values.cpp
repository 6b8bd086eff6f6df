/*
 * Pins down the behaviour of Decimal, a 64-bit count of units with a decimal scale, and of Value,
 * which carries a null or one of several types. Text enters through parse or fromString and
 * doubles through fromDouble; the results are then compared by units and scale, by value or by
 * printed text. parse reports bad text with an empty optional, while fromString and the arithmetic
 * raise DecimalError and Value's text conversions raise ConversionError. The date-time test runs
 * under a ScopedTimeZone, so that results depending on the local zone show up as failures.
 */
#include "platform/base/Value.h"

#include "ScopedTimeZone.h"

#include <gtest/gtest.h>
#include <limits>

using orb::Decimal;
using orb::Value;

// Units and scale are checked separately because == goes by value: "-0.10" must come back as -10
// at scale 2, and a parser that dropped the trailing zero would still compare equal.
TEST(Decimal, ParsesBothSeparatorsAndRejectsNonNumbers)
{
    struct Case {
        const char16_t *text;
        std::int64_t units;
        int scale;
    } ok[] = {{u"0", 0, 0},
              {u"-0.10", -10, 2},
              {u"1234,56", 123456, 2},
              {u" +7 ", 7, 0},
              {u"9223372036854775807", INT64_MAX, 0},
              {u"0,000000000000000009", 9, 18},
              // Zeros past the 18th place change nothing.
              {u"1,5000000000000000000000", 1500000000000000000, 18}};
    for (const Case &c : ok) {
        const auto d = Decimal::parse(c.text);
        ASSERT_TRUE(d.has_value()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(d->units(), c.units);
        EXPECT_EQ(d->scale(), c.scale);
    }
    // A digit past the 18th decimal place does not fit: no value, not one cut.
    for (const char16_t *bad : {u"", u"abc", u"1.2.3", u"1.234,56", u"12a", u"-", u"9223372036854775808",
                                u"1,9999999999999999999", u"0,0000000000000000009", u"-0.0000000000000000001"})
        EXPECT_FALSE(Decimal::parse(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    EXPECT_THROW(Decimal::fromString(u"x"), orb::DecimalError);
    EXPECT_THROW(Decimal::fromString(u"1,9999999999999999999"), orb::DecimalError);
}

TEST(Decimal, ArithmeticIsExactAndRoundsHalfAwayFromZero)
{
    EXPECT_EQ(Decimal::fromString(u"0.10") + Decimal::fromString(u"0.20"), Decimal::fromString(u"0.3"));
    EXPECT_EQ((Decimal(1, 1) * Decimal(3, 0)).toString(), QStringLiteral("0.3"));
    // 2.665 tells the rounding rules apart: half to even would give 2.66, half away from zero
    // gives 2.67. "12" at two places is padded to 12.00.
    struct Case {
        const char16_t *in;
        int scale;
        const char *out;
    } rounding[] = {{u"2.675", 2, "2.68"},   {u"-2.675", 2, "-2.68"}, {u"2.665", 2, "2.67"}, {u"0.004", 2, "0.00"},
                    {u"-0.005", 2, "-0.01"}, {u"1.5", 0, "2"},        {u"-1.5", 0, "-2"},    {u"12", 2, "12.00"}};
    for (const Case &c : rounding)
        EXPECT_EQ(Decimal::fromString(c.in).rounded(c.scale).toString(), QString::fromUtf8(c.out));
    EXPECT_EQ(Decimal::fromString(u"10").divided(Decimal::fromInt(3), 2).toString(), QStringLiteral("3.33"));
    EXPECT_EQ(Decimal::fromString(u"-2").divided(Decimal::fromInt(3), 2).toString(), QStringLiteral("-0.67"));
    EXPECT_THROW(Decimal::fromInt(1).divided(Decimal(), 2), orb::DecimalError);
    EXPECT_THROW(Decimal(INT64_MAX, 0) + Decimal(1, 0), orb::DecimalError);
    EXPECT_LT(Decimal(-1, 2), Decimal(0, 0));
    EXPECT_EQ(Decimal(100, 2), Decimal(1, 0));
}

TEST(Decimal, ScalesOutsideZeroToEighteenAndTheUnpairedMinimumRaise)
{
    // The smallest int is written as a subtraction because 2147483648 does not fit int: its
    // negation would have a wider type and the braced list could no longer deduce one element
    // type.
    for (int scale : {-1, 19, 2147483647, -2147483647 - 1}) {
        EXPECT_THROW((void)Decimal(15, 1).rescaled(scale), orb::DecimalError) << scale;
        EXPECT_THROW((void)Decimal(15, 1).divided(Decimal(1, 0), scale), orb::DecimalError) << scale;
        EXPECT_THROW((void)Decimal::fromDouble(1.5, scale), orb::DecimalError) << scale;
        EXPECT_THROW((void)Decimal(15, scale).toString(), orb::DecimalError) << scale;
        EXPECT_THROW((void)Decimal(15, scale).toDouble(), orb::DecimalError) << scale;
    }
    // 10^18 still fits in 64 bits and 10^19 does not, so at 18 places the whole number 1 can still
    // be held.
    EXPECT_EQ(Decimal(1, 0).rescaled(Decimal::maxScale).units(), 1000000000000000000LL);
    EXPECT_EQ(Decimal(5, 18).toString(), QStringLiteral("0.000000000000000005"));
    // The minimum of 64 bits has no opposite: refused, not wrapped.
    EXPECT_THROW((void)-Decimal(INT64_MIN, 0), orb::DecimalError);
    EXPECT_THROW((void)Decimal(INT64_MIN, 2).abs(), orb::DecimalError);
    EXPECT_THROW((void)(Decimal(0, 0) - Decimal(INT64_MIN, 0)), orb::DecimalError);
    EXPECT_EQ((-Decimal(INT64_MAX, 0)).units(), -INT64_MAX);
    EXPECT_FALSE(Decimal::parse(u"-9223372036854775808").has_value());
}

TEST(Decimal, FormatsWithTheGivenSeparators)
{
    EXPECT_EQ(Decimal::fromString(u"-1234567.891").toString(u',', 2, u'.'), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(Decimal::fromString(u"0.5").toString(u',', 2, u'.'), QStringLiteral("0,50"));
    // -0.001 rounds to zero at two places, and zero is printed without the minus sign.
    EXPECT_EQ(Decimal::fromString(u"-0.001").toString(u',', 2), QStringLiteral("0,00"));
    // Printing the minimum cannot go through a negation in 64 bits, which has no result for it;
    // the digits 9223372036854775808 get their separator before the last two.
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
    // The text has the right form but February has no 31st, so the conversion raises instead of
    // rolling over to March.
    EXPECT_THROW(Value(QStringLiteral("31/02/2025")).toDate(), orb::ConversionError);
    EXPECT_THROW(Value(QStringLiteral("doze")).toInt64(), orb::ConversionError);
}

TEST(Value, NullsAndComparison)
{
    const Value null;
    EXPECT_TRUE(null.isNull());
    // A null converts to zero without an error, unlike text that is no number, which raises.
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

TEST(Decimal, FromDoubleRoundsOnceFromTheShortestDigits)
{
    // Half away from zero, applied once to the digits that read back as the
    // same double: just below a half stays below.
    struct Case {
        // 2.675 is stored as a double slightly below 2.675, so rounding the binary value would
        // give 2.67; the shortest digits that read back, 2.675, give 2.68.
        double in;
        int scale;
        const char *out;
    } cases[] = {
        {0.1249996, 2, "0.12"},
        {0.125, 2, "0.13"},
        {0.4999996, 0, "0"},
        {0.5, 0, "1"},
        {-0.4999996, 0, "0"},
        {-0.5, 0, "-1"},
        {2.3449999, 2, "2.34"},
        {2.345, 2, "2.35"},
        {1.0049999999, 2, "1.00"},
        {1.005, 2, "1.01"},
        {2.675, 2, "2.68"},
        {-2.675, 2, "-2.68"},
        {0.1 + 0.2, 2, "0.30"},
        {1e-20, 2, "0.00"},
        {0.005, 2, "0.01"},
        {0.0049999, 2, "0.00"},
        {1e14, 2, "100000000000000.00"},
        {-1e14, 2, "-100000000000000.00"},
        {92000000000000000.0, 2, "92000000000000000.00"},
        {123.456, 0, "123"},
        {7, 4, "7.0000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decimal::fromDouble(c.in, c.scale).toString(), QString::fromUtf8(c.out)) << c.in << " @" << c.scale;
    // Beyond 64 bits at the scale, or not a number: refused.
    EXPECT_THROW(Decimal::fromDouble(1e17, 2), orb::DecimalError);
    // At two places 1e17 needs 10^19 units, past the limit of about 9.22 * 10^18, while
    // 92000000000000000 above needs 9.2 * 10^18 and fits. 1e300 is too large even at scale 0.
    EXPECT_THROW(Decimal::fromDouble(1e300, 0), orb::DecimalError);
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN(), 2), orb::DecimalError);

    // Without a scale the digits stay as they are, so whoever rounds later rounds once.
    EXPECT_EQ(Decimal::fromDouble(0.1249996).toString(), QStringLiteral("0.1249996"));
    EXPECT_EQ(Decimal::fromDouble(1e14).toString(), QStringLiteral("100000000000000"));
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), QStringLiteral("0.30000000000000004"));
    // Rounding twice would show here: 0.1249996 rounded to four places first is 0.1250, and that
    // rounds to 0.13.
    EXPECT_EQ(Value(0.1249996).toDecimal().rounded(2).toString(), QStringLiteral("0.12"));
    EXPECT_EQ(Value(2.3449999).toDecimal().rounded(2).toString(), QStringLiteral("2.34"));
    // A double's long tail gives way in a sum; exact money never does.
    EXPECT_EQ(Value(0.1 + 0.2).toDecimal() + Decimal(10000000, 2), Decimal::fromString(u"100000.30"));
    // Both operands already have scale 2, so the sum needs INT64_MAX + 1 units; it raises rather
    // than giving up a place.
    EXPECT_THROW(Decimal(INT64_MAX, 2) + Decimal(1, 2), orb::DecimalError);
}

// Typed dates of the program's text form: dd/mm/yyyy or dd/mm/yy, digits
// only; anything else is no date (a fuzzer found "31/01/880112000").
TEST(Value, TextDatesAreDigitsOfADayMonthAndYear)
{
    // Two-digit years land in both centuries, 25 in 2025 and 99 in 1999. Blanks around the parts
    // are accepted, but a sign or a third day digit is not.
    const struct {
        const char16_t *text;
        QDate expected; // invalid: no date
    } cases[] = {
        {u"31/01/2025", QDate(2025, 1, 31)},
        {u"1/2/25", QDate(2025, 2, 1)},
        {u"01/02/99", QDate(1999, 2, 1)},
        {u" 1/ 2/2025 ", QDate(2025, 2, 1)},
        {u"31/01/880112000", QDate()},
        {u"+1/01/2025", QDate()},
        {u"-1/01/2025", QDate()},
        {u"01/01/-2025", QDate()},
        {u"001/01/2025", QDate()},
        {u"31/02/2025", QDate()},
        {u"/01/2025", QDate()},
        {u"3l/01/2025", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(orb::br::parseDate(c.text), c.expected) << QString::fromUtf16(c.text).toStdString();
    // parseDate answers this text with an invalid date; the Value conversions raise for it
    // instead.
    EXPECT_THROW((void)Value(QStringLiteral("31/01/880112000")).toDateTime(), orb::ConversionError);
    EXPECT_THROW((void)Value(QStringLiteral("31/01/880112000")).toDate(), orb::ConversionError);
}

TEST(Value, DateTimesAreWallClockInAnyZone)
{
    // In the zone of Sao Paulo some days had no midnight, as clocks jumped from 00:00 to 01:00;
    // UTC has no such gaps and must give the same results.
    for (const char *zone : {"America/Sao_Paulo", "UTC"}) {
        const orb::test::ScopedTimeZone tz(zone);
        for (const auto &g : orb::test::kSaoPauloGapDays) {
            const QDate day(g.year, g.month, g.day);
            const QString text = day.toString(QStringLiteral("dd/MM/yyyy"));
            // Built from a local date-time (which does not exist in the gap),
            // from the date, and from the text: the same midnight every time.
            const Value values[] = {Value(QDateTime(day, QTime(0, 0))), Value(Value(day).toDateTime()),
                                    Value(Value(text).toDateTime()), Value(orb::wallClock(day))};
            for (const Value &v : values) {
                ASSERT_EQ(v.type(), Value::Type::DateTime) << zone << " " << text.toStdString();
                EXPECT_EQ(v.toDate(), day);
                EXPECT_EQ(v.toTime(), QTime(0, 0));
                // A date-time at exactly midnight prints as the bare date; the 00:30 value below
                // prints its time too.
                EXPECT_EQ(v.toString(), text);
                EXPECT_EQ(Value::compare(v, Value(day)), 0);
            }
            // 00:30 lies inside the skipped hour as well. As a number it adds 30 of the day's 1440
            // minutes, about 0.0208, to the day count.
            const Value later(QDateTime(day, QTime(0, 30)));
            EXPECT_EQ(later.toString(), text + QStringLiteral(" 00:30:00")) << zone;
            EXPECT_LT(Value::compare(values[0], later), 0);
            // Days since 1899-12-30, the date-time number, count no zone either.
            EXPECT_DOUBLE_EQ(later.toDouble(), QDate(1899, 12, 30).daysTo(day) + 30.0 / 1440);
        }
    }
}
