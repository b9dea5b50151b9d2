// The route redirect supervisor against the simulated coordinator: trigger-bus attempts, route attributes, kept
// tickets and the two toggles, the three target states, the terminal resetter and every rollback.

#include "source/zuna-interop/redirect/tZunaRedirectPrimitiveSupervisor.h"

#include "platform/runtime/controlParameterBlocks.h"
#include "platform/runtime/tDeviceIdentifierManager.h"
#include "platform/status/descriptions.h"
#include "simulator/machine/simulatedTopography.h"
#include "source/common/toggles/runtimeToggles.h"
#include "source/zuna-interop/redirect/featureToggles.h"
#include "tests/support/allocation.h"
#include "tests/zuna-interop/redirect/redirectSupervisors.h"

#include <gmock/gmock.h>

#include <cstring>

namespace nQBSKW230 {
namespace {

using nQBSIM::coordinatorCalls;
using nQBSIM::heldRoutes;
using nQBSIM::tHeldRoute;
using nQBSKW220::tRoutePrimitiveSettings;
using nTest::boardTerminal;
using nTest::coordinatorCallsNamed;
using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;

/// Sets a toggle for this process; `std::nullopt` forgets every value set, so that the defaults hold again.
template <class T>
void setToggle(const char* name, T value)
{
    auto& library = runtime_toggles::togglesLibrary();
    tAvosStatus status;
    // The exact type of the value picks the library: a bool goes to the booleans, and everything
    // else, such as the int32_t target states, to the integers.
    if constexpr (std::is_same_v<T, bool>)
        library.booleans.setValue({name, name + std::strlen(name)}, &value, status);
    else
        library.integers.setValue({name, name + std::strlen(name)}, &value, status);
    ASSERT_FALSE(status.isError());
}

// Toggle values belong to the process and not to a fixture. RouteRedirect therefore clears both
// kinds before and after each test, so that no test inherits the choice of another.
void forgetToggles()
{
    runtime_toggles::togglesLibrary().booleans.clearCache();
    runtime_toggles::togglesLibrary().integers.clearCache();
}

size_t callCount(std::string_view name)
{
    return coordinatorCalls().count(name);
}

// Holds the settings of one route, a fake runtime and one supervisor. The default route leads from
// the digitizer's StartTrigger to the generator's Line0 with all toggles at their defaults. Tests
// that need other toggles or settings in a loop make fresh supervisors of their own, and the
// destructor checks that none of them left anything in the coordinator.
class RouteRedirect : public testing::Test
{
protected:
    RouteRedirect()
    {
        nTest::installRedirectMachine();
        forgetToggles();
        setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line0")});
    }

    ~RouteRedirect() override
    {
        // Ended by hand, because a member would outlive this body and still hold its kept tickets
        // and session when the coordinator is checked.
        supervisor.destroy();
        forgetToggles();
        nTest::expectCoordinatorHoldsNothing("at the end");
    }

    /// The digitizer's terminal to each of the generator's terminals.
    void setRoute(const tTerminalIdentifier& source, const std::vector<tTerminalIdentifier>& destinations)
    {
        tStatus2 status;
        settings.setSource(kDigitizer, source, "", 0, status, 0);
        // The destination lists are parallel and must have equal lengths. Empty URIs with zero
        // flags mean that each end is found by device id and terminal identifier.
        settings.setDestinations(std::vector<tGUID>(destinations.size(), kGenerator), destinations,
                                 std::vector<std::string>(destinations.size()),
                                 std::vector<uint32_t>(destinations.size()), status, 0);
        ASSERT_THAT(status, IsOk());
    }

    tStatus2 initialize() { return supervisor.initialize(&settings, &runtime); }
    tStatus2 reserve() { return supervisor.reserve(); }
    tStatus2 release() { return supervisor.release(); }
    tStatus2 commit() { return supervisor.control(nQBTEV100::kControlCommit); }
    // Hands changed settings to a supervisor that is already initialized. Here it decides whether
    // the kept tickets still fit, and destroys them if they do not.
    tStatus2 newSettings()
    {
        tStatus2 status;
        supervisor->setSettings(&settings, status);
        return status;
    }

