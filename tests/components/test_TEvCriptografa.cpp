/*
 * Exercises a reversible text cipher in three written forms, each by encoding and decoding again
 * and, where the result can be foretold, against values worked by hand. The Bin form turns the
 * text round and XORs each character with a mask made from the key and the position, so it keeps
 * the length and all 16 bits. The Hex form writes the low byte of that result as two digits, and
 * the 128 form puts a random start value in front, so its output differs between calls. The
 * default key is a setting shared by all objects, while text, Bin and Hex are properties of one
 * object that follow each other.
 */
#include "components/TEvCriptografa.h"
#include "platform/base/Value.h"

#include <QRegularExpression>
#include <QSet>
#include <cctype>
#include <gtest/gtest.h>

using orb::TEvCriptografa;

namespace {

// fromUtf16 without a length stops at the first zero character, so a text that must hold one gets
// it appended as a QChar, as in wide().
QString U(const char16_t *s) { return QString::fromUtf16(s); }

QString wide()
{
    // Latin, above U+00FF, the zero character and a control character.
    return U(u"Usu\u00e1rio \u0141\u20ac") + QChar(u'\0') + QChar(0x1F) + "fim";
}

QString long300()
{
    // The characters run from U+0020 to U+014B (0x20 + 299), so the text crosses U+00FF and is far
    // longer than any key used here.
    QString s;
    for (int i = 0; i < 300; ++i)
        s += QChar(char16_t(0x20 + i % 0x300));
    return s;
}

TEST(TEvCriptografa, DefaultKeyIsASettingOfFourPunctuationCharacters)
{
    const QString builtIn = TEvCriptografa::BuiltInDefaultKey();
    ASSERT_EQ(builtIn.size(), 4);
    // The range test comes first because std::ispunct is defined only for values that fit an
    // unsigned char (and EOF).
    for (QChar c : builtIn)
        EXPECT_TRUE(c.unicode() < 128 && std::ispunct(c.unicode())) << int(c.unicode());
    EXPECT_EQ(TEvCriptografa().Key(), builtIn);

    TEvCriptografa::SetDefaultKey("!?;:");
    EXPECT_EQ(TEvCriptografa().Key(), "!?;:");
    // The setting outlives the objects built from it, so the built-in key is put back for the
    // tests that follow.
    TEvCriptografa::SetDefaultKey(builtIn);
    EXPECT_EQ(TEvCriptografa("k").Key(), "k");
}

TEST(TEvCriptografa, BinFormWorkedByHand)
{
    // "xy" reversed is "yx"; position 1 takes key character 2 ('b' + 1 = 0x63),
    // position 2 key character 1 ('a' + 2 = 0x63).
    TEvCriptografa c("ab");
    EXPECT_EQ(c.TextToCriptoBin("xy"), U(u"\u001A\u001B"));
    EXPECT_EQ(c.TextToCriptoHex("xy"), "1A1B");
    // The mask is 8 bits wide: the high byte passes through.
    EXPECT_EQ(c.TextToCriptoBin(U(u"\u0141")), U(u"\u0122"));
    // The Bin form may hold the zero character.
    EXPECT_EQ(c.TextToCriptoBin("c"), QString(QChar(u'\0')));
}

TEST(TEvCriptografa, BinFormGivesBackAnyText)
{
    // The keys cover one character repeated for all positions and characters above U+00FF, of
    // which only 8 bits can reach the mask.
    const QString keys[] = {TEvCriptografa::BuiltInDefaultKey(), "x", U(u"\u0101\u20ac#")};
    const QString texts[] = {"", "A", "senha do usuario", wide(), long300()};
    for (const QString &key : keys) {
        TEvCriptografa c(key);
        for (const QString &t : texts) {
            const QString bin = c.TextToCriptoBin(t);
            EXPECT_EQ(bin.size(), t.size());
            EXPECT_EQ(c.CriptoBinToText(bin), t);
        }
    }
}

TEST(TEvCriptografa, HexFormKeepsOnlyTheLowByte)
{
    TEvCriptografa c;
    // Eight characters, all at or below U+00FF, make 16 digits and survive the round trip, the
    // zero character and U+00FF included.
    const QString latin = U(u"Jo\u00e3o ") + QChar(u'\0') + QChar(0xFF) + "!";
    EXPECT_EQ(c.TextToCriptoHex(latin).size(), 2 * latin.size());
    EXPECT_EQ(c.CriptoHexToText(c.TextToCriptoHex(latin)), latin);
    // U+0141 comes back as U+0041, U+20AC as U+00AC.
    EXPECT_EQ(c.CriptoHexToText(c.TextToCriptoHex(U(u"\u0141\u20ac"))), U(u"A\u00ac"));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]*$").match(c.TextToCriptoHex(wide())).hasMatch());
}

TEST(TEvCriptografa, HexDigitsAreReadLeniently)
{
    TEvCriptografa c("ab");
    EXPECT_EQ(c.CriptoHexToText("1a1b"), "xy");
    EXPECT_EQ(c.CriptoHexToText("1A1B7"), "xy"); // odd digit ignored
    // A stray character counts as -1: "G0" is (16 * -1 + 0) mod 256.
    EXPECT_EQ(c.CriptoHexToText("G0"), c.CriptoBinToText(QString(QChar(0xF0))));
}

