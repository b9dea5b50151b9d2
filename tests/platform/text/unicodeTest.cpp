#include "platform/text/unicode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace nQBPLOV100 {
namespace {

TEST(Unicode, DecodesByTheLeadByteAlone)
{
    const struct
    {
        std::string_view utf8;
        std::u16string_view utf16;
    } cases[] = {
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\x80", u"\u0080"}, // a stray continuation byte stands for itself
        {"\xFF"
         "a",
         u"\u00FF"
         "a"}, // so does a byte that starts nothing
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xC3\x29", u"\u00E9"}, // continuation bytes are not checked
        {"", u""},
    };
    for (const auto& c : cases) {
        std::u16string out = u">";
        utf8ToUtf16Append(c.utf8, out);
        EXPECT_EQ(out, u">" + std::u16string(c.utf16)) << testing::PrintToString(std::string(c.utf8));
    }
}

TEST(Unicode, ACutSequenceGivesTheReplacementCharacter)
{
    for (const std::string_view cut : {"\xF0\x9F\x98", "\xE2\x82", "\xC3"}) {
        // An exact copy, so that the sanitizer sees a read past the end.
        const auto bytes = std::make_unique<char[]>(cut.size());
        cut.copy(bytes.get(), cut.size());
        const char* position = bytes.get();
        EXPECT_EQ(utf8NextCodePoint(position, bytes.get() + cut.size()), kReplacementCharacter);
        EXPECT_EQ(position, bytes.get() + cut.size());
    }
}

TEST(Unicode, EncodesWithoutARangeCheck)
{
    std::string out;
    utf8AppendCodePoint(0x20AC, out);
    EXPECT_EQ(out, "\xE2\x82\xAC");
    out.clear();
    utf8AppendCodePoint(0xD800, out);
    EXPECT_EQ(out, "\xED\xA0\x80");
    out.clear();
    utf8AppendCodePoint(0x1F600, out);
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");
    out.clear();
    utf8AppendCodePoint(0x7F, out);
    utf8AppendCodePoint(0x7FF, out);
    EXPECT_EQ(out, "\x7F\xDF\xBF");
}

TEST(Unicode, WidensAndNarrowsByteForByte)
{
    EXPECT_EQ(widened("a\xE9"), u"a\u00E9");
    EXPECT_EQ(narrowed(u"\u0141\u00E9"), "\x41\xE9");
}

} // namespace
} // namespace nQBPLOV100
