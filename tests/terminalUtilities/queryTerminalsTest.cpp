// The exported terminal queries on the test boards: which terminals each selector lists, and the change test against
// the runtime's device changes and the kernel-side service's counter.

#include "qbskw/terminalQueries.h"
#include "simulator/kernel/kernelService.h"
#include "source/common/vocabulary.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"
#include "tests/terminalUtilities/testBoards.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace nQBSKW230 {
namespace {

using nQBSIM::kernelService;
using nTest::HasCode;
using nTest::IsOk;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

const tGUID kBoardA = nTest::kBoardA;
const tGUID kUnknown = tPlainGUID{0xDEAD0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 9}};
constexpr tPlainGUID kLateDevice = tPlainGUID{0x1A7E0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};

/// Every selector's "no test".
constexpr uint32_t kAnyVisibility = 3;
constexpr uint32_t kBothDirections = 2;
constexpr uint32_t kEitherProducerFlag = 2;

class QueryTerminalsTest : public testing::Test
{
protected:
    QueryTerminalsTest() { nTest::installTestBoards(); }

    static std::vector<std::u16string> listed(uint32_t visibility, uint32_t direction, uint32_t producerFlag)
    {
        std::vector<std::u16string> names;
        tStatus2 status;
        QueryTerminals(u"Dev1", kBoardA, visibility, direction, producerFlag, names, status);
        EXPECT_THAT(status, IsOk());
        return names;
    }

    /// Asks until the answer is 0, so that a test starts from a settled counter whatever ran before it.
    static uint32_t settledCounter()
    {
        uint32_t counter = 0;
        for (int round = 0; round < 3; ++round) {
            tStatus2 status;
            if (haveTerminalsChanged(counter, status) == 0)
                return counter;
            EXPECT_THAT(status, IsOk());
        }
        ADD_FAILURE() << "the terminals keep changing";
        return counter;
    }
};

TEST_F(QueryTerminalsTest, listsTheTerminalsThatEachSelectorLetsThrough)
{
    struct tCase
    {
        uint32_t visibility;
        uint32_t direction;
        uint32_t producerFlag;
        std::vector<std::u16string> names;
    };
    const tCase cases[] = {
        // The hidden terminal is not on the board's variant, and aliases are never listed.
        {kAnyVisibility,
         kBothDirections,
         kEitherProducerFlag,
         {u"/Dev1/PFI0", u"/Dev1/PFI1", u"/Dev1/Advanced0", u"/Dev1/Private0", u"/Dev1/Produced0", u"/Dev1/SinkOnly",
          u"/Dev1/Variant"}},
        {kQueryPublicTerminals,
         kQuerySourceTerminals,
         kQueryProducerFlagClear,
         {u"/Dev1/PFI0", u"/Dev1/PFI1", u"/Dev1/Variant"}},
        {kQueryPublicTerminals,
         kQueryDestinationTerminals,
         kEitherProducerFlag,
         {u"/Dev1/PFI0", u"/Dev1/PFI1", u"/Dev1/SinkOnly", u"/Dev1/Variant"}},
        {kQueryAdvancedTerminals, kBothDirections, kEitherProducerFlag, {u"/Dev1/Advanced0"}},
        {kQueryPrivateTerminals, kBothDirections, kEitherProducerFlag, {u"/Dev1/Private0"}},
        {kAnyVisibility, kBothDirections, kQueryProducerFlagSet, {u"/Dev1/Produced0"}},
        {kQueryAdvancedTerminals, kQuerySourceTerminals, kQueryProducerFlagSet, {}},
    };
    for (const tCase& selection : cases)
        EXPECT_THAT(listed(selection.visibility, selection.direction, selection.producerFlag),
                    ElementsAreArray(selection.names))
            << selection.visibility << " " << selection.direction << " " << selection.producerFlag;
}

