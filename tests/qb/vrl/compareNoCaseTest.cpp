#include "qb/vrl/compareNoCase.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

namespace qb::vrl {
namespace {

int32_t compare(std::u16string_view a, std::u16string_view b)
{
    return compareNoCase(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}

int sign(int32_t value)
{
    return (value > 0) - (value < 0);
}

TEST(CompareNoCase, IgnoresCaseInTheUserLocale)
{
    const struct
    {
        std::u16string_view a;
        std::u16string_view b;
        int order;
    } cases[] = {
        {u"abc", u"ABC", 0},
        {u"a", u"B", -1},
        {u"Dev10", u"dev10", 0},
        {u"ab", u"abc", -1},
        {u"", u"", 0},
        {u"", u"a", -1},
        {u"\u00C4rger", u"\u00E4RGER", 0},
        {std::u16string_view(u"a\0b", 3), std::u16string_view(u"a\0c", 3), -1},
        {std::u16string_view(u"a\0b", 3), std::u16string_view(u"A\0B", 3), 0},
        {std::u16string_view(u"a\0b", 3), u"ax", -1}, // a NUL sorts first
        {std::u16string_view(u"a\0\0", 3), std::u16string_view(u"a\0", 2), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(compare(c.a, c.b)), c.order) << testing::PrintToString(std::u16string(c.a));
        EXPECT_EQ(sign(compare(c.b, c.a)), -c.order);
    }
}

TEST(CompareNoCase, TellsHowFarANulIsFromTheOtherUnit)
{
    EXPECT_EQ(compare(std::u16string_view(u"a\0b", 3), u"ax"), -u'x');
}

TEST(CompareNoCase, OrdersNameKeyedSets)
{
    const std::set<WString, decltype(&lessNoCase)> names(
        {WString(u"PXI_Trig1"), WString(u"dev2"), WString(u"Dev1"), WString(u"DEV2")}, &lessNoCase);
    std::vector<std::u16string> sorted;
    for (const WString& name : names)
        sorted.emplace_back(name.view());
    EXPECT_EQ(sorted, (std::vector<std::u16string>{u"Dev1", u"dev2", u"PXI_Trig1"}));
}

} // namespace
} // namespace qb::vrl
