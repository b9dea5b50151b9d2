#include "qb/vrl/stringBase.h"

#include "platform/vos/faults.h"
#include "qb/vrl/checkedIntegers.h"
#include "tests/support/allocation.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <string>

namespace qb::vrl {
namespace {

TEST(StringBase, StartsEmptyAndTerminated)
{
    const WString empty;
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.capacity(), 0u);
    EXPECT_EQ(empty.c_str()[0], u'\0');
    EXPECT_EQ(WString(static_cast<const char16_t*>(nullptr)).length(), 0u);
}

TEST(StringBase, CopiesIntoAnExactFit)
{
    const WString text(u"Dev1/PFI0");
    EXPECT_EQ(text.view(), u"Dev1/PFI0");
    EXPECT_EQ(text.capacity(), 9u);
    const WString copy(text);
    EXPECT_EQ(copy.view(), u"Dev1/PFI0");
    EXPECT_NE(copy.c_str(), text.c_str());
    EXPECT_EQ(copy.capacity(), 9u);

    const WString sum = text + WString(u"/x");
    EXPECT_EQ(sum.view(), u"Dev1/PFI0/x");
    EXPECT_EQ(sum.capacity(), 11u);
    EXPECT_EQ(sum.c_str()[11], u'\0');
}

TEST(StringBase, AssignmentShrinksOnlyBelowHalfTheCapacity)
{
    const std::u16string hundred(100, u'h');
    const struct
    {
        size_t length;
        uint32_t capacity;
    } cases[] = {{10, 10}, {49, 49}, {50, 100}, {60, 100}, {100, 100}, {101, 101}, {0, 0}};
    for (const auto& c : cases) {
        WString text(hundred.c_str());
        const std::u16string assigned(c.length, u'a');
        text = assigned.c_str();
        EXPECT_EQ(text.view(), assigned);
        EXPECT_EQ(text.capacity(), c.capacity) << c.length;
    }
}

TEST(StringBase, AssignsTextFromInsideItsOwnBuffer)
{
    // Shrinking moves the buffer: the text must have been read before.
    WString text(std::u16string(40, u'x').append(u"tail").c_str());
    text.assign(text.c_str() + 40, 4);
    EXPECT_EQ(text.view(), u"tail");
    EXPECT_EQ(text.capacity(), 4u);

    WString same(u"same");
    const char16_t* before = same.c_str();
    same = same.c_str();
    EXPECT_EQ(same.c_str(), before);
    EXPECT_EQ(same.view(), u"same");

    same.assign(same.c_str(), 2);
    EXPECT_EQ(same.view(), u"sa");
}

TEST(StringBase, AppendingGrowsToTwiceTheNewLength)
{
    WString text(u"abc");
    text.append(u"de");
    EXPECT_EQ(text.view(), u"abcde");
    EXPECT_EQ(text.capacity(), 10u);
    text.append(3, u'!');
    EXPECT_EQ(text.view(), u"abcde!!!");
    EXPECT_EQ(text.capacity(), 10u);
    text.append(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(text.view(), u"abcde!!!");
}

TEST(StringBase, AppendsItsOwnText)
{
    WString text(u"abc");
    text.append(text.c_str());
    EXPECT_EQ(text.view(), u"abcabc");
    text.append(text.c_str() + 4);
    EXPECT_EQ(text.view(), u"abcabcbc");
}

TEST(StringBase, GrowsExactlyWhenTwiceIsRefused)
{
    WString text(u"abc");
    {
        const nQBVOS::tAllocationWatch refuseFirst(0);
        text.append(u"de");
    }
    EXPECT_EQ(text.view(), u"abcde");
    EXPECT_EQ(text.capacity(), 5u);
}

TEST(StringBase, ThrowsWhenMemoryIsRefusedAndKeepsItsText)
{
    WString text(u"abc");
    const std::u16string longer(10, u'y');
    bool threw = false;
    {
        const nQBVOS::tAllocationWatch refuseFirst(0);
        try {
            text = longer.c_str();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(text.view(), u"abc");

    nTest::failEachAllocation([] {
        try {
            WString built(u"abc");
            built.append(built.c_str());
            built.append(2, u'!');
            const WString sum = built + WString(u"?");
            EXPECT_EQ(sum.view(), u"abcabc!!?");
            return 0;
        } catch (const std::bad_alloc&) {
            return -50352;
        }
    });
}

TEST(StringBase, NarrowTwinWorksAlike)
{
    AString text("message");
    text.append(" text");
    EXPECT_EQ(text.view(), "message text");
    text = "short";
    EXPECT_EQ(std::string(text.c_str()), "short");
}

TEST(CheckedIntegers, ThrowOutOfRangeBeyondThirtyTwoBits)
{
    EXPECT_EQ(checkedCastToUInt32(0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_THROW(checkedCastToUInt32(0x100000000), exception::OutOfRange);
    EXPECT_EQ(checkedCastToInt32(-0x80000000LL), std::numeric_limits<int32_t>::min());
    EXPECT_THROW(checkedCastToInt32(0x80000000LL), exception::OutOfRange);
    EXPECT_THROW(checkedCastToInt32(-0x80000001LL), exception::OutOfRange);
    EXPECT_EQ(checkedSum(0xFFFFFFFE, 1), 0xFFFFFFFFu);
    EXPECT_THROW(checkedSum(0xFFFFFFFF, 1), exception::OutOfRange);
    EXPECT_EQ(checkedByteSize<char16_t>(0x3FFFFFFF), 0x7FFFFFFE);
    EXPECT_THROW(checkedByteSize<char16_t>(0x40000000), exception::OutOfRange);
    try {
        checkedCastToUInt32(uint64_t{1} << 40);
        ADD_FAILURE();
    } catch (const exception::Exception& error) {
        EXPECT_STREQ(error.what(), "Out of range");
        EXPECT_EQ(error.code(), 0x8ABC7007u);
        EXPECT_NE(std::string(error.file()).find("qb/vrl/checkedIntegers.h"), std::string::npos);
    }
}

} // namespace
} // namespace qb::vrl
