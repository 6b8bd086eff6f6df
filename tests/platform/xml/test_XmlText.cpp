/*
 * Checks toUtf8 against a table of UTF-16 inputs, each with the place it is written to and the
 * exact UTF-8 bytes expected.
 */
#include "platform/xml/XmlText.h"

#include <gtest/gtest.h>

using orb::xml::Escape;
using orb::xml::toUtf8;

TEST(XmlText, EscapesPerPlaceAndDropsWhatXmlForbids)
{
    struct Case {
        std::u16string in;
        Escape how;
        std::string out;
    };
    // The same input shows how places differ: TextNoAmp drops the ampersand, Attribute escapes the
    // double quote but leaves the greater-than sign. Forbidden characters and lone surrogates go
    // even with None, and Comment puts a space after each hyphen that another hyphen or the end
    // follows.
    const Case cases[] = {
        {u"a&b<c>d\"e", Escape::Text, "a&amp;b&lt;c&gt;d\"e"},
        {u"a&b<c>d\"e", Escape::TextNoAmp, "ab&lt;c&gt;d\"e"},
        {u"a&b<c>d\"e", Escape::Attribute, "a&amp;b&lt;c>d&quot;e"},
        {u"a&b<c>", Escape::None, "a&b<c>"},
        {u"t\tl\nr\r\x01\x08\x1f.", Escape::Text, "t\tl\nr\r."},
        {u"\u00e7\u00c3\u20ac", Escape::Text, "\xc3\xa7\xc3\x83\xe2\x82\xac"},
        {u"\U0001F600", Escape::Text, "\xf0\x9f\x98\x80"},
        {std::u16string(u"x") + char16_t(0xD800) + u"y" + char16_t(0xDC00), Escape::Text, "xy"},
        {std::u16string(u"a") + char16_t(0xFFFE) + char16_t(0xFFFF) + u"b", Escape::None, "ab"},
        {u"a--b-", Escape::Comment, "a- -b- "},
        {u"---", Escape::Comment, "- - - "},
        {u"", Escape::Attribute, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toUtf8(QStringView(c.in.data(), qsizetype(c.in.size())), c.how), c.out) << std::string(c.out);
}
