// The process's immediate routing session against the simulated coordinator.

#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"

#include "platform/status/descriptions.h"
#include "source/common/tProcessWide.h"
#include "tests/simulator/coordinator/sampleCoordinator.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace nQBSKW230 {
namespace {

using nQBSIM::connectedRoutes;
using nQBSIM::coordinatorCalls;
using nQBSIM::coordinatorSessions;
using nQBSIM::tConnectedRoute;
using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

class ImmediateRoutingSession : public testing::Test
{
protected:
    ImmediateRoutingSession()
    {
        session().end();
        nTest::installSampleCoordinator();
    }

    static tImmediateRoutingSession& session() { return processWide<tImmediateRoutingSession>(); }

    static tImmediateRoutingSession& created()
    {
        tStatus2 status;
        tImmediateRoutingSession* instance = tImmediateRoutingSession::getInstance(status);
        EXPECT_THAT(status, IsOk());
        EXPECT_TRUE(instance->isCreated());
        return *instance;
    }

    static tStatus2 connect(const std::string& source, const std::string& destination, uint32_t flags = 0)
    {
        tStatus2 status;
        created().connect("", source, destination, flags, status);
        return status;
    }
};

TEST_F(ImmediateRoutingSession, makesOneCoordinatorSessionOnFirstUse)
{
    EXPECT_EQ(&created(), &session());
    created();
    ASSERT_EQ(coordinatorSessions().size(), 1u);
    EXPECT_TRUE(coordinatorSessions()[0].immediate);
    EXPECT_EQ(coordinatorCalls().count("createImmediateSession"), 1u);
}

TEST_F(ImmediateRoutingSession, answersMinusOneUntilTheSessionIsMadeAndTriesAgain)
{
    coordinatorCalls().fail("createImmediateSession", -321);
    tStatus2 failed;
    tImmediateRoutingSession* instance = tImmediateRoutingSession::getInstance(failed);
    EXPECT_EQ(instance, &session());
    EXPECT_THAT(failed, HasCode(-321));
    EXPECT_FALSE(instance->isCreated());

    coordinatorCalls().start();
    for (const auto& call : std::vector<std::function<void(tStatus2&)>>{
             [&](tStatus2& status) { instance->connect("", "/CoDev1/PFI0", "/CoDev2/PFI0", 0, status); },
             [&](tStatus2& status) { instance->disconnect("", "/CoDev1/PFI0", "/CoDev2/PFI0", status); },
             [&](tStatus2& status) { EXPECT_FALSE(instance->validateTerminalURI("/CoDev1/PFI0", status)); },
             [&](tStatus2& status) {
                 EXPECT_FALSE(instance->areTerminalURIsEqual("/CoDev1/PFI0", "/CoDev1/PFI0", status));
             }}) {
        tStatus2 status;
        call(status);
        EXPECT_THAT(status, IsRaisedIn(kStatusGenericFailure, "tImmediateRoutingSession"));
    }
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
    created();
}

TEST_F(ImmediateRoutingSession, refusesAnotherHostWithoutAskingTheCoordinator)
{
    tImmediateRoutingSession& immediate = created();
    coordinatorCalls().start();
    tStatus2 connecting;
    immediate.connect("far", "/CoDev1/PFI0", "/CoDev2/PFI0", 0, connecting);
    tStatus2 disconnecting;
    immediate.disconnect("far", "/CoDev1/PFI0", "/CoDev2/PFI0", disconnecting);
    EXPECT_THAT(connecting, IsRaisedIn(kStatusGenericFailure, "tImmediateRoutingSession"));
    EXPECT_THAT(disconnecting, IsRaisedIn(kStatusGenericFailure, "tImmediateRoutingSession"));
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
}

TEST_F(ImmediateRoutingSession, connectsThroughAPxiTriggerLineFirst)
{
    created();
    coordinatorCalls().start();
    EXPECT_THAT(connect("/CoDev1/PFI0", "/CoDev2/PFI0"), IsOk());
    EXPECT_THAT(connectedRoutes(),
                ElementsAre(tConnectedRoute{"/CoDev1/PFI0", "/CoDev2/PFI0", "PXI_Trig", false, true}));
    EXPECT_THAT(coordinatorCalls().calls(), ElementsAre("RouteAttributes_new", "RouteAttributes_setLifetime 1",
                                                        "RouteAttributes_getOptionalModifiers",
                                                        "RouteModifiers_setBoolModifier forceUnprogramAtCleanup true",
                                                        "RouteModifiers_setStringModifier useTriggerBusType PXI_Trig",
                                                        "calculateRoute /CoDev1/PFI0 /CoDev2/PFI0",
                                                        testing::StartsWith("RouteAttributes_destroy")));
}

TEST_F(ImmediateRoutingSession, fallsBackToTheInterBoardBusAndThenToNoPreference)
{
    created();
    struct tCase
    {
        const char* terminal;
        size_t attempts;
        const char* bus;
    };
    for (const tCase& route : {tCase{"PFI1", 2, "VSYN"}, tCase{"PFI2", 3, ""}}) {
        coordinatorCalls().start();
        const std::string source = std::string("/CoDev1/") + route.terminal;
        const std::string destination = std::string("/CoDev2/") + route.terminal;
        EXPECT_THAT(connect(source, destination), IsOk());
        EXPECT_EQ(coordinatorCalls().count("calculateRoute"), route.attempts) << route.terminal;
        EXPECT_EQ(connectedRoutes().back(), (tConnectedRoute{source, destination, route.bus, false, true}));
        EXPECT_EQ(coordinatorCalls().count("RouteAttributes_new"), coordinatorCalls().count("RouteAttributes_destroy"));
    }
}

TEST_F(ImmediateRoutingSession, reportsOnlyWhatTheLastAttemptMet)
{
    created();
    // Failures of the trigger-bus attempts do not count once the last attempt succeeds.
    coordinatorCalls().fail("calculateRoute", -111);
    EXPECT_THAT(connect("/CoDev1/PFI2", "/CoDev2/PFI2"), IsOk());

    coordinatorCalls().start();
    coordinatorCalls().fail("calculateRoute", -222, 2);
    EXPECT_THAT(connect("/CoDev2/PFI0", "/CoDev1/PFI0"), HasCode(-222));
    EXPECT_THAT(connect("/CoDev2/PFI0", "/CoDev1/PFI0"), HasCode(nQBSIM::kCoordinatorNoRoute));
    EXPECT_EQ(coordinatorCalls().count("calculateRoute"), 6u);
}

TEST_F(ImmediateRoutingSession, passesOnTheWarningsOfTheAttemptThatCounts)
{
    created();
    // PFI2 has no trigger-bus link, so the third attempt is the one that counts; it succeeds with a warning.
    coordinatorCalls().fail("calculateRoute", 77, 2);
    EXPECT_THAT(connect("/CoDev1/PFI2", "/CoDev2/PFI2"), HasCode(77));
    EXPECT_EQ(coordinatorCalls().count("calculateRoute"), 3u);
}

TEST_F(ImmediateRoutingSession, asksForAnInvertedRouteWithFlagTwoAndRefusesOtherFlags)
{
    created();
    coordinatorCalls().start();
    EXPECT_THAT(connect("/CoDev1/PFI2", "/CoDev2/PFI2", kImmediateInverted), IsOk());
    EXPECT_THAT(coordinatorCalls().calls(), Contains("RouteConstraints_setBoolConstraint inversionNeeded true"));
    EXPECT_THAT(connectedRoutes(), ElementsAre(tConnectedRoute{"/CoDev1/PFI2", "/CoDev2/PFI2", "", true, true}));

    for (const uint32_t flags : {1u, 3u, 4u}) {
        const tStatus2 status = connect("/CoDev1/PFI0", "/CoDev2/PFI0", flags);
        EXPECT_THAT(status, IsRaisedIn(kStatusInvalidSignalModifiers, "tImmediateRoutingSession")) << flags;
        const auto* json = classCast<tJSONStatusDescription>(status.description());
        ASSERT_NE(json, nullptr);
        EXPECT_THAT(json->getJSON(), testing::HasSubstr("\"error_constant\":\"kErrorInvalidSignalModifier\""));
    }
    EXPECT_EQ(connectedRoutes().size(), 1u);
}

TEST_F(ImmediateRoutingSession, replacesASessionThatTheCoordinatorDroppedOnce)
{
    created();
    nQBSIM::dropCoordinatorSessions();
    coordinatorCalls().start();
    EXPECT_THAT(connect("/CoDev1/PFI0", "/CoDev2/PFI0"), IsOk());
    EXPECT_EQ(coordinatorCalls().count("destroySession"), 1u);
    EXPECT_EQ(coordinatorCalls().count("createImmediateSession"), 1u);
    ASSERT_EQ(coordinatorSessions().size(), 1u);
    EXPECT_EQ(coordinatorSessions()[0].handle, session().handle());
    EXPECT_EQ(coordinatorSessions()[0].immediateRoutes, 1u);

    // A second refusal on the fresh session reaches the caller.
    nQBSIM::dropCoordinatorSessions();
    coordinatorCalls().fail("validateTerminalURI", QBZUNAAPI_STATUS_SESSION_NOT_VALID, 1);
    tStatus2 status;
    EXPECT_FALSE(created().validateTerminalURI("/CoDev1/PFI0", status));
    EXPECT_THAT(status, HasCode(QBZUNAAPI_STATUS_SESSION_NOT_VALID));
    EXPECT_EQ(coordinatorCalls().count("validateTerminalURI"), 2u);
}

TEST_F(ImmediateRoutingSession, replacesASessionWhoseReplacementFailedBeforeTheNextCall)
{
    created();
    nQBSIM::dropCoordinatorSessions();
    coordinatorCalls().fail("createImmediateSession", -9);
    EXPECT_THAT(connect("/CoDev1/PFI0", "/CoDev2/PFI0"), HasCode(-9));
    EXPECT_EQ(session().handle(), 0u);
    EXPECT_TRUE(session().isCreated());

    // The replacement made before the call is the only one, even when the call finds it gone.
    coordinatorCalls().start();
    coordinatorCalls().fail("validateTerminalURI", QBZUNAAPI_STATUS_SESSION_NOT_VALID);
    tStatus2 status;
    EXPECT_FALSE(session().validateTerminalURI("/CoDev1/PFI0", status));
    EXPECT_THAT(status, HasCode(QBZUNAAPI_STATUS_SESSION_NOT_VALID));
    EXPECT_EQ(coordinatorCalls().count("createImmediateSession"), 1u);

    EXPECT_THAT(connect("/CoDev1/PFI0", "/CoDev2/PFI0"), IsOk());
    EXPECT_NE(session().handle(), 0u);
}

TEST_F(ImmediateRoutingSession, disconnectsAndDropsWhatIsNoFailureOfItsOwn)
{
    ASSERT_THAT(connect("/CoDev1/PFI0", "/CoDev2/PFI0"), IsOk());
    const auto disconnect = [](const std::string& source, const std::string& destination) {
        tStatus2 status;
        created().disconnect("", source, destination, status);
        return status;
    };
    EXPECT_THAT(disconnect("/CoDev1/PFI0", "/CoDev2/PFI0"), IsOk());
    EXPECT_THAT(connectedRoutes(), IsEmpty());
    EXPECT_THAT(disconnect("/CoDev1/PFI0", "/CoDev2/PFI0"), IsOk()) << "no such route";
    coordinatorCalls().fail("destroyImmediateRoute", 77);
    EXPECT_THAT(disconnect("/CoDev1/PFI0", "/CoDev2/PFI0"), IsOk()) << "a warning";
    EXPECT_THAT(disconnect("/CoDev1/PFI9", "/CoDev2/PFI0"), HasCode(kStatusTerminalNotFound));
}

TEST_F(ImmediateRoutingSession, asksTheCoordinatorAboutTerminalURIs)
{
    tImmediateRoutingSession& immediate = created();
    tStatus2 status;
    EXPECT_TRUE(immediate.validateTerminalURI("/CoDev1/Alias0", status));
    EXPECT_TRUE(immediate.areTerminalURIsEqual("/CoDev1/Alias0", "/codev1/pfi1", status));
    EXPECT_FALSE(immediate.areTerminalURIsEqual("/CoDev1/PFI0", "/CoDev1/PFI1", status));
    EXPECT_THAT(status, IsOk());
    EXPECT_FALSE(immediate.validateTerminalURI("/CoDev1/Nothing", status));
    EXPECT_THAT(status, HasCode(kStatusTerminalNotFound));

    tStatus2 failed(-5);
    EXPECT_FALSE(immediate.validateTerminalURI("/CoDev1/PFI0", failed));
    EXPECT_THAT(failed, HasCode(-5));
}

/// Several threads at once on the one session, while the coordinator drops its sessions and the session is ended: a
/// replacement made by one thread is never lost to another, so the coordinator holds one session at most, and none once
/// the session has been ended.
TEST_F(ImmediateRoutingSession, keepsOneCoordinatorSessionWhileThreadsCallItAtOnce)
{
    created();
    constexpr int kThreads = 4;
    constexpr int kRounds = 60;
    std::atomic<int> unexpected{0};
    std::atomic<int> running{kThreads};
    std::vector<std::thread> callers;
    for (int thread = 0; thread < kThreads; ++thread) {
        callers.emplace_back([&, thread] {
            // A drop between a replacement and its retry, or an end before the call, may reach the caller.
            const auto note = [&](const tStatus2& status) {
                if (status.code() != 0 && status.code() != QBZUNAAPI_STATUS_SESSION_NOT_VALID &&
                    status.code() != kStatusGenericFailure)
                    ++unexpected;
            };
            const std::string terminal = "/CoDev1/PFI" + std::to_string(thread);
            for (int round = 0; round < kRounds; ++round) {
                tStatus2 status;
                tImmediateRoutingSession* immediate = tImmediateRoutingSession::getInstance(status);
                if (round % 2 == 0)
                    immediate->validateTerminalURI(terminal, status);
                else
                    immediate->areTerminalURIsEqual(terminal, terminal, status);
                note(status);
                if (thread == 0) {
                    // The one route without a trigger bus, so that no other route competes for it.
                    tStatus2 connecting;
                    immediate->connect("", "/CoDev1/PFI2", "/CoDev2/PFI2", 0, connecting);
                    note(connecting);
                    tStatus2 disconnecting;
                    immediate->disconnect("", "/CoDev1/PFI2", "/CoDev2/PFI2", disconnecting);
                    note(disconnecting);
                }
            }
            --running;
        });
    }
    for (int round = 1; running.load() > 0; ++round) {
        nQBSIM::dropCoordinatorSessions();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (round % 5 == 0)
            session().end();
    }
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_LE(coordinatorSessions().size(), 1u);
    session().end();
    EXPECT_THAT(coordinatorSessions(), IsEmpty()) << "a replaced session was lost";
}

TEST_F(ImmediateRoutingSession, endsItsCoordinatorSessionOnceAtUnload)
{
    const uint64_t handle = created().handle();
    coordinatorCalls().start();
    session().end();
    session().end();
    EXPECT_FALSE(session().isCreated());
    EXPECT_THAT(coordinatorCalls().calls(), ElementsAre("destroySession " + std::to_string(handle)));
    EXPECT_THAT(coordinatorSessions(), IsEmpty());
}

} // namespace
} // namespace nQBSKW230