TEST_F(QueryTerminalsTest, replacesWhatTheListHeldAndLeavesNoEarlierNameAfterAFailure)
{
    std::vector<std::u16string> names = {u"stale"};
    tStatus2 status;
    QueryTerminals(u"Empty", nTest::kEmptyBoard, kAnyVisibility, kBothDirections, kEitherProducerFlag, names, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(names, IsEmpty()) << "a board with vertex 0 only has no terminal";

    names = {u"stale"};
    QueryTerminals(u"Dev1", kUnknown, kAnyVisibility, kBothDirections, kEitherProducerFlag, names, status);
    EXPECT_TRUE(status.isError());
    EXPECT_THAT(names, IsEmpty());

    names = {u"kept"};
    tStatus2 failed(-1);
    QueryTerminals(u"Dev1", kBoardA, kAnyVisibility, kBothDirections, kEitherProducerFlag, names, failed);
    EXPECT_THAT(names, ElementsAre(u"kept"));
}

TEST_F(QueryTerminalsTest, anEmptyHostIsThisHostAndAnotherIsAskedOverTheNetwork)
{
    std::vector<std::u16string> names;
    tStatus2 status;
    QueryTerminals2("", u"Dev1", kBoardA, kQueryAdvancedTerminals, kBothDirections, kEitherProducerFlag, names, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(names, ElementsAre(u"/Dev1/Advanced0"));

    QueryTerminals2("127.0.0.1:1", u"Dev1", kBoardA, kAnyVisibility, kBothDirections, kEitherProducerFlag, names,
                    status);
    EXPECT_THAT(status, HasCode(kStatusRPCTransportFailure)) << "nothing answers at that host";
    EXPECT_THAT(names, IsEmpty());
}

TEST_F(QueryTerminalsTest, keepsTheNamesFoundBeforeAllocationFailed)
{
    const std::vector<std::u16string> all = listed(kAnyVisibility, kBothDirections, kEitherProducerFlag);
    std::vector<std::u16string> names;
    nTest::failEachAllocation(
        [&] {
            tStatus2 status;
            QueryTerminals(u"Dev1", kBoardA, kAnyVisibility, kBothDirections, kEitherProducerFlag, names, status);
            return status.code();
        },
        [&](int32_t code) {
            ASSERT_LE(names.size(), all.size());
            EXPECT_TRUE(std::equal(names.begin(), names.end(), all.begin()));
            if (code == 0) {
                EXPECT_EQ(names, all);
            }
        });
}

TEST_F(QueryTerminalsTest, reportsAChangeUntilTheCallerHasSeenIt)
{
    uint32_t counter = settledCounter();
    tStatus2 status;
    EXPECT_EQ(haveTerminalsChanged(counter, status), 0u);

    // A device that comes to the runtime changes the terminals; so does one that comes to the kernel-side service.
    nQBTEV120::registerSimulatedDevice("LateDevice", kLateDevice, status);
    EXPECT_EQ(haveTerminalsChanged(counter, status), 1u);
    EXPECT_EQ(haveTerminalsChanged(counter, status), 0u);
    nQBTEV120::unregisterSimulatedDevice(kLateDevice, status);
    EXPECT_EQ(haveTerminalsChanged(counter, status), 1u);

    const uint32_t before = counter;
    ASSERT_EQ(
        kernelService().addDevice(nTest::kernelBoard(nQBSIM::topographySourceOf<nTest::tTestBoard>(), kLateDevice)), 0);
    EXPECT_EQ(haveTerminalsChanged(counter, status), 1u);
    EXPECT_NE(counter, before);
    EXPECT_EQ(haveTerminalsChanged2("", counter, status), 0u) << "the empty host is this host";
    EXPECT_THAT(status, IsOk());
}

TEST_F(QueryTerminalsTest, aFailedChangeTestAnswersNoAndLeavesTheCounterAlone)
{
    const uint32_t settled = settledCounter();
    uint32_t counter = settled + 1;
    kernelService().calls().fail("getDeviceChangeCounter", -77);
    tStatus2 status;
    EXPECT_EQ(haveTerminalsChanged(counter, status), 0u);
    EXPECT_THAT(status, HasCode(-77));
    EXPECT_EQ(counter, settled + 1);

    tStatus2 failed(-1);
    EXPECT_EQ(haveTerminalsChanged(counter, failed), 0u);
    EXPECT_EQ(counter, settled + 1);

    tStatus2 remote;
    EXPECT_EQ(haveTerminalsChanged2("127.0.0.1:1", counter, remote), 0u);
    EXPECT_THAT(remote, HasCode(kStatusRPCTransportFailure));
    EXPECT_EQ(counter, settled + 1);
}

TEST_F(QueryTerminalsTest, callersOnManyThreadsShareTheDeviceCookie)
{
    settledCounter();
    std::atomic<bool> failed = false;
    std::vector<std::thread> pollers;
    for (int thread = 0; thread < 4; ++thread) {
        pollers.emplace_back([&] {
            uint32_t counter = 0;
            for (int round = 0; round < 50; ++round) {
                tStatus2 status;
                const uint32_t changed = haveTerminalsChanged(counter, status);
                if (status.isError() || changed > 1)
                    failed = true;
            }
        });
    }
    for (int round = 0; round < 20; ++round) {
        tStatus2 status;
        nQBTEV120::registerSimulatedDevice("LateDevice", kLateDevice, status);
        nQBTEV120::unregisterSimulatedDevice(kLateDevice, status);
    }
    for (std::thread& poller : pollers)
        poller.join();
    EXPECT_FALSE(failed);
    // Once the changes have stopped, everyone settles.
    settledCounter();
}

} // namespace
} // namespace nQBSKW230
