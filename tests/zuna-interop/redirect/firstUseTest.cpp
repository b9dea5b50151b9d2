// The process-wide objects of the coordinator code used first by many threads at once: each is made once, and every
// thread sees the same values. The threads preset runs this under the thread sanitizer.

#include "source/common/tProcessWide.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "source/zuna-interop/terminal-dictionary/binding/tZunaGuidMap.h"
#include "source/zuna-interop/terminal-dictionary/binding/tZunaTerminalMap.h"
#include "tests/simulator/coordinator/sampleCoordinator.h"
#include "tests/zuna-interop/redirect/registryKeys.h"

#include <gmock/gmock.h>

#include <latch>
#include <thread>

namespace nQBSKW230 {
namespace {

// Eight threads are held at a latch and released together, so that their first uses of the
// redirection levels, the routing session and the two terminal dictionary maps overlap. Each
// thread stores what it got in a slot of its own, and nothing is compared until all have been
// joined. Values that must be shared are then checked for equality across the slots, and the
// terminals that each thread asked for alone are checked to be distinct. The simulated
// coordinator's call record shows that the session was created once.
struct tSeen
{
    int32_t level = 0;
    int32_t simulatedLevel = 0;
    tImmediateRoutingSession* session = nullptr;
    int32_t sessionCode = 0;
    tUuidBytes guid{};
    uint64_t sharedTerminal = 0;
    uint64_t ownTerminal = 0;
    int32_t mapCode = 0;
};

TEST(FirstUse, manyThreadsAtOnceMakeEachObjectOnce)
{
    // The settings and the sample coordinator are in place before a thread exists, so the threads
    // race only on first use.
    nTest::installRedirection(3, 2);
    nTest::setDword(kSimulatedDeviceLevelKey, u"Simulated", 1);
    nTest::installSampleCoordinator();

    constexpr size_t kThreads = 8;
    // Sized up front, so no element moves and each thread can write its own without a lock.
    std::vector<tSeen> seen(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (size_t index = 0; index < kThreads; ++index) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the joins.
        threads.emplace_back([&, index] {
            tSeen& mine = seen[index];
            start.arrive_and_wait();
            mine.level = getZunaRedirectionLevel();
            mine.simulatedLevel = getSimulatedDAQRedirectionLevelSupported();
            tStatus2 status;
            mine.session = tImmediateRoutingSession::getInstance(status);
            mine.sessionCode = status.code();
            tCoordinatorStatus mapStatus;
            processWide<tZunaGuidMap>().getGuidForName("Shared", mine.guid, mapStatus);
            tZunaTerminalMap& terminals = processWide<tZunaTerminalMap>();
            mine.sharedTerminal = terminals.getTerminalID("Shared", "PFI0", mapStatus);
            // Indexes 0 to 7 ask for PFI1 to PFI8, which leaves PFI0 as the terminal all threads
            // share.
            mine.ownTerminal = terminals.getTerminalID("Shared", "PFI" + std::to_string(index + 1), mapStatus);
            mine.mapCode = mapStatus.code;
        });
    }
    // Joining orders each thread's writes before the reads below.
    for (std::thread& thread : threads)
        thread.join();

    std::set<uint64_t> ownTerminals;
    for (const tSeen& mine : seen) {
        EXPECT_EQ(mine.level, 2);
        EXPECT_EQ(mine.simulatedLevel, 1);
        EXPECT_EQ(mine.session, &processWide<tImmediateRoutingSession>());
        EXPECT_EQ(mine.sessionCode, 0);
        EXPECT_EQ(mine.guid, seen[0].guid);
        EXPECT_EQ(mine.sharedTerminal, seen[0].sharedTerminal);
        EXPECT_EQ(mine.mapCode, 0);
        ownTerminals.insert(mine.ownTerminal);
    }
    // A set drops duplicates, so a size of eight means that no two threads got the same
    // identifier.
    EXPECT_EQ(ownTerminals.size(), kThreads);
    EXPECT_FALSE(ownTerminals.contains(seen[0].sharedTerminal));
    EXPECT_EQ(nQBSIM::coordinatorCalls().count("createImmediateSession"), 1u);
    EXPECT_EQ(nQBSIM::coordinatorSessions().size(), 1u);
}

} // namespace
} // namespace nQBSKW230
