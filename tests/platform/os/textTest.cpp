#include "platform/os/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace nQBOS {
namespace {

TEST(OsText, ConvertsThroughACodePageByTheWindowsRules)
{
    const std::string_view japanese = "\x93\xFA\x96\x7B";
    EXPECT_EQ(multiByteToWide(kShiftJisCodePage, japanese.data(), 4, nullptr, 0), 2);
    char16_t wide[2];
    ASSERT_EQ(multiByteToWide(kShiftJisCodePage, japanese.data(), 4, wide, 2), 2);
    EXPECT_EQ(std::u16string_view(wide, 2), u"\u65E5\u672C");

    EXPECT_EQ(wideToMultiByte(kShiftJisCodePage, wide, 2, nullptr, 0), 4);
    char narrow[4];
    ASSERT_EQ(wideToMultiByte(kShiftJisCodePage, wide, 2, narrow, 4), 4);
    EXPECT_EQ(std::string_view(narrow, 4), japanese);
}

TEST(OsText, ReportsWhyAConversionFailed)
{
    char16_t wide[2];
    setLastError(kErrorSuccess);
    EXPECT_EQ(multiByteToWide(kUsAsciiCodePage, "abc", 3, wide, 2), 0);
    EXPECT_EQ(lastError(), kErrorInsufficientBuffer);

    setLastError(kErrorSuccess);
    EXPECT_EQ(multiByteToWide(54321, "abc", 3, wide, 2), 0);
    EXPECT_EQ(lastError(), kErrorInvalidParameter);

    char narrow[2];
    setLastError(kErrorSuccess);
    EXPECT_EQ(wideToMultiByte(kUsAsciiCodePage, u"abc", 3, narrow, 2), 0);
    EXPECT_EQ(lastError(), kErrorInsufficientBuffer);
}

TEST(OsText, WritesADefaultCharacterForWhatACodePageLacks)
{
    char narrow[3];
    ASSERT_EQ(wideToMultiByte(kUsAsciiCodePage, u"a\u65E5b", 3, narrow, 3), 3);
    EXPECT_EQ(std::string_view(narrow, 3), "a?b");
}

TEST(OsText, ComparesIgnoringCase)
{
    const auto compare = [](std::u16string_view a, std::u16string_view b) {
        return compareNoCase(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()));
    };
    EXPECT_EQ(compare(u"Dev1", u"DEV1"), 0);
    EXPECT_EQ(compare(u"\u0394\u00C9", u"\u03B4\u00E9"), 0);
    EXPECT_EQ(compare(u"a", u"B"), -1);
    EXPECT_EQ(compare(u"b", u"A"), 1);
    EXPECT_EQ(compare(u"ab", u"a"), 1);
    EXPECT_EQ(compare(u"", u""), 0);
}

TEST(OsText, GivesTheSystemMessageOfAnError)
{
    std::string message;
    ASSERT_TRUE(systemMessage(kErrorAccessDenied, message));
    EXPECT_GT(message.size(), 3u);
    EXPECT_EQ(message.substr(message.size() - 3), ".\r\n");
    EXPECT_FALSE(systemMessage(0x2FFFFFFF, message));
}

} // namespace
} // namespace nQBOS
