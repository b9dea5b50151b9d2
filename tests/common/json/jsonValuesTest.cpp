#include "source/common/json/jsonValues.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace nQBSKW230 {
namespace {

TEST(JsonValues, GetStringGivesRawContentOfStringsOnly)
{
    size_t length = 99;
    const char text[] = R"(  "a\nb" )";
    EXPECT_EQ(jsonGetString(text, &length), text + 3);
    EXPECT_EQ(length, 4u);
    for (const char* other : {"12", "{}", "null", R"("unclosed)", ""}) {
        EXPECT_STREQ(jsonGetString(other, &length), "") << other;
        EXPECT_EQ(length, 0u) << other;
    }
    EXPECT_STREQ(jsonGetString(nullptr, &length), "");
}

TEST(JsonValues, GetIntReadsNumbersLikeC)
{
    struct tCase
    {
        const char* text;
        int32_t value;
    };
    const tCase cases[] = {
        {" 42", 42},
        {"-7", -7},
        {"12.9", 12},
        {"-3.5e1", -35},
        {"010", 8},
        {"0x1f", 31},
        {"08", 0},
        {"true", 0},
        {R"("5")", 0},
        {"-", 0},
        {"1e+", 1},
        {"3e9", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"99999999999", INT32_MIN},
        {"-2147483648.9", INT32_MIN},
        {"2147483647.9", INT32_MAX},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(jsonGetInt(c.text), c.value) << c.text;
    EXPECT_EQ(jsonGetInt(nullptr), 0);
}

TEST(JsonValues, IntegerReadingIsNotHeldToTheToken)
{
    // The number's token is "0", but C's reading goes on through the hexadecimal digits.
    tJsonToken token{};
    ASSERT_NE(jsonParseNumber("0x1F", &token), nullptr);
    EXPECT_EQ(token.length, 1u);
    int32_t value = 0;
    ASSERT_TRUE(jsonNumberToInt(token, &value));
    EXPECT_EQ(value, 31);

    token = {kJsonTokenString, "12", 2, 0};
    EXPECT_FALSE(jsonNumberToInt(token, &value));
}

/// Switches the C locale to one that writes a decimal comma, when the system has one.
class tCommaLocale
{
public:
    tCommaLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "German_Germany.1252", "de-DE"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                active_ = true;
                return;
            }
        }
    }
    ~tCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }

    bool active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

TEST(JsonValues, FractionsReadTheSameUnderADecimalComma)
{
    const tCommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(jsonGetInt("1.5"), 1);
    EXPECT_EQ(jsonGetInt("-27.9e-1"), -2);
    EXPECT_EQ(jsonGetInt("4e1"), 40);
}

} // namespace
} // namespace nQBSKW230
