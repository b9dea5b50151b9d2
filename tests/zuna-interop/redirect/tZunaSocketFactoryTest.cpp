// The coordinator sessions that the supervisors of one runtime share.

#include "source/zuna-interop/redirect/tZunaSocketFactory.h"

#include "tests/simulator/coordinator/sampleCoordinator.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <thread>

namespace nQBSKW230 {
namespace {

using nQBSIM::coordinatorCalls;
using nQBSIM::coordinatorSessions;
using nTest::HasCode;
using nTest::IsOk;
using qbzunaapi::dynlib::ZunaLibInterface;

// Installs the simulated coordinator for each test and checks at the end that the factory counts
// no session. A test must therefore release a key as often as it acquired it with success.
// Sessions are shared through static functions and a numeric key, so a release missed in one test
// would still be there in the next.
class SocketFactory : public testing::Test
{
protected:
    SocketFactory() { nTest::installSampleCoordinator(); }
    ~SocketFactory() override { EXPECT_EQ(tZunaSocketFactory::sessionCount(), 0u); }

    // The outputs of one acquire. The zero and null defaults let a test tell an output left alone
    // from one that was filled in.
    struct tTaken
    {
        uint64_t session = 0;
        const ZunaLibInterface* api = nullptr;
        tStatus2 status;
    };

    static tTaken acquire(uint64_t key)
    {
        tTaken taken;
        tZunaSocketFactory::acquire(key, taken.session, taken.api, taken.status);
        return taken;
    }
};

TEST_F(SocketFactory, sharesOneSessionPerRuntimeUntilTheLastReleases)
{
    const tTaken first = acquire(1);
    const tTaken second = acquire(1);
    const tTaken other = acquire(2);
    EXPECT_THAT(first.status, IsOk());
    EXPECT_NE(first.session, 0u);
    EXPECT_NE(first.api, nullptr);
    EXPECT_EQ(second.session, first.session);
    EXPECT_EQ(second.api, first.api);
    EXPECT_NE(other.session, first.session);
    // Three acquires over two keys make two sessions.
    EXPECT_EQ(coordinatorCalls().count("createSession"), 2u);

    // Key 1 was taken twice, so the first release only lowers its count and both sessions stay;
    // the second ends its session and leaves that of key 2.
    tZunaSocketFactory::release(1);
    EXPECT_EQ(coordinatorSessions().size(), 2u);
    tZunaSocketFactory::release(1);
    EXPECT_EQ(coordinatorSessions().size(), 1u);
    // One release too many, and one of a key never taken, change nothing.
    tZunaSocketFactory::release(1);
    tZunaSocketFactory::release(99);
    EXPECT_EQ(coordinatorSessions().size(), 1u);
    tZunaSocketFactory::release(2);
    EXPECT_THAT(coordinatorSessions(), testing::IsEmpty());
    // Equal to the number created: the surplus releases destroyed nothing.
    EXPECT_EQ(coordinatorCalls().count("destroySession"), 2u);
}

TEST_F(SocketFactory, keepsNothingWhenTheCoordinatorRefusesASessionAndTriesAgainNextTime)
{
    // Without a count of calls to let through, the very next call fails, and only that one: the
    // later acquire succeeds with no change to the plan.
    coordinatorCalls().fail("createSession", -77);
    const tTaken refused = acquire(5);
    EXPECT_THAT(refused.status, HasCode(-77));
    EXPECT_EQ(refused.session, 0u);
    EXPECT_EQ(refused.api, nullptr);
    EXPECT_EQ(tZunaSocketFactory::sessionCount(), 0u);

    const tTaken taken = acquire(5);
    EXPECT_THAT(taken.status, IsOk());
    // The refused attempt counts as one of the two.
    EXPECT_EQ(coordinatorCalls().count("createSession"), 2u);
    // One release is enough, because the refused acquire left no reference behind.
    tZunaSocketFactory::release(5);
}

TEST_F(SocketFactory, leavesItsOutputsUnderAnErrorStatus)
{
    tTaken taken;
    // A value no session was given, to show that acquire does not even reset its outputs when the
    // status already holds an error.
    taken.session = 17;
    taken.status = tStatus2(-3);
    tZunaSocketFactory::acquire(1, taken.session, taken.api, taken.status);
    EXPECT_EQ(taken.session, 17u);
    EXPECT_EQ(taken.api, nullptr);
    EXPECT_THAT(coordinatorCalls().calls(), testing::IsEmpty());
}

TEST_F(SocketFactory, endsWithOneSessionWhenFirstAcquiresRace)
{
    constexpr int kThreads = 8;
    // Sized before the threads start, so that each writes to its own element and the vector never
    // moves under them.
    std::vector<tTaken> taken(kThreads);
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop changes it while the threads run.
    for (int index = 0; index < kThreads; ++index)
        threads.emplace_back([&, index] { taken[index] = acquire(3); });
    for (std::thread& thread : threads)
        thread.join();
    for (const tTaken& one : taken) {
        EXPECT_THAT(one.status, IsOk());
        EXPECT_EQ(one.session, taken[0].session);
    }
    // Spare sessions made by the losing threads are gone again.
    EXPECT_EQ(coordinatorSessions().size(), 1u);
    // Each of the eight acquires holds a reference, whichever thread's session was kept, so it
    // takes eight releases to end it.
    for (int index = 0; index < kThreads; ++index)
        tZunaSocketFactory::release(3);
    EXPECT_THAT(coordinatorSessions(), testing::IsEmpty());
}

TEST_F(SocketFactory, reportsMemoryFullAndLeavesNoSession)
{
    nTest::failEachAllocation(
        [] {
            tTaken taken = acquire(4);
            // Dropping the result releases nothing: the reference belongs to the key, not to this
            // object.
            return taken.status.code();
        },
        [](int32_t code) {
            // A run that succeeded holds one reference, which must go before the checks. A failed
            // run must have left none, so releasing there would hide nothing and is skipped.
            if (code == 0)
                tZunaSocketFactory::release(4);
            EXPECT_EQ(tZunaSocketFactory::sessionCount(), 0u);
            EXPECT_THAT(coordinatorSessions(), testing::IsEmpty());
        });
}

} // namespace
} // namespace nQBSKW230
