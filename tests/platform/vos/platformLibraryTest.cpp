// The platform library: allocator, sync objects, text comparison and versions.

#include "platform/vos/memory.h"
#include "platform/vos/statusCodes.h"
#include "platform/vos/sync.h"
#include "platform/vos/tRZVersion.h"
#include "platform/vos/text.h"

#include <gmock/gmock.h>

#include <thread>

namespace nQBVOS {
namespace {

TEST(Allocator, takesANullStatusAndSizeZero)
{
    void* block = _memNewUsingCRT(0, 0, nullptr);
    EXPECT_NE(block, nullptr);
    _memDelete(block);
    int32_t status = -1;
    EXPECT_EQ(_memNewUsingCRT(8, 0, &status), nullptr);
    _memDelete(nullptr);
}

TEST(Sync, isRecursiveAndExcludesOtherThreads)
{
    int32_t status = 0;
    tOwnedSync sync = openMutex(status);
    ASSERT_EQ(status, 0);
    {
        const tSyncLock outer(sync.get(), status);
        const tSyncLock inner(sync.get(), status);
        ASSERT_EQ(status, 0);
        std::thread([&] {
            int32_t other = 0;
            sync->acquire(10, &other);
            EXPECT_EQ(other, kStatusTimeout);
        }).join();
    }
    std::thread([&] {
        int32_t other = 0;
        const tSyncLock lock(sync.get(), other);
        EXPECT_EQ(other, 0);
    }).join();
}

TEST(Sync, isNotAcquiredUnderAnError)
{
    int32_t status = 0;
    tOwnedSync sync = openMutex(status);
    status = -3;
    {
        const tSyncLock lock(sync.get(), status);
    }
    std::thread([&] {
        int32_t other = 0;
        sync->acquire(10000, &other);
        ASSERT_EQ(other, 0) << "was left held";
        sync->release();
    }).join();

    int32_t missing = 0;
    const tSyncLock none(nullptr, missing);
    EXPECT_EQ(missing, kStatusResourceNotInitialized);
}

TEST(Text, vosStriCmpFoldsAsciiOnly)
{
    EXPECT_EQ(vosStriCmp("PXI_Trig0", "pxi_trig0"), 0);
    EXPECT_LT(vosStriCmp("Line0", "line1"), 0);
    EXPECT_GT(vosStriCmp("Lines", "line"), 0);
    EXPECT_NE(vosStriCmp("\xC3\x89", "\xC3\xA9"), 0);
    // Compared as unsigned bytes.
    EXPECT_GT(vosStriCmp("\xE9", "z"), 0);
}

TEST(Version, packsAndPrints)
{
    constexpr tRZVersion current(26, 3, 0, tRZVersion::kFinal, 200, 0);
    static_assert(current.packed() == 0x1A30C0C8);
    char text[tRZVersion::kTextSize];
    EXPECT_STREQ(current.toString(text), "26.3.0f200");
    EXPECT_STREQ(tRZVersion(0x02304007).toString(text), "2.3.0a7");
}

TEST(Version, acceptsOverlappingRangesOnly)
{
    const tRZVersion oldest(0x02304007);
    const tRZVersion current(0x1A30C0C8);
    EXPECT_EQ(tRZVersion::check(current, oldest, current, oldest), 0);
    EXPECT_EQ(tRZVersion::check(tRZVersion(0x02304008), tRZVersion(0x02100000), current, oldest), 0);
    EXPECT_EQ(tRZVersion::check(tRZVersion(0x02204000), tRZVersion(0x02100000), current, oldest),
              kStatusVersionMismatch);
    EXPECT_EQ(tRZVersion::check(tRZVersion(0x30000000), tRZVersion(0x1B000000), current, oldest),
              kStatusVersionMismatch);
}

} // namespace
} // namespace nQBVOS
