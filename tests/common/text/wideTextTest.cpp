/*
 * Widening and narrowing map text unit by unit by value, replacing the target, and do nothing when
 * the status already holds an error.
 */
#include "source/common/text/wideText.h"

#include "tests/support/allocation.h"

#include <gtest/gtest.h>

namespace nQBSKW230 {
namespace {

constexpr int32_t kMemoryFull = -50352;

TEST(WideText, WidensEachByteToTheUnitOfItsValue)
{
    int32_t status = 0;
    std::u16string wide = u"a longer text than the new one";
    // Bytes from 0x80 up must be widened as unsigned: sign extension would turn E9 into FFE9.
    widenString("Dev1/\xE9\xFF", wide, status);
    EXPECT_EQ(wide, u"Dev1/\u00E9\u00FF");
    EXPECT_EQ(status, 0);
}

TEST(WideText, NarrowsEachUnitToItsLowByte)
{
    int32_t status = 0;
    std::string narrow = "old";
    narrowString(u"\u0141x\u00E9", narrow, status);
    // 0x0141 loses its high byte and becomes 0x41, the letter A.
    EXPECT_EQ(narrow, "\x41x\xE9");
    EXPECT_EQ(status, 0);
}

TEST(WideText, DoesNothingOnAnError)
{
    int32_t status = -1;
    std::u16string wide = u"kept";
    std::string narrow = "kept";
    widenString("new", wide, status);
    narrowString(u"new", narrow, status);
    EXPECT_EQ(wide, u"kept");
    EXPECT_EQ(narrow, "kept");
    EXPECT_EQ(status, -1);
}

TEST(WideText, ReportsMemoryFullWhenTheTargetCannotGrow)
{
    // A hundred characters are too many for a string's inner buffer, so the target has to
    // allocate.
    const std::string narrow(100, 'x');
    const std::u16string expected(100, u'x');
    nTest::failEachAllocation([&] {
        int32_t status = 0;
        std::u16string wide;
        widenString(narrow, wide, status);
        EXPECT_TRUE(status == kMemoryFull || wide == expected);
        return status;
    });
}

} // namespace
} // namespace nQBSKW230
