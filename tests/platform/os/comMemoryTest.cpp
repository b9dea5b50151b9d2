#include "platform/os/comMemory.h"

#include "platform/vos/faults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

namespace nQBOS {
namespace {

TEST(ComMemory, ReallocatesKeepingTheContent)
{
    auto* block = static_cast<char*>(taskMemRealloc(nullptr, 4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abc", 4);
    block = static_cast<char*>(taskMemRealloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    EXPECT_EQ(taskMemRealloc(block, 0), nullptr);

    void* empty = taskMemAlloc(0);
    EXPECT_NE(empty, nullptr);
    taskMemFree(empty);
    taskMemFree(nullptr);
}

TEST(ComMemory, ARefusedReallocationKeepsTheBlock)
{
    auto* block = static_cast<char*>(taskMemAlloc(4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abc", 4);
    {
        const nQBVOS::tAllocationWatch refuseFirst(0);
        EXPECT_EQ(taskMemRealloc(block, 1 << 20), nullptr);
    }
    EXPECT_STREQ(block, "abc");
    taskMemFree(block);
}

TEST(ComMemory, BStrsKnowTheirLengthAndEndInNul)
{
    const tBStr text = sysAllocString(u"Dev1");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(sysStringLen(text), 4u);
    EXPECT_EQ(text[4], u'\0');

    const tBStr withNul = sysAllocStringLen(u"a\0b", 3);
    ASSERT_NE(withNul, nullptr);
    EXPECT_EQ(sysStringLen(withNul), 3u);
    EXPECT_EQ(std::u16string_view(withNul, 3), std::u16string_view(u"a\0b", 3));

    EXPECT_EQ(sysAllocString(nullptr), nullptr);
    EXPECT_EQ(sysStringLen(nullptr), 0u);
    sysFreeString(nullptr);
    sysFreeString(text);
    sysFreeString(withNul);
}

TEST(ComMemory, RefusedAllocationsGiveNull)
{
    const nQBVOS::tAllocationWatch watch(0);
    EXPECT_EQ(sysAllocString(u"x"), nullptr);
    const nQBVOS::tAllocationWatch again(0);
    EXPECT_EQ(taskMemAlloc(8), nullptr);
}

} // namespace
} // namespace nQBOS
