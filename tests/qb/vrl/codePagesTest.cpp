#include "qb/vrl/codePages.h"

#include "platform/os/errorNumbers.h"
#include "qb/vrl/osExceptions.h"
#include "qb/vrl/stringBase.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace qb::vrl {
namespace {

std::u16string toWide(std::string_view narrow, const char* locale)
{
    std::array<char16_t, 64> buffer{};
    char16_t* end = buffer.data() + buffer.size();
    const int32_t written = AnsiToWide(narrow.data(), narrow.data() + narrow.size(), locale, buffer.data(), end);
    EXPECT_EQ(end, buffer.data() + written);
    EXPECT_EQ(AnsiToWideLength(narrow.data(), narrow.data() + narrow.size(), locale), written);
    return {buffer.data(), end};
}

std::string toNarrow(std::u16string_view wide, const char* locale)
{
    std::array<char, 64> buffer{};
    char* end = buffer.data() + buffer.size();
    const int32_t written = WideToAnsi(wide.data(), wide.data() + wide.size(), locale, buffer.data(), end);
    EXPECT_EQ(end, buffer.data() + written);
    EXPECT_EQ(WideToAnsiLength(wide.data(), wide.data() + wide.size(), locale), written);
    return {buffer.data(), end};
}

TEST(CodePages, KnowsThreeLocaleNames)
{
    EXPECT_EQ(getCodePageId(""), 0u);
    EXPECT_EQ(getCodePageId("US-ASCII"), 20127u);
    EXPECT_EQ(getCodePageId("cp932"), 932u);
    for (const char* unknown : {"cp1252", "us-ascii", "CP932", "C"}) {
        try {
            getCodePageId(unknown);
            ADD_FAILURE() << unknown;
        } catch (const exception::InvalidLocale& error) {
            EXPECT_STREQ(error.what(), "Invalid locale");
            EXPECT_EQ(error.code(), 0x8ABC7024u);
            EXPECT_NE(std::string(error.file()).find("qb/vrl/codePages.cpp"), std::string::npos);
        }
    }
}

TEST(CodePages, ConvertsBothWays)
{
    EXPECT_EQ(toWide("PXI_Trig0", "US-ASCII"), u"PXI_Trig0");
    EXPECT_EQ(toNarrow(u"PXI_Trig0", "US-ASCII"), "PXI_Trig0");
    EXPECT_EQ(toWide("Dev1/ai0", ""), u"Dev1/ai0");
    EXPECT_EQ(toNarrow(u"Dev1/ai0", ""), "Dev1/ai0");
    EXPECT_EQ(toWide("\x93\xFA\x96\x7B"
                     "1",
                     "cp932"),
              u"\u65E5\u672C"
              "1");
    EXPECT_EQ(toNarrow(u"\u65E5\u672C"
                       "1",
                       "cp932"),
              "\x93\xFA\x96\x7B"
              "1");
}

TEST(CodePages, AnEmptyTextNeedsNoCodePage)
{
    char16_t wide[4];
    char16_t* wideEnd = wide + 4;
    EXPECT_EQ(AnsiToWide(nullptr, nullptr, "unknown", wide, wideEnd), 0);
    EXPECT_EQ(wideEnd, wide);
    char narrow[4];
    char* narrowEnd = narrow + 4;
    EXPECT_EQ(WideToAnsi(nullptr, nullptr, "unknown", narrow, narrowEnd), 0);
    EXPECT_EQ(narrowEnd, narrow);
    EXPECT_EQ(AnsiToWideLength(nullptr, nullptr, "unknown"), 0);
    EXPECT_EQ(WideToAnsiLength(nullptr, nullptr, "unknown"), 0);
}

TEST(CodePages, ASmallBufferIsASystemError)
{
    const std::string_view text = "too long";
    for (const size_t capacity : {3, 0}) {
        char16_t buffer[3];
        char16_t* end = buffer + capacity;
        try {
            AnsiToWide(text.data(), text.data() + text.size(), "", buffer, end);
            ADD_FAILURE() << capacity;
        } catch (const osdep::WinError& error) {
            EXPECT_EQ(error.osCode(), nQBOS::kErrorInsufficientBuffer);
            EXPECT_EQ(end, buffer + capacity);
        }
    }
    const std::u16string_view wide = u"too long";
    char narrow[3];
    char* end = narrow + 3;
    EXPECT_THROW(WideToAnsi(wide.data(), wide.data() + wide.size(), "", narrow, end), osdep::WinError);
}

TEST(CodePages, StringsConvertThroughTheAnsiCodePage)
{
    const WString wide("Dev1/port0");
    EXPECT_EQ(wide.view(), u"Dev1/port0");
    EXPECT_EQ(wide.capacity(), 10u);
    EXPECT_EQ(WString(static_cast<const char*>(nullptr)).length(), 0u);
    EXPECT_EQ(WString("").length(), 0u);

    const AString narrow(wide);
    EXPECT_EQ(narrow.view(), "Dev1/port0");
    EXPECT_EQ(AString(WString()).length(), 0u);
}

} // namespace
} // namespace qb::vrl
