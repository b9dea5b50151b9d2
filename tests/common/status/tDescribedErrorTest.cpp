#include "source/common/status/tDescribedError.h"

#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gtest/gtest.h>

namespace nQBSKW230 {
namespace {

using nTest::IsRaisedIn;
using nTest::reportItems;
using ::testing::ElementsAre;
using ::testing::Pair;

void describeAndSet(tStatus2& status)
{
    tDescribedError(status)
        .text(kUsageTypeSourceTerminal, std::string_view("/Dev1/PFI\xE9"))
        .text(kUsageTypeDestinationTerminal, std::u16string_view(u"/Dev2/PFI1"))
        .device(kUsageTypeSourceDevice, tGUID(tPlainGUID{1, 2, 3, {}}))
        .set(kStatusIdenticalTerminals);
}

TEST(DescribedError, SetsTheCodeWithItsItemsInOrder)
{
    tStatus2 status;
    describeAndSet(status);
    EXPECT_THAT(status, IsRaisedIn(kStatusIdenticalTerminals, "tDescribedErrorTest"));
    const auto items = reportItems(status);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_THAT(items[0], Pair(kUsageTypeSourceTerminal, "/Dev1/PFI\xC3\xA9")); // widened byte for byte
    EXPECT_THAT(items[1], Pair(kUsageTypeDestinationTerminal, "/Dev2/PFI1"));
    EXPECT_EQ(items[2].first, kUsageTypeSourceDevice);
}

TEST(DescribedError, KeepsAnEarlierError)
{
    tStatus2 status;
    setError(status, -1);
    describeAndSet(status);
    EXPECT_EQ(status.code(), -1);
    EXPECT_TRUE(reportItems(status).empty());
}

TEST(DescribedError, AFailureWhileDescribingStandsInPlaceOfTheCode)
{
    tStatus2 status;
    nTest::failEachAllocation(
        [&] {
            status.clear();
            describeAndSet(status);
            return status.code() == kStatusIdenticalTerminals ? 0 : status.code();
        },
        [&](int32_t code) {
            if (code != 0) {
                EXPECT_EQ(status.description(), nullptr);
            }
        });
}

} // namespace
} // namespace nQBSKW230
