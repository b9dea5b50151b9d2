// The one "%d"-like reader of decimal integers, in each of its range rules and character widths.

#include "source/common/text/decimalScan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace nQBSKW230 {
namespace {

struct tScanCase
{
    const char* text;
    tDecimalRange range;
    /// Nothing when the text is refused.
    std::optional<int64_t> value;
    /// What is left of the text after a number was taken.
    const char* rest = "";
};

constexpr auto kClamp = tDecimalRange::kClamp;
constexpr auto kRefuse = tDecimalRange::kRefuse;
constexpr auto kWrap = tDecimalRange::kWrap;

TEST(DecimalScan, ReadsAsTheCLibraryDoesWithinTheChosenRange)
{
    const tScanCase cases[] = {
        {" \t\n\v\f\r-12x", kClamp, -12, "x"},
        {"+7 8", kRefuse, 7, " 8"},
        {"0042", kClamp, 42},
        {"", kClamp, std::nullopt},
        {"-", kClamp, std::nullopt},
        {"- 1", kClamp, std::nullopt},
        {"x1", kClamp, std::nullopt},
        {"2147483647", kRefuse, 2147483647},
        {"-2147483648", kRefuse, -2147483648LL},
        {"2147483648", kRefuse, std::nullopt},
        {"-2147483649", kRefuse, std::nullopt},
        {"99999999999999999999999", kRefuse, std::nullopt},
        {"2147483648", kClamp, 2147483647},
        {"-99999999999999999999999", kClamp, -2147483648LL},
    };
    for (const tScanCase& c : cases) {
        for (int width : {8, 16}) {
            int32_t value = 5;
            bool taken = false;
            std::string rest;
            if (width == 8) {
                std::string_view text(c.text);
                taken = takeDecimal(text, value, c.range);
                rest = text;
            } else {
                const std::u16string wide(c.text, c.text + std::char_traits<char>::length(c.text));
                std::u16string_view text(wide);
                taken = takeDecimal(text, value, c.range);
                rest.assign(text.begin(), text.end());
            }
            EXPECT_EQ(taken, c.value.has_value()) << c.text << " in " << width << " bits";
            EXPECT_EQ(value, c.value.value_or(5)) << c.text << " in " << width << " bits";
            EXPECT_EQ(rest, c.value ? c.rest : c.text) << c.text << " in " << width << " bits";
        }
    }
}

TEST(DecimalScan, WrapsAsUnsignedReadingDoes)
{
    const tScanCase cases[] = {
        {"-1", kWrap, 0xFFFFFFFF},
        {"4294967296", kWrap, 0}, // beyond 32 bits the low bits stay,
        {"8589934597", kWrap, 5},
        {"99999999999999999999", kWrap, 0xFFFFFFFF}, // and beyond 64 bits the magnitude stands at its largest
        {"-99999999999999999999", kWrap, 1},
        {"-5", kClamp, 0}, // a type without a sign has no room below zero
        {"-5", kRefuse, std::nullopt},
    };
    for (const tScanCase& c : cases) {
        uint32_t value = 5;
        EXPECT_EQ(scanDecimal(std::string_view(c.text), value, c.range), c.value.has_value()) << c.text;
        EXPECT_EQ(value, c.value.value_or(5)) << c.text;
    }
}

} // namespace
} // namespace nQBSKW230
