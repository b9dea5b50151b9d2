/*
 * A lock is taken again by the thread that holds it, handed to another thread and fought over by
 * four, and the pair's delete call is made before it is initialised, after, and once more when
 * already deleted.
 */
#include "source/common/threads/CqbSyncObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace Tessel {
namespace {

TEST(CqbCS, MayBeLockedAgainByItsHolder)
{
    std::unique_ptr<CqbSyncObject> lock = std::make_unique<CqbCS>();
    EXPECT_TRUE(lock->lock(0));
    EXPECT_TRUE(lock->lock(0));
    lock->unlock();
    lock->unlock();

    // Once released, another thread gets it.
    bool gotIt = false;
    // A second thread is needed because the holder itself could lock again even if a release were
    // missing.
    std::thread([&] {
        gotIt = lock->lock(0);
        lock->unlock();
    }).join();
    EXPECT_TRUE(gotIt);
}

TEST(CqbCS, KeepsOtherThreadsOut)
{
    CqbCS lock;
    // A plain int, so the total of 4 times 10000 depends on the lock alone; overlapping increments
    // could lose some.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                lock.lock(1);
                ++counter;
                lock.unlock();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 40000);
}

TEST(CriticalSectionPair, IsDeletedOnlyWhenInitialised)
{
    nQBSKW230::tCriticalSectionPair pair;
    nQBSKW230::deleteCriticalSectionIfInitialised(&pair);
    nQBSKW230::deleteCriticalSectionIfInitialised(nullptr);
    pair.initialise();
    {
        const nQBSKW230::tCriticalSectionLock held(pair);
        const nQBSKW230::tCriticalSectionLock again(pair);
    }
    nQBSKW230::deleteCriticalSectionIfInitialised(&pair);
    EXPECT_FALSE(pair.initialised);
    // With the flag cleared this call has nothing left to delete.
    nQBSKW230::deleteCriticalSectionIfInitialised(&pair);
}

} // namespace
} // namespace Tessel