TEST(TEvCriptografa, PropertiesStayInStep)
{
    TEvCriptografa c("ab");
    // Writing one of the three properties computes the other two with the current key.
    c.setText("xy");
    EXPECT_EQ(c.CriptoBin(), U(u"\u001A\u001B"));
    EXPECT_EQ(c.CriptoHex(), "1A1B");

    c.setCriptoBin(c.TextToCriptoBin("abc"));
    EXPECT_EQ(c.Text(), "abc");
    EXPECT_EQ(c.CriptoHex(), c.TextToCriptoHex("abc"));

    // The digits are kept as written, not rewritten in upper case, which is what makes the check
    // for an equal write possible below.
    c.setCriptoHex("1a1b");
    EXPECT_EQ(c.Text(), "xy");
    EXPECT_EQ(c.CriptoBin(), U(u"\u001A\u001B"));
    EXPECT_EQ(c.CriptoHex(), "1a1b");
    // An equal write recomputes nothing: the lower-case digits stay.
    c.setText("xy");
    EXPECT_EQ(c.CriptoHex(), "1a1b");

    // Writing the same key leaves the texts alone; a different key empties all three, as they no
    // longer belong together.
    c.setKey("ab");
    EXPECT_EQ(c.Text(), "xy");
    c.setKey("ba");
    EXPECT_TRUE(c.Text().isEmpty());
    EXPECT_TRUE(c.CriptoBin().isEmpty());
    EXPECT_TRUE(c.CriptoHex().isEmpty());
}

TEST(TEvCriptografa, EmptyKeyRaisesForBinAndHex)
{
    TEvCriptografa c("ab");
    c.setKey("");
    // With no characters to encode no mask is needed, so an empty text passes even without a key.
    EXPECT_EQ(c.TextToCriptoBin(""), "");
    EXPECT_THROW(c.TextToCriptoBin("a"), orb::CriptoKeyError);
    EXPECT_THROW(c.CriptoHexToText("41"), orb::CriptoKeyError);
    // The written property keeps its value, the other two theirs.
    EXPECT_THROW(c.setText("abc"), orb::CriptoKeyError);
    EXPECT_EQ(c.Text(), "abc");
    EXPECT_TRUE(c.CriptoBin().isEmpty());
    EXPECT_TRUE(c.CriptoHex().isEmpty());
    // The 128 form answers empty instead.
    EXPECT_EQ(c.TextToCripto128("abc"), "");
    EXPECT_EQ(c.Cripto128ToText("0041"), "");
}

TEST(TEvCriptografa, Cripto128GivesBackCharactersUpToFE)
{
    QString all;
    // Zero and U+00FF are left out because both come back as U+00FF; the Cripto128Losses test
    // shows this.
    for (char16_t u = 1; u <= 0xFE; ++u)
        all += QChar(u);
    const QString keys[] = {TEvCriptografa::BuiltInDefaultKey(), "x", U(u"\u00e7\u00ff")};
    for (const QString &key : keys) {
        TEvCriptografa c(key);
        const QString s = c.TextToCripto128(all);
        // Two digits for the start value and two for each character: 254 characters give 510
        // digits.
        EXPECT_EQ(s.size(), 2 + 2 * all.size());
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(s).hasMatch());
        EXPECT_EQ(c.Cripto128ToText(s), all);
        EXPECT_EQ(c.Cripto128ToText(s + "7"), all); // odd digit ignored
    }
}

TEST(TEvCriptografa, Cripto128StartsAtRandom)
{
    TEvCriptografa c;
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i)
        seen.insert(c.TextToCripto128("mesmo texto"));
    // Two calls may draw the same start value, so the test asks only that the twenty results are
    // not all alike.
    EXPECT_GT(seen.size(), 1);
}

TEST(TEvCriptografa, Cripto128Losses)
{
    TEvCriptografa c;
    const QString text = QString(QChar(u'\0')) + QChar(0xFF) + QChar(0x100) + "ok";
    // The results fit a count modulo 255 in which a remainder of 0 is read back as 255: 0 and 255
    // both give U+00FF, and 256 gives U+0001.
    EXPECT_EQ(c.Cripto128ToText(c.TextToCripto128(text)), QString(QChar(0xFF)) + QChar(0xFF) + QChar(0x01) + "ok");
    // A text or a key of nothing but blanks counts as empty, and the answer then lacks even the
    // start value.
    EXPECT_EQ(c.TextToCripto128(" \t "), "");
    EXPECT_EQ(TEvCriptografa("  ").TextToCripto128("abc"), "");
}

TEST(TEvCriptografa, Cripto128RaisesOnMalformedText)
{
    TEvCriptografa c;
    // Unlike the Hex form, this one does not read stray characters leniently: a bad digit in the
    // start value raises, as does a start value with nothing after it.
    EXPECT_THROW(c.Cripto128ToText("41"), orb::ConversionError); // start value only
    EXPECT_THROW(c.Cripto128ToText("4G12"), orb::ConversionError);
    EXPECT_THROW(c.Cripto128ToText("ZZ12"), orb::ConversionError);
    EXPECT_EQ(c.Cripto128ToText(""), "");
}

} // namespace