    tRoutePrimitiveSettings settings;
    nTest::tFakeRuntime runtime;
    nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> supervisor;
};

TEST_F(RouteRedirect, reservesProgramsAndKeepsTheTicketOfARouteForTheNextReserve)
{
    ASSERT_THAT(initialize(), IsOk());
    EXPECT_TRUE(supervisor->cachesRouteTickets());
    // The defaults without any toggle set: tickets are kept, and target state 1 asks the
    // coordinator to reserve a route as part of calculating it.
    EXPECT_EQ(supervisor->calculationTargetState(), 1u);
    EXPECT_THAT(reserve(), IsOk());
    EXPECT_EQ(supervisor->state(), kRedirectReserved);
    const std::string group = "qbskw_" + tGUID(nTest::tFakeRuntime::kGUID).toString();
    EXPECT_THAT(coordinatorCalls().calls(),
                testing::IsSupersetOf({"RouteModifiers_setStringModifier qbzuna_routeGroupID " + group,
                                       "RouteModifiers_setStringModifier qbskw_runtime_guid " +
                                           tGUID(nTest::tFakeRuntime::kGUID).toString(),
                                       std::string("RouteModifiers_setStringModifier useTriggerBusType PXI_Trig"),
                                       std::string("RouteAttributes_setCalculationTargetState 1")}));
    ASSERT_EQ(heldRoutes().size(), 1u);
    EXPECT_EQ(heldRoutes()[0].state, "reserved");
    EXPECT_EQ(heldRoutes()[0].triggerBus, "PXI_Trig");
    // The calculation reserved the route: the supervisor does not.
    EXPECT_EQ(callCount("reserveRoute"), 0u);

    EXPECT_THAT(commit(), IsOk());
    EXPECT_EQ(supervisor->state(), kRedirectProgrammed);
    EXPECT_THAT(nQBSIM::connectedRoutes(),
                ElementsAre(nQBSIM::tConnectedRoute{"/Digitizer/StartTrigger", "/Generator/Line0", "PXI_Trig"}));

    coordinatorCalls().start();
    EXPECT_THAT(release(), IsOk());
    EXPECT_EQ(supervisor->state(), kRedirectIdle);
    // With kept tickets a release unprograms and unreserves but does not destroy. The route falls
    // back to calculated and its ticket waits for the next reserve.
    EXPECT_THAT(coordinatorCalls().calls(),
                ElementsAre(testing::StartsWith("unprogramRoute"), testing::StartsWith("unreserveRoute")));
    EXPECT_EQ(heldRoutes()[0].state, "calculated");
    EXPECT_EQ(supervisor->keptTicketCount(), 1u);

    coordinatorCalls().start();
    EXPECT_THAT(reserve(), IsOk());
    // The kept ticket spares the calculation. Since no calculation takes place, the supervisor has
    // to send the reserve call itself this time.
    EXPECT_EQ(callCount("calculateRoute"), 0u);
    EXPECT_EQ(callCount("reserveRoute"), 1u);
    EXPECT_EQ(heldRoutes()[0].state, "reserved");
    EXPECT_THAT(release(), IsOk());
}

TEST_F(RouteRedirect, triesTheTriggerBusesThatThePreferredGroupAllows)
{
    struct tCase
    {
        const char* group;
        const char* destination;
        // The bus asked for in each expected calculation, in order. An empty string is an attempt
        // that names no bus.
        std::vector<std::string> buses;
    };
    // Triggerx asks for PXI_Trig first and then for no bus. Line3 needs both attempts, while Line0
    // succeeds at the first and so has one entry. The STAR group does the same with PXI_Star, and
    // its lower-case letters show that case does not matter. The other three groups lead to a
    // single attempt without a bus.
    for (const tCase& route : {tCase{"Triggerx", "Line3", {"PXI_Trig", ""}}, tCase{"Triggerx", "Line0", {"PXI_Trig"}},
                               tCase{"skwSTARx", "Line3", {"PXI_Star", ""}}, tCase{"SKWDSTARBx", "Line3", {""}},
                               tCase{"", "Line3", {""}}, tCase{"MyGroup", "Line3", {""}}}) {
        tStatus2 status;
        settings.setPreferredTriggerGroupName(route.group, status);
        setRoute(boardTerminal("StartTrigger"), {boardTerminal(route.destination)});
        nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> fresh;
        fresh->initialize(&settings, &runtime, status);
        coordinatorCalls().start();
        fresh->reserve(status);
        EXPECT_THAT(status, IsOk()) << route.group;
        std::vector<std::string> tried;
        std::string bus;
        for (const std::string& call : coordinatorCalls().calls()) {
            if (call.starts_with("RouteModifiers_setStringModifier useTriggerBusType "))
                bus = call.substr(std::strlen("RouteModifiers_setStringModifier useTriggerBusType "));
            // The bus modifier is set before the calculation that uses it. Taking the value and
            // clearing it at each calculation makes an attempt without a modifier show up as an
            // empty string and not as the bus of the attempt before.
            if (call.starts_with("calculateRoute"))
                tried.push_back(std::exchange(bus, ""));
        }
        EXPECT_EQ(tried, route.buses) << route.group << " " << route.destination;
        fresh->release(status);
    }
}

TEST_F(RouteRedirect, reportsTheFirstAttemptsErrorWhenNoAttemptSucceeds)
{
    setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line1")});
    ASSERT_THAT(initialize(), IsOk());
    // The first attempt fails with the injected -111. The second fails by itself, because Line1
    // cannot be reached from this source, and its error must not displace the first.
    coordinatorCalls().fail("calculateRoute", -111);
    EXPECT_THAT(reserve(), HasCode(-111));
    EXPECT_EQ(callCount("calculateRoute"), 2u);
    EXPECT_EQ(supervisor->state(), kRedirectIdle);
}

TEST_F(RouteRedirect, triesBothBusesForACoordinatorOnlySourceWithACoordinatorOnlyDestination)
{
    tStatus2 status;
    // Neither end has a device id or a terminal identifier: the URI with flag 1 is all that names
    // them. The first of the two attempts finds no route, and the second gives the one on VSYN.
    settings.setSource(tGUID(), {0, 0}, "/CoDev1/PFI1", 1, status, 0);
    settings.setDestinations({tGUID()}, {{0, 0}}, {"/CoDev2/PFI1"}, {1}, status, 0);
    ASSERT_THAT(initialize(), IsOk());
    EXPECT_THAT(reserve(), IsOk());
    EXPECT_EQ(callCount("calculateRoute"), 2u);
    ASSERT_EQ(heldRoutes().size(), 1u);
    EXPECT_EQ(heldRoutes()[0].triggerBus, "VSYN");
    EXPECT_THAT(release(), IsOk());
}

TEST_F(RouteRedirect, doesNothingWithoutAResolvedSourceAndSkipsUnresolvedDestinations)
{
    // Three ways for a source to be unresolved: no device, vertex 0, and kNoTerminal. In each case
    // reserve and commit succeed without a coordinator call and the state stays idle, unlike the
    // terminal-operation supervisor, which moves through its states even with no entries.
    for (const auto& [device, terminal] : std::vector<std::pair<tGUID, tTerminalIdentifier>>{
             {tGUID(), boardTerminal("StartTrigger")}, {kDigitizer, {0, 0}}, {kDigitizer, kNoTerminal}}) {
        tStatus2 status;
        settings.setSource(device, terminal, "", 0, status, 0);
        nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> fresh;
        fresh->initialize(&settings, &runtime, status);
        coordinatorCalls().start();
        fresh->reserve(status);
        fresh->control(nQBTEV100::kControlCommit, nullptr, nullptr, status);
        EXPECT_THAT(status, IsOk());
        EXPECT_EQ(fresh->state(), kRedirectIdle);
        EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
    }

    // The resolved destination stands between two unresolved ones, so the test would also notice a
    // loop that stopped at the first unresolved end.
    setRoute(boardTerminal("StartTrigger"), {kNoTerminal, boardTerminal("Line0"), {0, 0}});
    ASSERT_THAT(initialize(), IsOk());
    EXPECT_THAT(reserve(), IsOk());
    EXPECT_EQ(supervisor->state(), kRedirectReserved);
    EXPECT_EQ(supervisor->tickets().size(), 1u);
    EXPECT_EQ(callCount("calculateRoute"), 1u);
    EXPECT_THAT(release(), IsOk());
}

TEST_F(RouteRedirect, sendsTheRoutesAttributes)
{
    tStatus2 status;
    settings.setPreferredTriggerGroupName("", status);
    // Signal modifier 2 is the inverted signal and reaches the coordinator as the inversionNeeded
    // constraint. Value 1 is refused, as the next test shows.
    settings.setSignalModifiers(2, status);
    settings.setPassthroughTerminalGroupName("Pass", status);
    settings.setBounceOffPreferredTriggerGroup(1, status);
    // The description is UTF-16 and the owner name is UTF-8: the single unit 00F6 has to arrive as
    // the two bytes C3 B6.
    settings.setDescriptive(3, u"Trigger r\u00f6ute", status);
    // Both ends are called Line2 but lie on different devices, because setRoute takes the source
    // from the digitizer and the destination from the generator.
    setRoute(boardTerminal("Line2"), {boardTerminal("Line2")});
    ASSERT_THAT(initialize(), IsOk());
    EXPECT_THAT(reserve(), IsOk());
    EXPECT_THAT(coordinatorCalls().calls(),
                testing::IsSupersetOf({"RouteAttributes_setOwnerName Trigger r\xc3\xb6ute",
                                       "RouteConstraints_setBoolConstraint inversionNeeded true",
                                       "RouteConstraints_setStringConstraint passthroughGroup Pass",
                                       "RouteAttributes_setForceMultiDeviceRoute true"}));
    ASSERT_EQ(heldRoutes().size(), 1u);
    EXPECT_TRUE(heldRoutes()[0].inverted);
    EXPECT_EQ(heldRoutes()[0].owner, "Trigger r\xc3\xb6ute");
    EXPECT_THAT(release(), IsOk());
}

TEST_F(RouteRedirect, refusesSignalModifiersOtherThanPlainAndInvertedAndLeavesNoRoute)
{
    tStatus2 status;
    settings.setSignalModifiers(1, status);
    setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line0"), boardTerminal("Line3")});
    ASSERT_THAT(initialize(), IsOk());
    // The modifier is checked before anything is calculated, so the refusal costs no route to
    // clean up, whatever the number of destinations.
    EXPECT_THAT(reserve(), IsRaisedIn(kStatusInvalidArgument, "tZunaRedirectPrimitiveSupervisor"));
    EXPECT_THAT(heldRoutes(), IsEmpty());
    EXPECT_EQ(callCount("calculateRoute"), 0u);
}

TEST_F(RouteRedirect, destroysEveryRouteOfAFailedReserveWithAndWithoutKeptTickets)
{
    for (const bool caching : {true, false}) {
        // The toggle has to be set before initialize, which settles for this supervisor whether
        // tickets are kept.
        setToggle(kCacheRouteTicketsToggle, caching);
        tStatus2 status;
        // With an empty group each destination gets a single attempt. The failure after one
        // successful calculation then falls on Line3. Under the default group a second attempt
        // without a bus would follow and could hide it.
        settings.setPreferredTriggerGroupName("", status);
        setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line0"), boardTerminal("Line3")});
        nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> fresh;
        fresh->initialize(&settings, &runtime, status);
        ASSERT_THAT(status, IsOk());
        coordinatorCalls().fail("calculateRoute", -5, 1);
        fresh->reserve(status);
        EXPECT_THAT(status, HasCode(-5));
        EXPECT_THAT(heldRoutes(), IsEmpty()) << caching;
        EXPECT_THAT(fresh->tickets(), IsEmpty());
        // The route to Line0 was already calculated when Line3 failed. It is destroyed even when
        // tickets are kept, so a failed reserve leaves nothing for a later one to reuse.
        EXPECT_EQ(fresh->keptTicketCount(), 0u);
        EXPECT_EQ(fresh->state(), kRedirectIdle);
    }
}

TEST_F(RouteRedirect, calculatesAgainWhenWhatTheTicketsDoNotRecordChanges)
{
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    ASSERT_THAT(release(), IsOk());

    // Letter case of a group is no change; the passthrough group is.
    tStatus2 status;
    // No group was set before, and the kept ticket survives this call: the name matches the
    // default group in everything but letter case.
    settings.setPreferredTriggerGroupName("TRIGGERX", status);
    EXPECT_THAT(newSettings(), IsOk());
    EXPECT_EQ(supervisor->keptTicketCount(), 1u);
    settings.setPassthroughTerminalGroupName("Pass", status);
    coordinatorCalls().start();
    EXPECT_THAT(newSettings(), IsOk());
    // The settings change destroys the ticket at once and does not wait for the next reserve,
    // which then has to calculate anew.
    EXPECT_EQ(callCount("destroyRoute"), 1u);
    EXPECT_EQ(supervisor->keptTicketCount(), 0u);
    EXPECT_THAT(reserve(), IsOk());
    EXPECT_EQ(callCount("calculateRoute"), 1u);
    EXPECT_THAT(release(), IsOk());
}

TEST_F(RouteRedirect, forgetsItsKeptTicketsWhenAnySettingThatTheyDoNotRecordChanges)
{
    using tChange = std::function<void(tRoutePrimitiveSettings&, tStatus2&)>;
    // Each entry changes a single setting that a kept ticket does not record. A setting left out
    // of the supervisor's comparison would show up here as a ticket that survives its change.
    const std::vector<std::pair<const char*, tChange>> changes = {
        {"signal modifiers", [](auto& route, auto& status) { route.setSignalModifiers(2, status); }},
        {"preferred trigger group",
         [](auto& route, auto& status) { route.setPreferredTriggerGroupName("SKWSTARx", status); }},
        {"passthrough group", [](auto& route, auto& status) { route.setPassthroughTerminalGroupName("P", status); }},
        {"bounce off", [](auto& route, auto& status) { route.setBounceOffPreferredTriggerGroup(1, status); }},
        {"owner", [](auto& route, auto& status) { route.setDescriptive(0, u"Owner", status); }},
    };
    tStatus2 baseline;
    settings.setPreferredTriggerGroupName("", baseline);
    // This route can also be reserved inverted, with a passthrough group and with the bounce
    // forced, so that the reserve after each change succeeds.
    setRoute(boardTerminal("Line2"), {boardTerminal("Line2")});
    for (const auto& [what, change] : changes) {
        tRoutePrimitiveSettings before;
        tStatus2 status;
        // A copy of the baseline, assigned back at the end of the round. Without it the changes
        // would pile up, and a later round would no longer test its one setting.
        before.assign(settings, status);
        nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> route;
        ASSERT_THAT(route.initialize(&settings, &runtime), IsOk());
        ASSERT_THAT(route.reserve(), IsOk());
        ASSERT_THAT(route.release(), IsOk());
        ASSERT_EQ(route->keptTicketCount(), 1u) << what;

        change(settings, status);
        coordinatorCalls().start();
        route->setSettings(&settings, status);
        EXPECT_THAT(status, IsOk()) << what;
        EXPECT_EQ(callCount("destroyRoute"), 1u) << what;
        EXPECT_EQ(route->keptTicketCount(), 0u) << what;
        EXPECT_THAT(route.reserve(), IsOk()) << what;
        // At least one and not exactly one: a change to the STAR group may need a second attempt.
        EXPECT_GE(callCount("calculateRoute"), 1u) << what;
        EXPECT_THAT(route.release(), IsOk()) << what;
        settings.assign(before, status);
    }
}

TEST_F(RouteRedirect, handsItsRoutesBackLastFirst)
{
    tStatus2 status;
    settings.setPreferredTriggerGroupName("", status);
    for (const bool caching : {false, true}) {
        setToggle(kCacheRouteTicketsToggle, caching);
        setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line0"), boardTerminal("Line3")});
        nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> route;
        ASSERT_THAT(route.initialize(&settings, &runtime), IsOk());
        ASSERT_THAT(route.reserve(), IsOk());
        ASSERT_THAT(route.control(nQBTEV100::kControlCommit), IsOk());
        const std::vector<uint32_t> tickets = route->tickets();
        ASSERT_EQ(tickets.size(), 2u);
        // Builds the expected calls for the two tickets with the later ticket first, as the
        // coordinator's recorder spells them.
        const auto each = [&](const char* call) {
            return std::vector<std::string>{call + (" " + std::to_string(tickets[1])),
                                            call + (" " + std::to_string(tickets[0]))};
        };
        // With kept tickets all routes are unprogrammed before the first is unreserved, so four
        // calls are expected. Without them there are two: a programmed route is destroyed
        // directly, with no unprogram before it.
        std::vector<std::string> expected = each(caching ? "unprogramRoute" : "destroyRoute");
        if (caching) {
            const std::vector<std::string> unreserved = each("unreserveRoute");
            expected.insert(expected.end(), unreserved.begin(), unreserved.end());
        }
        coordinatorCalls().start();
        EXPECT_THAT(route.release(), IsOk());
        EXPECT_EQ(coordinatorCalls().calls(), expected) << caching;
    }

    // A reserve that fails at its third destination, which has no path, destroys the two routes before it.
    setToggle(kCacheRouteTicketsToggle, false);
    setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line0"), boardTerminal("Line3"), boardTerminal("Line1")});
    nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> route;
    ASSERT_THAT(route.initialize(&settings, &runtime), IsOk());
    coordinatorCalls().start();
    EXPECT_THAT(route.reserve(), Not(IsOk()));
    const std::vector<std::string> destroyed = coordinatorCallsNamed("destroyRoute");
    EXPECT_THAT(heldRoutes(), IsEmpty());
    ASSERT_EQ(destroyed.size(), 2u);
    // The tickets of a failed reserve cannot be read from the supervisor any more, so the order is
    // taken from the numbers in the calls. The simulated coordinator gives later routes higher
    // numbers, so the higher one must come first.
    EXPECT_GT(std::stoul(destroyed[0].substr(destroyed[0].find(' ') + 1)),
              std::stoul(destroyed[1].substr(destroyed[1].find(' ') + 1)));
}

TEST_F(RouteRedirect, neverUsesATicketThatWasDestroyed)
{
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    tStatus2 status;
    settings.setSignalModifiers(2, status);
    EXPECT_THAT(newSettings(), IsOk());
    // The change arrives while the route is reserved, and its ticket leaves the list of tickets in
    // use as well as the kept ones. The commit then has nothing to program and succeeds without
    // touching the destroyed route.
    EXPECT_THAT(supervisor->tickets(), IsEmpty());
    coordinatorCalls().start();
    EXPECT_THAT(commit(), IsOk());
    EXPECT_EQ(callCount("programRoute"), 0u);
    EXPECT_THAT(release(), IsOk());
}

TEST_F(RouteRedirect, servesADestinationNamedTwiceOncePerReserve)
{
    setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line0"), boardTerminal("Line0")});
    ASSERT_THAT(initialize(), IsOk());
    for (int round = 0; round < 2; ++round) {
        coordinatorCalls().start();
        EXPECT_THAT(reserve(), IsOk());
        EXPECT_EQ(supervisor->tickets().size(), 1u) << round;
        // The first round calculates the route, which also reserves it, and the second reserves
        // the kept ticket. In either round that is one call for the two equal destinations, so the
        // sum is 1.
        EXPECT_EQ(callCount("calculateRoute") + callCount("reserveRoute"), 1u) << round;
        EXPECT_THAT(commit(), IsOk());
        EXPECT_EQ(callCount("programRoute"), 1u);
        EXPECT_THAT(release(), IsOk());
    }
}

TEST_F(RouteRedirect, calculatesAfreshWhenAKeptRouteCanNoLongerBeReserved)
{
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    ASSERT_THAT(release(), IsOk());
    const uint32_t kept = heldRoutes()[0].ticket;
    coordinatorCalls().start();
    // The refused kept ticket is no error for the caller: the supervisor destroys it, calculates
    // the route again and reports success. The new ticket number proves that the old route was not
    // simply retried.
    coordinatorCalls().fail("reserveRoute", -6);
    EXPECT_THAT(reserve(), IsOk());
    EXPECT_THAT(coordinatorCalls().calls(), Contains("destroyRoute " + std::to_string(kept)));
    EXPECT_EQ(callCount("calculateRoute"), 1u);
    ASSERT_EQ(heldRoutes().size(), 1u);
    EXPECT_NE(heldRoutes()[0].ticket, kept);
    EXPECT_THAT(release(), IsOk());
}

TEST_F(RouteRedirect, reservesOrProgramsAsTheTargetStateSays)
{
    struct tCase
    {
        int32_t targetState;
        const char* routeState;
        uint32_t supervisorState;
        // How many reserveRoute calls the supervisor itself sends during its first reserve.
        size_t reserveCalls;
    };
    // With target 0 the calculation stops at a calculated route and the supervisor reserves it,
    // one call. With 1 the calculation reserves it, and with 2 it programs it as well, so the
    // supervisor is in the programmed state before any commit.
    for (const tCase& target : {tCase{0, "reserved", kRedirectReserved, 1}, tCase{1, "reserved", kRedirectReserved, 0},
                                tCase{2, "programmed", kRedirectProgrammed, 0}}) {
        setToggle(kCalculationTargetStateToggle, target.targetState);
        nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> fresh;
        tStatus2 status;
        fresh->initialize(&settings, &runtime, status);
        EXPECT_EQ(fresh->calculationTargetState(), static_cast<uint32_t>(target.targetState));
        coordinatorCalls().start();
        fresh->reserve(status);
        EXPECT_THAT(status, IsOk());
        EXPECT_EQ(fresh->state(), target.supervisorState) << target.targetState;
        EXPECT_EQ(heldRoutes()[0].state, target.routeState) << target.targetState;
        EXPECT_EQ(callCount("reserveRoute"), target.reserveCalls) << target.targetState;
        // Target 0 is expressed by not setting the attribute at all.
        EXPECT_EQ(callCount("RouteAttributes_setCalculationTargetState"), target.targetState == 0 ? 0u : 1u);
        coordinatorCalls().start();
        fresh->control(nQBTEV100::kControlCommit, nullptr, nullptr, status);
        // With target 2 the commit finds the route already programmed and sends nothing.
        EXPECT_EQ(callCount("programRoute"), target.targetState == 2 ? 0u : 1u);
        fresh->release(status);

        // A kept route is reserved by the supervisor, and programmed too with target state 2.
        coordinatorCalls().start();
        fresh->reserve(status);
        EXPECT_EQ(callCount("reserveRoute"), 1u);
        EXPECT_EQ(callCount("programRoute"), target.targetState == 2 ? 1u : 0u);
        fresh->release(status);
        EXPECT_THAT(status, IsOk());
    }
}

TEST_F(RouteRedirect, refusesATargetStateAboveTwo)
{
    // The negative value must be refused like 3, although the supervisor hands its target state
    // out as an unsigned number.
    for (const int32_t targetState : {3, -1}) {
        setToggle(kCalculationTargetStateToggle, targetState);
        nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> fresh;
        tStatus2 status;
        fresh->initialize(&settings, &runtime, status);
        EXPECT_THAT(status, IsRaisedIn(kStatusMalformedData, "featureToggles"));
        const auto* json = classCast<tJSONStatusDescription>(status.description());
        ASSERT_NE(json, nullptr);
        EXPECT_THAT(json->getJSON(), testing::HasSubstr("qbroutingerr_internalRoutingSoftwareError"));
        // The error goes into the status, and the supervisor keeps the default state 1 and not the
        // refused value.
        EXPECT_EQ(fresh->calculationTargetState(), 1u);
    }
}

TEST_F(RouteRedirect, destroysItsRoutesAtReleaseWhenTicketsAreNotKept)
{
    // The fixture's supervisor already exists at this point. The toggle still takes effect,
    // because the choice is made at initialize and not at construction.
    setToggle(kCacheRouteTicketsToggle, false);
    ASSERT_THAT(initialize(), IsOk());
    EXPECT_FALSE(supervisor->cachesRouteTickets());
    ASSERT_THAT(reserve(), IsOk());
    ASSERT_THAT(commit(), IsOk());
    coordinatorCalls().start();
    EXPECT_THAT(release(), IsOk());
    // A single destroy call is the whole release of a programmed route when no ticket is kept.
    EXPECT_THAT(coordinatorCalls().calls(), ElementsAre(testing::StartsWith("destroyRoute")));
    EXPECT_THAT(heldRoutes(), IsEmpty());
}

/// How a route was handed back while another supervisor of the runtime kept the coordinator session alive.
struct tHandBack
{
    // Whether tickets are kept. It also decides which step first tries the destroy: the release
    // without kept tickets, a change of settings with them.
    bool caching;
    /// Whether the ticket goes at the end of the supervisor rather than at its next release.
    bool atEnd;
};

TEST_F(RouteRedirect, destroysARouteWhoseDestroyFailedAtTheNextReleaseOrAtItsEnd)
{
    for (const tHandBack way :
         {tHandBack{false, false}, tHandBack{false, true}, tHandBack{true, false}, tHandBack{true, true}}) {
        const std::string context = std::string(way.caching ? "kept tickets" : "no kept tickets") +
                                    (way.atEnd ? ", at the end" : ", at the next release");
        setToggle(kCacheRouteTicketsToggle, way.caching);
        tStatus2 status;
        // An earlier round may have left Pass here. The change below would then be no change at
        // all, the kept ticket would not be dropped, and no destroy would be tried.
        settings.setPassthroughTerminalGroupName("", status);
        // Keeps the runtime's shared session open. Otherwise the end of the other supervisor would
        // close it, and the route would vanish without the second destroy call that this test
        // counts.
        nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> keeper;
        ASSERT_THAT(keeper.initialize(&settings, &runtime), IsOk());
        nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> route;
        ASSERT_THAT(route.initialize(&settings, &runtime), IsOk());
        ASSERT_THAT(route.reserve(), IsOk());
        ASSERT_THAT(route.control(nQBTEV100::kControlCommit), IsOk());

        // The destroy fails once, and reports so once: by the release without kept tickets, by the settings change
        // that drops the kept one otherwise.
        coordinatorCalls().start();
        coordinatorCalls().fail("destroyRoute", -7);
        if (way.caching) {
            // The route is still programmed when the passthrough group changes. That forces the
            // destroy of a ticket which a release would merely have unprogrammed and unreserved.
            settings.setPassthroughTerminalGroupName("Pass", status);
            route->setSettings(&settings, status);
            EXPECT_THAT(status, HasCode(-7)) << context;
        } else {
            EXPECT_THAT(route.release(), HasCode(-7)) << context;
        }
        ASSERT_EQ(heldRoutes().size(), 1u) << context;
        // In both ways the destroy was sent without an unprogram before it, so the failed call
        // leaves the route programmed.
        EXPECT_EQ(heldRoutes()[0].state, "programmed") << context;

        // The supervisor remembers the ticket it could not destroy and tries again, either at the
        // next release or when it ends.
        if (way.atEnd)
            route.destroy();
        else
            EXPECT_THAT(route.release(), IsOk()) << context;
        EXPECT_THAT(heldRoutes(), IsEmpty()) << context;
        // The failed call and its retry make two. Ending the supervisor afterwards must not send a
        // third.
        EXPECT_EQ(callCount("destroyRoute"), 2u) << context;
        route.destroy();
        EXPECT_EQ(callCount("destroyRoute"), 2u) << context;
    }
}

TEST_F(RouteRedirect, dropsATicketThatTheCoordinatorDoesNotKnowWithoutAnError)
{
    setToggle(kCacheRouteTicketsToggle, false);
    nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> keeper;
    ASSERT_THAT(keeper.initialize(&settings, &runtime), IsOk());
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    coordinatorCalls().start();
    // A ticket that the coordinator does not know counts as already gone. The first release
    // reports no error, and neither the second release nor the end of the supervisor tries again,
    // so one call remains. The keeper prevents the session from closing in between.
    coordinatorCalls().fail("destroyRoute", QBZUNAAPI_STATUS_ROUTE_NOT_FOUND);
    EXPECT_THAT(release(), IsOk());
    EXPECT_THAT(release(), IsOk());
    supervisor.destroy();
    EXPECT_EQ(callCount("destroyRoute"), 1u);
}

TEST_F(RouteRedirect, passesOnTheWarningsOfADestroy)
{
    setToggle(kCacheRouteTicketsToggle, false);
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    coordinatorCalls().start();
    // The sign decides: a positive code is a warning and is passed on to the caller, whereas the
    // negative codes in the tests above make the supervisor remember the ticket for a retry.
    coordinatorCalls().fail("destroyRoute", 77);
    // A warning is no failure: the route counts as destroyed, and the next release sends nothing for it.
    EXPECT_THAT(release(), HasCode(77));
    EXPECT_THAT(release(), IsOk());
    EXPECT_EQ(callCount("destroyRoute"), 1u);
}

TEST_F(RouteRedirect, resetsTheDestinationsThatTheRouteDroppedOnceBeforeCalculating)
{
    // Line2 has no path from this source on the sample machine as the other tests use it, so the
    // link is added for the second set of destinations.
    ASSERT_EQ(nQBSIM::addCoordinatorLink({"/Digitizer/StartTrigger", "/Generator/Line2", "", false}), 0);
    tStatus2 status;
    settings.setDestinations({kGenerator, kGenerator, kGenerator},
                             {boardTerminal("Line0"), boardTerminal("Line3"), kNoTerminal}, {"", "", ""}, {0, 0, 0},
                             status, 0);
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    ASSERT_THAT(release(), IsOk());
    // A first reserve has no earlier destinations to compare with, so it resets nothing.
    EXPECT_THAT(nQBSIM::terminalResets(), IsEmpty());

    // Line0 and the unresolved one drop out; Line3 stays.
    setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line3"), boardTerminal("Line2")});
    ASSERT_THAT(newSettings(), IsOk());
    coordinatorCalls().start();
    ASSERT_THAT(reserve(), IsOk());
    EXPECT_THAT(nQBSIM::terminalResets(), ElementsAre(nQBSIM::tTerminalResetDone{"/Generator/Line0", "default"}));
    const std::vector<std::string> calls = coordinatorCalls().calls();
    // The reset has to be the first call of the reserve, ahead of the route attributes and of any
    // calculation.
    EXPECT_EQ(calls.front(), "resetTerminal /Generator/Line0 default");
    ASSERT_THAT(release(), IsOk());

    // Without a change of settings nothing is reset again.
    ASSERT_THAT(reserve(), IsOk());
    ASSERT_THAT(release(), IsOk());
    EXPECT_EQ(nQBSIM::terminalResets().size(), 1u);
}

TEST_F(RouteRedirect, resetsADroppedDestinationThatWasNamedTwiceTwice)
{
    setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line0"), boardTerminal("Line0")});
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    ASSERT_THAT(release(), IsOk());
    setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line3")});
    ASSERT_THAT(newSettings(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    // The resetter lists a destination as often as it was named, so dropping Line0 gives two
    // resets, although both mentions shared one route and one ticket.
    EXPECT_EQ(nQBSIM::terminalResets().size(), 2u);
    ASSERT_THAT(release(), IsOk());
}

TEST_F(RouteRedirect, refusesOtherSettingsAndARuntimeWithoutItsFacade)
{
    nQBSKW220::tWiredOrPrimitiveSettings wiredOr;
    tStatus2 wrong;
    supervisor->initialize(&wiredOr, &runtime, wrong);
    EXPECT_THAT(wrong, HasCode(kStatusWrongClass));
    tStatus2 missing;
    // A null pointer is answered like settings of a foreign class, with the same code and no
    // crash.
    supervisor->setSettings(nullptr, missing);
    EXPECT_THAT(missing, HasCode(kStatusWrongClass));

    nTest::tBareRuntime bare;
    nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> fresh;
    tStatus2 status;
    fresh->initialize(&settings, &bare, status);
    // Initialize accepts a runtime without the facade. The reserve is the step that needs it, and
    // it fails before any route attributes are created, so there is nothing to take back.
    ASSERT_THAT(status, IsOk());
    coordinatorCalls().start();
    fresh->reserve(status);
    EXPECT_THAT(status, IsRaisedIn(kStatusSoftwareFault, "tZunaRedirectPrimitiveSupervisorBase"));
    EXPECT_EQ(callCount("RouteAttributes_new"), 0u);
    EXPECT_THAT(heldRoutes(), IsEmpty());
}

TEST_F(RouteRedirect, answersItsKindAndIgnoresUncommit)
{
    ASSERT_THAT(initialize(), IsOk());
    tStatus2 status;
    nQBTEV100::tFixedSizeControlParameterBlock reply(8, status);
    supervisor->control(kControlSupervisorKind, nullptr, &reply, status);
    ASSERT_THAT(status, IsOk());
    ASSERT_EQ(reply.getBufferSize(), 1u);
    EXPECT_EQ(reply.getBufferPtr()[0], kRedirectSupervisorKind);

    ASSERT_THAT(reserve(), IsOk());
    ASSERT_THAT(commit(), IsOk());
    coordinatorCalls().start();
    // This supervisor ignores uncommit, and the route stays programmed until its release. The
    // terminal-operation supervisor takes its resets down at the same opcode.
    supervisor->control(nQBTEV100::kControlUncommit, nullptr, nullptr, status);
    // A commit outside the reserved state does nothing either.
    supervisor->control(nQBTEV100::kControlCommit, nullptr, nullptr, status);
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
    EXPECT_EQ(supervisor->state(), kRedirectProgrammed);
    EXPECT_THAT(release(), IsOk());
}

TEST_F(RouteRedirect, rollsBackACommitWhoseThirdRouteFails)
{
    ASSERT_EQ(nQBSIM::addCoordinatorLink({"/Digitizer/StartTrigger", "/Generator/Line2", "", false}), 0);
    tStatus2 status;
    // One attempt per destination keeps the ticket list simple: three destinations, three tickets
    // in the same order.
    settings.setPreferredTriggerGroupName("", status);
    setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line0"), boardTerminal("Line3"), boardTerminal("Line2")});
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    const std::vector<uint32_t> tickets = supervisor->tickets();
    coordinatorCalls().start();
    // Two programs go through and the third fails. The first two are unprogrammed in reverse
    // order, and the third needs no unprogram.
    coordinatorCalls().fail("programRoute", -7, 2);
    EXPECT_THAT(commit(), HasCode(-7));
    // The routes stay reserved and their tickets stay valid, so the caller can still release them
    // in the normal way. A failed commit of terminal resets destroys them instead.
    EXPECT_EQ(supervisor->state(), kRedirectReserved);
    EXPECT_THAT(coordinatorCalls().calls(),
                ElementsAre("programRoute " + std::to_string(tickets[0]), "programRoute " + std::to_string(tickets[1]),
                            "programRoute " + std::to_string(tickets[2]),
                            "unprogramRoute " + std::to_string(tickets[1]),
                            "unprogramRoute " + std::to_string(tickets[0])));
    EXPECT_THAT(release(), IsOk());
}

TEST_F(RouteRedirect, survivesEachCoordinatorCallOfItsLifeFailing)
{
    tStatus2 status;
    // With the default group a failed first calculation would be made good by the attempt without
    // a bus. The failure would then never reach a status, and the helper expects it to.
    settings.setPreferredTriggerGroupName("", status);
    for (const bool caching : {true, false}) {
        setToggle(kCacheRouteTicketsToggle, caching);
        nTest::expectSurvivesEachCallFailing(
            [&] { return nTest::liveOnce<tZunaRedirectPrimitiveSupervisor>(&settings, &runtime); },
            // The route-group modifiers are not reported, and neither is destroying the kept tickets at the end;
            // without kept tickets, release destroys the routes and reports what fails.
            caching ? std::set<std::string>{"RouteModifiers_setStringModifier qbzuna_routeGroupID",
                                            "RouteModifiers_setStringModifier qbskw_runtime_guid", "destroyRoute"}
                    : std::set<std::string>{"RouteModifiers_setStringModifier qbzuna_routeGroupID",
                                            "RouteModifiers_setStringModifier qbskw_runtime_guid"});
    }
}

TEST_F(RouteRedirect, leavesNothingHeldWhenAnyAllocationOfItsLifeFails)
{
    tStatus2 status;
    settings.setPreferredTriggerGroupName("", status);
    setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line0"), boardTerminal("Line3")});
    for (const bool caching : {true, false}) {
        setToggle(kCacheRouteTicketsToggle, caching);
        std::vector<std::string> programmed;
        nTest::failEachAllocation(
            [&] {
                programmed.clear();
                int32_t made = 0;
                // Created by class name inside the watched function, so that the allocation of the
                // supervisor itself is among those that fail. If it does, there is no object, and
                // the code in made is all there is to report.
                const auto life = newInstanceOf<nQBTEV100::iPrimitiveSupervisor>(
                    tZunaRedirectPrimitiveSupervisor::___classID.name, made);
                if (!life)
                    return made;
                // Remembers the first error of the whole life, which is what this function
                // returns, whatever the later steps report.
                nTest::tFirstError seen;
                // Shared by initialize, reserve and commit, so that an error in one of them is
                // carried into the next, as it would be for a caller that passes one status along.
                tStatus2 step;
                life->initialize(&settings, &runtime, step);
                seen.see(step);
                life->reserve(step);
                seen.see(step);
                // Applies to a failed initialize as well as a failed reserve: neither may leave a
                // route held, with or without kept tickets.
                if (step.isError()) {
                    EXPECT_FALSE(nTest::anyRouteIsHeld()) << caching;
                }
                life->control(nQBTEV100::kControlCommit, nullptr, nullptr, step);
                seen.see(step);
                if (seen.code == 0) {
                    // The test's own look at the coordinator is no allocation of the supervisor's.
                    const nQBVOS::tPeerScope unwatched;
                    for (const tHeldRoute& route : heldRoutes())
                        if (route.state == "programmed")
                            programmed.push_back(route.destination);
                }
                // A fresh status, so that the release and the second round are judged by their own
                // errors and not by one that step may already hold.
                tStatus2 released;
                life->release(released);
                seen.see(released);
                // A second reserve reuses what the first one kept.
                life->reserve(released);
                seen.see(released);
                life->release(released);
                seen.see(released);
                return seen.code;
            },
            [&](int32_t code) {
                // Runs after the supervisor has gone out of scope, for failed lives and successful
                // ones alike.
                nTest::expectCoordinatorHoldsNothing(caching ? "caching" : "not caching");
                // A code of zero may also mean that an allocation failed and was tolerated. In
                // that case both routes must still have been programmed, or an error was
                // swallowed.
                if (code == 0) {
                    EXPECT_THAT(programmed, testing::UnorderedElementsAre("/Generator/Line0", "/Generator/Line3"))
                        << "both routes were programmed, " << caching;
                }
            });
    }
}

/// A compact chassis that serves PFI0 also as PFI0HF, its oversampled form, beside the sample machine.
struct tCompactChassis
{
    static constexpr tClassID ___classID{"nTest::tRedirectCompactChassisTopography"};
    static constexpr tPlainGUID kId{0x7E570000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xCD}};

    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        // PFI0HF is the oversampled form of PFI0, while PFI1hf merely ends in the same letters in
        // lower case and has no base terminal beside it. The two tell a real HF name from a
        // lookalike.
        for (const char* name : {"PFI0", "PFI0HF", "PFI1hf"})
            model.terminals.push_back({.name = name, .flags = nQBSIM::kRoutableTerminal});
        return model;
    }
};

// Adds the compact chassis to the machine that the base fixture has already installed. The
// destination Line0 from the base constructor stays in place, so most tests here need to replace
// the source alone.
class OversampledRouteRedirect : public RouteRedirect
{
protected:
    OversampledRouteRedirect()
    {
        // Static, so the topography class is registered once per process although this constructor
        // runs for every test. The device itself is added anew each time.
        static const nQBSIM::tTopographyRegistration<nQBSIM::tCountingTopography<tCompactChassis>> chassisClass;
        nQBSIM::tKernelDevice chassis =
            nQBSIM::kernelDevice(tCompactChassis::describe(),
                                 nQBSIM::topographySourceOf<tCompactChassis>().compressed(), tCompactChassis::kId);
        chassis.compactChassis = true;
        EXPECT_EQ(nQBSIM::kernelService().addDevice(chassis), 0);
        tStatus2 registered;
        nQBTEV120::registerSimulatedDevice("Chassis1", tCompactChassis::kId, registered);
        EXPECT_THAT(registered, IsOk());
        // The coordinator is told of PFI0 and PFI1hf but not of PFI0HF. A supervisor that passed
        // the HF name on unchanged would get no route, so the tests cannot succeed by accident.
        EXPECT_EQ(nQBSIM::addCoordinatorDevice({"Chassis1", {{"PFI0"}, {"PFI1hf"}}}), 0);
        EXPECT_EQ(nQBSIM::addCoordinatorLink({"/Chassis1/PFI0", "/Generator/Line0", "", false}), 0);
        EXPECT_EQ(nQBSIM::addCoordinatorLink({"/Chassis1/PFI1hf", "/Generator/Line0", "", false}), 0);
    }

