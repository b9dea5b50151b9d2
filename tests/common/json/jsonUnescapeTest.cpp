#include "source/common/json/jsonUnescape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace nQBSKW230 {
namespace {

/// The decoded text, or nullopt with the partial text in `partial` when decoding failed.
std::optional<std::string> unescape(const std::string& raw, std::string* partial = nullptr)
{
    std::string out(raw.size() + 1, '?');
    char* end = jsonUnescape(raw.data(), raw.size(), out.data());
    const std::string text(out.c_str());
    if (partial)
        *partial = text;
    if (!end)
        return std::nullopt;
    EXPECT_EQ(end, out.data() + text.size());
    return text;
}

TEST(JsonUnescape, DecodesEveryEscape)
{
    struct tCase
    {
        const char* raw;
        const char* decoded;
    };
    const tCase cases[] = {
        {R"(plain)", "plain"},
        {R"(\"\/\\\b\f\n\r\t)", "\"/\\\b\f\n\r\t"},
        {R"(\u0041\u00e9)", "A\xc3\xa9"},
        {R"(\u20AC)", "\xe2\x82\xac"},
        {R"(\ud83d\ude00)", "\xf0\x9f\x98\x80"},
        {R"(\uD800\u0041)", "\xf0\x92\x91\x81"}, // the second half is not checked
        {"\xc3\xa9", "\xc3\xa9"},                // UTF-8 passes through
    };
    for (const tCase& c : cases)
        EXPECT_EQ(unescape(c.raw), c.decoded) << c.raw;
}

TEST(JsonUnescape, StopsAtWhatCannotBeDecoded)
{
    struct tCase
    {
        std::string raw;
        const char* partial;
    };
    const tCase cases[] = {
        {R"(ab\u0000cd)", "ab"}, {R"(a\ud83d)", "a"}, {R"(a\ud83dx)", "a"}, {R"(a\q)", "a"},
        {R"(ab\)", "ab"},        {R"(\u12)", ""},     {R"(\u12x4)", ""},    {std::string("a\0b", 3), "a"},
        {R"(\udfff\udc00)", ""}, // a low half first lies beyond 0x1FFFFF
    };
    for (const tCase& c : cases) {
        std::string partial;
        EXPECT_EQ(unescape(c.raw, &partial), std::nullopt) << c.raw;
        EXPECT_EQ(partial, c.partial) << c.raw;
    }
}

TEST(JsonUnescape, ReadsExactlyTheGivenLength)
{
    // A prefix that cuts an escape fails after what came before it.
    std::string out(8, '?');
    EXPECT_EQ(jsonUnescape(R"(ab\u0041)", 5, out.data()), nullptr);
    EXPECT_STREQ(out.c_str(), "ab");
    EXPECT_NE(jsonUnescape(R"(ab\u0041)", 2, out.data()), nullptr);
    EXPECT_STREQ(out.c_str(), "ab");
}

TEST(JsonUnescape, KeysCompareDecoded)
{
    struct tCase
    {
        const char* key;
        const char* raw;
        bool equal;
    };
    const tCase cases[] = {
        {"abc", "abc", true},
        {"abc", R"(a\u0062c)", true},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"a\"b", R"(a\"b)", true},
        {"a", R"(a\u0000b)", true},
        {"a", R"(a\x)", true},
        {"", "", true},
        {"\xc3\xa9", R"(\u00e9)", true},
        {"abd", R"(a\u0062c)", false},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(jsonKeyEquals(c.key, c.raw, std::strlen(c.raw)), c.equal) << c.key << " / " << c.raw;
    EXPECT_FALSE(jsonKeyEquals(nullptr, "a", 1));
}

TEST(JsonUnescape, HexDigitsNeedFourRemainingBytes)
{
    tJsonEscapeCursor cursor{0, 3, "123"};
    uint16_t value = 0;
    EXPECT_FALSE(jsonParseHex4(cursor, &value));
    cursor = {0, 6, "fF09zz"};
    ASSERT_TRUE(jsonParseHex4(cursor, &value));
    EXPECT_EQ(value, 0xff09);
    EXPECT_EQ(cursor.remaining, 2u);
}

} // namespace
} // namespace nQBSKW230
