// The stand-in device interconnect manager and its observers.

#include "platform/interconnect/interconnectTesting.h"
#include "platform/vos/status.h"

#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <thread>

namespace nQBFEN {
namespace {

using nQBFEN_1_4::iDeviceInterconnectManager;
using nQBFEN_1_4::iInterconnect;
using nQBFEN_1_4::iInterconnectMember;
using nQBFEN_1_4::tLinePair;
using nQBFEN_1_8::iFENObserver;
using testing::ElementsAre;

constexpr nQBLYX100::tPlainGUID kChassis{0xC4A55150, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
constexpr nQBLYX100::tPlainGUID kModule{0xC4A55150, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};

class Interconnect : public testing::Test
{
protected:
    Interconnect()
    {
        // Owners and events are process-wide, so what an earlier test left is cleared first. The
        // recorded calls start afresh too, which makes getInstance the first entry that a test
        // sees.
        resetInterconnects();
        resetInterconnectEvents();
        manager = iDeviceInterconnectManager::getInstance(status);
    }
    ~Interconnect() override { resetInterconnects(); }

    int32_t status = 0;
    iDeviceInterconnectManager* manager = nullptr;
};

/// Waits, a little at a time, until `condition` holds; false when it never did.
bool eventually(const std::function<bool()>& condition)
{
    // Up to 2000 sleeps of at least a millisecond, so about two seconds or more before giving up.
    // The condition is read before each sleep, and one that already holds costs no wait.
    for (int attempt = 0; attempt < 2000 && !condition(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asked once more, so that a change during the last sleep still counts.
    return condition();
}

TEST_F(Interconnect, listsTheOwnersOfABusInTheOrderTheyCame)
{
    // Two owners match both codes. Of the others, one shares only the kind and the other only the
    // second code, so a filter on either code alone would let one of them through.
    addBusOwner({kTriggerBusKind, kVsynBus, "first"});
    addBusOwner({kTriggerBusKind, kChassisTriggerBus, "chassis"});
    addBusOwner({busCode("othr"), kVsynBus, "another kind"});
    addBusOwner({kTriggerBusKind, kVsynBus, "second"});
    // The stale entry shows that the list is replaced and not added to. A query without a match
    // likewise empties it, and is no error.
    std::vector<std::string> owners{"stale"};
    manager->getBusOwners(kTriggerBusKind, owners, status, kVsynBus);
    EXPECT_THAT(owners, ElementsAre("first", "second"));
    manager->getBusOwners(kTriggerBusKind, owners, status, busCode("none"));
    EXPECT_TRUE(owners.empty());
    EXPECT_EQ(status, 0);
    EXPECT_THAT(interconnectCalls().calls(),
                ElementsAre("getInstance", "getBusOwners trig/tvsy", "getBusOwners trig/none"));
}

TEST_F(Interconnect, opensAnOwnersInterconnectWithItsMembersAndLinePairs)
{
    addBusOwner(
        {kTriggerBusKind, kChassisTriggerBus, "cVEL chassis=X", {{kChassis, {}}, {kModule, {{1, 21}, {2, 22}}}}});
    iInterconnect* interconnect = manager->openInterconnect("cVEL chassis=X", status);
    ASSERT_NE(interconnect, nullptr);
    std::vector<const iInterconnectMember*> members;
    interconnect->getMembers(members, status);
    // An ASSERT, because members[1] is read next. Members and pairs come back in the order in
    // which the owner was added.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1]->getDeviceGUID(status), nQBLYX100::tGUID(kModule));
    std::vector<tLinePair> pairs;
    interconnect->getLinePairs(*members[1], pairs, status);
    EXPECT_THAT(pairs, ElementsAre(tLinePair{1, 21}, tLinePair{2, 22}));
    EXPECT_EQ(status, 0);

    // A member of another interconnect is refused.
    iInterconnect* second = manager->openInterconnect("cVEL chassis=X", status);
    std::vector<const iInterconnectMember*> others;
    second->getMembers(others, status);
    interconnect->getLinePairs(*others[0], pairs, status);
    EXPECT_EQ(status, nQBVOS::kStatusInvalidArgument);

    // The status still holds the refusal from above, yet the release is carried out and sets the
    // caller's pointer to null.
    manager->releaseInterconnect(interconnect, status);
    manager->releaseInterconnect(second, status);
    EXPECT_EQ(interconnect, nullptr);
    EXPECT_EQ(second, nullptr);
}

TEST_F(Interconnect, refusesAnOwnerItDoesNotKnowAndPlannedFailures)
{
    EXPECT_EQ(manager->openInterconnect("nobody", status), nullptr);
    EXPECT_EQ(status, nQBVOS::kStatusInvalidArgument);

    // A status of its own, since the fixture's already holds an error that would hide whether the
    // planned failure came through.
    int32_t planned = 0;
    interconnectCalls().fail("getBusOwners", nQBVOS::kStatusMemoryFull);
    std::vector<std::string> owners;
    manager->getBusOwners(kTriggerBusKind, owners, planned, kVsynBus);
    EXPECT_EQ(planned, nQBVOS::kStatusMemoryFull);

    int32_t refused = 0;
    interconnectCalls().fail("getInstance", nQBVOS::kStatusNotSupported);
    EXPECT_EQ(iDeviceInterconnectManager::getInstance(refused), nullptr);
    EXPECT_EQ(refused, nQBVOS::kStatusNotSupported);
}

TEST_F(Interconnect, anObserverBlocksUntilAnEventAndSeesEachOnceInOrder)
{
    // An observer sees only what is posted after it was made, so this event must be missing from
    // the list below.
    postInterconnectEvent(kDeviceJoinedEvent, "before the observer");
    std::unique_ptr<iFENObserver> observer(iFENObserver::create(status));
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(interconnectObservers(), 1u);

    // The wait blocks, so it runs on a thread of its own with its own status. The loop ends after
    // two events, or earlier if a wait answers false.
    auto waited = std::async(std::launch::async, [&] {
        std::vector<std::pair<uint32_t, std::string>> seen;
        uint32_t type = 0;
        std::string device;
        int32_t own = 0;
        while (seen.size() < 2 && observer->waitForEvent(type, device, own))
            seen.emplace_back(type, device);
        return seen;
    });
    // Posting starts only once the observer is known to be waiting, so the events have to wake it
    // and are not simply found there.
    ASSERT_TRUE(eventually([] { return waitingInterconnectObservers() == 1; }));
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout) << "it blocks";
    postInterconnectEvent(kDeviceJoinedEvent, "A");
    postInterconnectEvent(kDeviceLeftEvent, "B");
    EXPECT_THAT(waited.get(), ElementsAre(std::pair{kDeviceJoinedEvent, std::string("A")},
                                          std::pair{kDeviceLeftEvent, std::string("B")}));
}

TEST_F(Interconnect, closingOrEndingReleasesAWaitWithFalse)
{
    std::unique_ptr<iFENObserver> closed(iFENObserver::create(status));
    std::unique_ptr<iFENObserver> ended(iFENObserver::create(status));
    // The thread holds only a reference, so the observer must outlive the wait. The futures are
    // declared after the observers and go first, and the future of an async call waits for its
    // thread when it is destroyed.
    const auto waitIn = [](iFENObserver& observer) {
        return std::async(std::launch::async, [&observer] {
            uint32_t type = 0;
            std::string device;
            int32_t own = 0;
            return observer.waitForEvent(type, device, own);
        });
    };
    auto first = waitIn(*closed);
    auto second = waitIn(*ended);
    ASSERT_TRUE(eventually([] { return waitingInterconnectObservers() == 2; }));
    closed->close();
    EXPECT_FALSE(first.get());
    // Closing one observer leaves the other blocked; ending the events then releases that one as
    // well.
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    endInterconnectEvents();
    EXPECT_FALSE(second.get());

    // An observer made after the end answers false at once, as does one entered with an error.
    std::unique_ptr<iFENObserver> late(iFENObserver::create(status));
    uint32_t type = 0;
    std::string device;
    EXPECT_FALSE(late->waitForEvent(type, device, status));
    // Takes back the end, and an observer made before the reset can receive events again.
    resetInterconnectEvents();
    postInterconnectEvent(kDeviceJoinedEvent, "A");
    int32_t failed = nQBVOS::kStatusInvalidArgument;
    // Answers false because of the error it was given, and without taking the event. The next
    // call, with a good status, still finds it.
    EXPECT_FALSE(late->waitForEvent(type, device, failed));
    EXPECT_TRUE(late->waitForEvent(type, device, status)) << "the event waited";
}

} // namespace
} // namespace nQBFEN
