/*
 * Tests a vector that reports failure through a status argument and leaves its contents alone when
 * an operation fails. Most tests use tRouteSeed, whose text has a buffer of its own, so an
 * insertion can fail in the vector's storage or in an element's text. A successful insert returns
 * the new element, which may lie in new storage, so pointers taken before it must not be relied
 * on.
 */
#include "source/common/containers/noThrowVector.h"

#include "source/common/containers/noThrowRecords.h"
#include "tests/support/allocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nQBSKW230 {
namespace {

constexpr int32_t kMemoryFull = -50352;

/// Inserts a seed of that index and text before `position`, the end by default.
tRouteSeed* insertSeed(tNoThrowVector<tRouteSeed>& seeds, uint32_t index, const std::string& text, int32_t& status,
                       tRouteSeed* position = nullptr)
{
    // `made` ends with this function, so the vector has to hold its own copy of the text. Both
    // steps share `status`: if the text cannot be assigned, insert sees the error and adds
    // nothing.
    tRouteSeed made;
    made.terminal = index;
    made.passthroughGroup.assign(text.data(), text.size(), status);
    return seeds.insert(position ? position : seeds.end(), made, status);
}

std::vector<uint32_t> indexesOf(const tNoThrowVector<tRouteSeed>& seeds)
{
    std::vector<uint32_t> indexes;
    for (const tRouteSeed& each : seeds)
        indexes.push_back(each.terminal);
    return indexes;
}

TEST(NoThrowVector, GrowsToEightThenByHalf)
{
    int32_t status = 0;
    tNoThrowVector<tRouteSeed> seeds;
    std::vector<uint64_t> capacities;
    for (uint32_t i = 0; i < 13; ++i) {
        insertSeed(seeds, i, "t" + std::to_string(i), status);
        capacities.push_back(seeds.capacity());
    }
    // Index n holds the capacity after n + 1 insertions: 8 serves the first eight, the ninth gives
    // 8 + 4 = 12, and the thirteenth 12 + 6 = 18.
    EXPECT_EQ(capacities.front(), 8u);
    EXPECT_EQ(capacities[8], 12u);
    EXPECT_EQ(capacities[12], 18u);
    ASSERT_EQ(seeds.size(), 13u);
    EXPECT_EQ(seeds[12].passthroughGroup.view(), "t12");
    EXPECT_EQ(status, 0);

    // Half again would only make 27 of the 18, so the larger request is met exactly. The elements
    // move along with their texts.
    seeds.reserve(100, status);
    EXPECT_EQ(seeds.capacity(), 100u);
    EXPECT_EQ(seeds[0].passthroughGroup.view(), "t0");
}

TEST(NoThrowVector, InsertsBeforeThePosition)
{
    int32_t status = 0;
    tNoThrowVector<tRouteSeed> seeds;
    for (uint32_t i = 1; i <= 3; ++i)
        insertSeed(seeds, i, "s", status);

    tRouteSeed* inserted = insertSeed(seeds, 0, "first", status, seeds.begin());
    EXPECT_EQ(inserted, seeds.data());
    EXPECT_EQ(inserted->passthroughGroup.view(), "first");
    EXPECT_EQ(indexesOf(seeds), (std::vector<uint32_t>{0, 1, 2, 3}));

    // A value from the vector itself stays valid while the vector moves to new storage.
    for (uint32_t i = 4; i < 8; ++i)
        insertSeed(seeds, i, "s", status);
    // One, two and three, the zero put before them and these four make eight. In a vector with
    // room left, the next insertion would not need new storage, and the case meant here would go
    // untested.
    ASSERT_EQ(seeds.size(), seeds.capacity());
    inserted = seeds.insert(seeds.begin() + 2, seeds[0], status);
    EXPECT_EQ(inserted->passthroughGroup.view(), "first");
    EXPECT_EQ(indexesOf(seeds), (std::vector<uint32_t>{0, 1, 0, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(status, 0);
}

TEST(NoThrowVector, AnErrorBeforeTheCallChangesNothing)
{
    int32_t status = 0;
    tNoThrowVector<tRoutePossibility> possibilities;
    possibilities.insert(possibilities.end(), tRoutePossibility(), status);
    status = -3;
    // With an error pending, insert returns end() and not the position it was given. The one
    // element already present keeps the two apart.
    tRoutePossibility* result = possibilities.insert(possibilities.begin(), tRoutePossibility(), status);
    EXPECT_EQ(result, possibilities.end());
    possibilities.reserve(50, status);
    EXPECT_EQ(possibilities.size(), 1u);
    EXPECT_EQ(possibilities.capacity(), 8u);
    EXPECT_EQ(status, -3);
}

TEST(NoThrowVector, AFailedMoveKeepsTheOldStorage)
{
    nTest::failEachAllocation([] {
        int32_t status = 0;
        tNoThrowVector<tRouteSeed> seeds;
        uint32_t added = 0;
        // Nine insertions take in the first storage, a text for each seed and the move to larger
        // storage, so each of these gets its turn to fail.
        for (; added < 9 && status == 0; ++added)
            insertSeed(seeds, added, "text " + std::to_string(added), status);
        // `added` also counts the insertion that failed, so the check below goes by size().
        if (status != 0) {
            // Whatever got in before the failure is intact.
            for (uint64_t i = 0; i < seeds.size(); ++i)
                EXPECT_EQ(seeds[i].passthroughGroup.view(), "text " + std::to_string(i));
            // Only the ninth insertion outgrows eight places, so after a failure the larger
            // storage must not have been adopted.
            EXPECT_LE(seeds.capacity(), 8u);
        }
        return status;
    });

    int32_t status = 0;
    tNoThrowVector<uint32_t> values;
    // At four bytes each, this many values exceed what 64 bits can count in bytes. The overflow
    // must give memory full and leave the vector without storage.
    values.reserve(UINT64_MAX / 2, status);
    EXPECT_EQ(status, kMemoryFull);
    EXPECT_EQ(values.capacity(), 0u);
}

TEST(NoThrowVector, InsertsRangesOfPlainRecords)
{
    int32_t status = 0;
    tNoThrowVector<tSessionTicket> tickets;
    const tSessionTicket outer[] = {{1, 10}, {4, 40}};
    const tSessionTicket inner[] = {{2, 20}, {3, 30}};
    // insertRange takes an index where insert takes a pointer. Putting the inner pair at index 1
    // parts the outer one, giving sessions 1, 2, 3, 4 with tickets 10, 20, 30, 40.
    tickets.insertRange(0, std::begin(outer), std::end(outer), status);
    tickets.insertRange(1, std::begin(inner), std::end(inner), status);
    ASSERT_EQ(tickets.size(), 4u);
    EXPECT_EQ(tickets.capacity(), 8u);
    for (uint64_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tickets[i].sessionId, i + 1);
        EXPECT_EQ(tickets[i].ticket, (i + 1) * 10);
    }
    EXPECT_EQ(status, 0);

    // A pending error stops insertRange just as it stops insert.
    status = -1;
    tickets.insertRange(0, std::begin(inner), std::end(inner), status);
    EXPECT_EQ(tickets.size(), 4u);
}

} // namespace
} // namespace nQBSKW230
