#include "qb/vrl/integerText.h"

#include "qb/vrl/exceptions.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace qb::vrl {
namespace {

TEST(IntegerText, WritesUpperCaseDigitsInAnyRadix)
{
    const struct
    {
        uint32_t value;
        uint32_t radix;
        std::u16string_view text;
    } cases[] = {
        {255, 16, u"FF"},
        {0, 2, u"0"},
        {0xFFFFFFFF, 2, u"11111111111111111111111111111111"},
        {0xFFFFFFFF, 36, u"1Z141Z3"},
        {35, 36, u"Z"},
        {8, 8, u"10"},
        {1234567890, 10, u"1234567890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntegerToString(c.value, c.radix).view(), c.text) << c.value << " in radix " << c.radix;
}

TEST(IntegerText, SignsOnlyDecimalText)
{
    EXPECT_EQ(IntegerToString(-42, 10).view(), u"-42");
    EXPECT_EQ(IntegerToString(std::numeric_limits<int32_t>::min(), 10).view(), u"-2147483648");
    EXPECT_EQ(IntegerToString(int32_t{7}, 10).view(), u"7");
    EXPECT_EQ(IntegerToString(-1, 16).view(), u"FFFFFFFF");
    EXPECT_EQ(IntegerToString(-2, 2).view(), u"11111111111111111111111111111110");
}

TEST(IntegerText, RefusesARadixOutsideTwoToThirtySix)
{
    for (const uint32_t radix : {0u, 1u, 37u, 1000u}) {
        try {
            IntegerToString(10u, radix);
            ADD_FAILURE() << radix;
        } catch (const exception::UnableToConvert& error) {
            EXPECT_STREQ(error.what(), "Unable to convert.");
            EXPECT_EQ(error.code(), 0x8ABC7034u);
            EXPECT_NE(std::string(error.file()).find("qb/vrl/integerText.cpp"), std::string::npos);
        }
        EXPECT_THROW(IntegerToString(-10, radix), exception::UnableToConvert);
    }
}

} // namespace
} // namespace qb::vrl