    // Changes the source and nothing else. The vertex is looked up by name in the chassis model,
    // and the alias ordinal is 0.
    void setChassisSource(const char* terminal)
    {
        tStatus2 status;
        settings.setSource(tCompactChassis::kId,
                           {nQBSIM::topographySourceOf<tCompactChassis>().model().vertexOf(terminal), 0}, "", 0, status,
                           0);
        ASSERT_THAT(status, IsOk());
    }
};

TEST_F(OversampledRouteRedirect, namesAnHFSourceByItsBaseNameAndAsksForTheOversampleClock)
{
    // The coordinator must be asked for PFI0, with a modifier that carries what the HF letters
    // said. The held route is then marked as oversampled.
    setChassisSource("PFI0HF");
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    EXPECT_THAT(coordinatorCalls().calls(),
                testing::IsSupersetOf({"RouteModifiers_setBoolModifier supportscVELOversampleClk true",
                                       "calculateRoute /Chassis1/PFI0 /Generator/Line0"}));
    ASSERT_EQ(heldRoutes().size(), 1u);
    EXPECT_TRUE(heldRoutes()[0].oversampled);
    ASSERT_THAT(release(), IsOk());

    // A route with the lower-case letters keeps its name and needs no oversample clock.
    setChassisSource("PFI1hf");
    // A second supervisor takes the lower-case source, so that neither kept tickets nor earlier
    // settings of the first play a part.
    nTest::tMadeSupervisor<tZunaRedirectPrimitiveSupervisor> plain;
    tStatus2 status;
    plain->initialize(&settings, &runtime, status);
    coordinatorCalls().start();
    plain->reserve(status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(coordinatorCalls().calls(), Contains("calculateRoute /Chassis1/PFI1hf /Generator/Line0"));
    // The modifier is not sent as false for an ordinary source: it is not sent at all.
    EXPECT_EQ(callCount("RouteModifiers_setBoolModifier"), 0u);
    plain->release(status);
}

TEST_F(OversampledRouteRedirect, resetsADroppedHFDestinationByItsBaseName)
{
    // The links of the fixture start at the chassis. These two end there, so that its terminals
    // can serve as destinations.
    for (const char* terminal : {"/Chassis1/PFI0", "/Chassis1/PFI1hf"})
        ASSERT_EQ(nQBSIM::addCoordinatorLink({"/Digitizer/StartTrigger", terminal, "", false}), 0);
    const auto chassisTerminal = [](const char* name) {
        return tTerminalIdentifier{nQBSIM::topographySourceOf<tCompactChassis>().model().vertexOf(name), 0};
    };
    tStatus2 status;
    settings.setPreferredTriggerGroupName("", status);
    settings.setDestinations({tCompactChassis::kId, tCompactChassis::kId},
                             {chassisTerminal("PFI0HF"), chassisTerminal("PFI1hf")}, {"", ""}, {0, 0}, status, 0);
    ASSERT_THAT(status, IsOk());
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    ASSERT_THAT(release(), IsOk());

    // Both chassis destinations drop out at once. PFI0HF is reset under its base name PFI0, as the
    // coordinator knows it, and PFI1hf under its full name.
    setRoute(boardTerminal("StartTrigger"), {boardTerminal("Line0")});
    ASSERT_THAT(newSettings(), IsOk());
    EXPECT_THAT(reserve(), IsOk());
    EXPECT_THAT(nQBSIM::terminalResets(), ElementsAre(nQBSIM::tTerminalResetDone{"/Chassis1/PFI0", "default"},
                                                      nQBSIM::tTerminalResetDone{"/Chassis1/PFI1hf", "default"}));
    EXPECT_THAT(release(), IsOk());
}

TEST_F(OversampledRouteRedirect, keepsTheRoutesWithAndWithoutTheOversampleClockApart)
{
    setChassisSource("PFI0");
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    ASSERT_THAT(release(), IsOk());

    // The same names reach the coordinator, but the kept route was not calculated for the oversample clock.
    setChassisSource("PFI0HF");
    ASSERT_THAT(newSettings(), IsOk());
    coordinatorCalls().start();
    ASSERT_THAT(reserve(), IsOk());
    EXPECT_EQ(callCount("calculateRoute"), 1u);
    // The ticket for the plain source is kept beside the new one. Both lead from PFI0 to Line0 as
    // far as the coordinator's names go, so the oversampling has to be part of what a kept ticket
    // is found by.
    EXPECT_EQ(supervisor->keptTicketCount(), 2u);
    ASSERT_THAT(release(), IsOk());

    // Back to either, the route calculated for it is the one used.
    for (const auto& [terminal, oversampled] :
         std::vector<std::pair<const char*, bool>>{{"PFI0", false}, {"PFI0HF", true}}) {
        setChassisSource(terminal);
        ASSERT_THAT(newSettings(), IsOk());
        coordinatorCalls().start();
        ASSERT_THAT(reserve(), IsOk());
        EXPECT_EQ(callCount("calculateRoute"), 0u) << terminal;
        // Two routes are held here, one reserved and the other merely calculated. The list is
        // copied into a local because the search below returns an iterator into it.
        const std::vector<tHeldRoute> held = heldRoutes();
        const auto reserved = std::ranges::find(held, "reserved", &tHeldRoute::state);
        ASSERT_NE(reserved, held.end());
        EXPECT_EQ(reserved->oversampled, oversampled) << terminal;
        ASSERT_THAT(release(), IsOk());
    }
}

} // namespace
} // namespace nQBSKW230
