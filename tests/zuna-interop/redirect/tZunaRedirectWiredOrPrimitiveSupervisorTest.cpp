// The wired-OR redirect supervisor against the simulated coordinator: a route for every source and destination, the
// wired-OR's attributes, members of kind 2, and every rollback.

#include "source/zuna-interop/redirect/tZunaRedirectWiredOrPrimitiveSupervisor.h"

#include "tests/zuna-interop/redirect/redirectSupervisors.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nQBSIM::coordinatorCalls;
using nQBSIM::heldRoutes;
using nQBSKW220::tWiredOrMember;
using nTest::HasCode;
using nTest::IsOk;
using testing::ElementsAre;
using testing::IsEmpty;

// Both ids belong to the simulator. The digitizer owns the sources and the generator the
// destinations, so each route in these tests crosses from one device to the other.
const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;

using nTest::coordinatorCallsNamed;

// Gives each test a simulated machine, a set of coordinator links and a default group of two
// sources and three destinations. A test may swap the members with setMembers, then takes the
// supervisor through initialize, reserve, control and release. Because the destructor checks that
// the coordinator holds nothing, each test here also checks for leaked routes, those with a
// failure in the middle included.
class WiredOrRedirect : public testing::Test
{
protected:
    WiredOrRedirect()
    {
        nTest::installRedirectMachine();
        // Three sources times three destinations give nine links. The default members leave Line2
        // out; it is linked for the tests that need a source of kind 2.
        for (const char* source : {"StartTrigger", "SampleClock", "Line2"}) {
            for (const char* destination : {"Line0", "Line1", "Line3"}) {
                EXPECT_EQ(nQBSIM::addCoordinatorLink({std::string("/Digitizer/") + source,
                                                      std::string("/Generator/") + destination, "", true}),
                          0);
            }
        }
        setMembers({{"StartTrigger", 0}, {"SampleClock", 0}}, {{"Line0", 0}, {"Line1", 0}, {"Line3", 0}});
    }

    ~WiredOrRedirect() override
    {
        // Must come before the check: a member's own destructor runs only after this body, so
        // without the explicit destroy the supervisor would still be alive when the coordinator is
        // inspected.
        supervisor.destroy();
        nTest::expectCoordinatorHoldsNothing("at the end");
    }

    using tMembers = std::vector<std::pair<const char*, uint32_t>>;

    // Replaces both member lists, since it clears them before adding; the constructor's default
    // set would otherwise stay in front of a test's own members. Each test that calls it does so
    // before initialize. Sources go to the digitizer and destinations to the generator.
    void setMembers(const tMembers& sources, const tMembers& destinations)
    {
        tStatus2 status;
        settings.clearSources(status);
        settings.clearDestinations(status);
        for (const auto& [name, kind] : sources)
            settings.addSource(tWiredOrMember{kDigitizer, name, kind}, status);
        for (const auto& [name, kind] : destinations)
            settings.addDestination(tWiredOrMember{kGenerator, name, kind}, status);
        // A failed assertion here leaves only this helper; the calling test runs on with whatever
        // members were added.
        ASSERT_THAT(status, IsOk());
    }

    tStatus2 initialize() { return supervisor.initialize(&settings, &runtime); }
    tStatus2 reserve() { return supervisor.reserve(); }
    tStatus2 control(uint32_t opcode) { return supervisor.control(opcode); }
    tStatus2 release() { return supervisor.release(); }

    // Declared before the supervisor, as is the runtime, because initialize receives pointers to
    // both: members are destroyed in reverse order, so the two outlive the supervisor.
    nQBSKW220::tWiredOrPrimitiveSettings settings;
    nTest::tFakeRuntime runtime;
    nTest::tMadeSupervisor<tZunaRedirectWiredOrPrimitiveSupervisor> supervisor;
};

TEST_F(WiredOrRedirect, routesEverySourceToEveryDestinationAsOneGroup)
{
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    EXPECT_EQ(supervisor->state(), kRedirectReserved);
    // Sources form the outer loop and destinations the inner one, and the order counts: tickets,
    // rollback and release are checked against it below and in the other tests.
    EXPECT_THAT(coordinatorCallsNamed("calculateRoute"),
                ElementsAre("calculateRoute /Digitizer/StartTrigger /Generator/Line0",
                            "calculateRoute /Digitizer/StartTrigger /Generator/Line1",
                            "calculateRoute /Digitizer/StartTrigger /Generator/Line3",
                            "calculateRoute /Digitizer/SampleClock /Generator/Line0",
                            "calculateRoute /Digitizer/SampleClock /Generator/Line1",
                            "calculateRoute /Digitizer/SampleClock /Generator/Line3"));
    // Attributes are made anew for each of the 2 x 3 = 6 routes, so each modifier that follows is
    // expected six times as well.
    EXPECT_EQ(coordinatorCallsNamed("RouteAttributes_new").size(), 6u);
    EXPECT_EQ(coordinatorCallsNamed("RouteModifiers_setStringModifier wiredOrType SKWCompatibleWiredOr").size(), 6u);
    EXPECT_EQ(coordinatorCallsNamed("RouteModifiers_setStringModifier wiredOrGroupName SKWWiredOrRoutes").size(), 6u);
    EXPECT_EQ(coordinatorCallsNamed("RouteAttributes_setForceMultiDeviceRoute true").size(), 6u);
    // No owner was set and the members are all of kind 0, so neither call may appear. The next
    // test covers the case where both do.
    EXPECT_THAT(coordinatorCallsNamed("RouteAttributes_setOwnerName"), IsEmpty());
    EXPECT_THAT(coordinatorCallsNamed("RouteConstraints_setBoolConstraint"), IsEmpty());

    // The two sources share each destination: the group's routes may drive it together.
    const std::vector<nQBSIM::tHeldRoute> held = heldRoutes();
    ASSERT_EQ(held.size(), 6u);
    std::vector<uint32_t> tickets;
    for (const nQBSIM::tHeldRoute& route : held) {
        EXPECT_EQ(route.state, "reserved");
        EXPECT_EQ(route.wiredOrGroup, "SKWWiredOrRoutes");
        tickets.push_back(route.ticket);
    }
    // The supervisor's tickets must match the held routes in order as well as in value, since
    // release walks them from the back.
    EXPECT_EQ(supervisor->tickets(), tickets);

    ASSERT_THAT(control(nQBTEV100::kControlCommit), IsOk());
    EXPECT_EQ(supervisor->state(), kRedirectProgrammed);
    EXPECT_EQ(nQBSIM::connectedRoutes().size(), 6u);
    // Restarts the record, so that the empty list after the uncommit speaks for the uncommit
    // alone.
    coordinatorCalls().start();
    ASSERT_THAT(control(nQBTEV100::kControlUncommit), IsOk());
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
    ASSERT_THAT(release(), IsOk());
    // The record still runs from before the uncommit, so this covers both steps: programmed routes
    // are destroyed without being unprogrammed first.
    EXPECT_THAT(coordinatorCallsNamed("unprogramRoute"), IsEmpty());
    EXPECT_EQ(coordinatorCallsNamed("destroyRoute").size(), 6u);
    // Release goes from last to first: the first route destroyed is the one whose ticket was
    // stored sixth.
    EXPECT_EQ(coordinatorCallsNamed("destroyRoute").front(), "destroyRoute " + std::to_string(tickets.back()));
    EXPECT_EQ(supervisor->state(), kRedirectIdle);
}

TEST_F(WiredOrRedirect, sendsTheOwnerAndInvertsMembersOfKindTwo)
{
    tStatus2 status;
    // The descriptive text at index 1 is what reaches the coordinator as the owner name, converted
    // from UTF-16.
    settings.setDescriptive(1, u"Sync", status);
    setMembers({{"Line2", 2}}, {{"Line0", 0}, {"Line1", 2}});
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    EXPECT_EQ(coordinatorCallsNamed("RouteAttributes_setOwnerName Sync").size(), 2u);
    // Line2 is the source of both routes, so its source constraints are fetched twice. Line1 ends
    // just one route, which gives one fetch of destination constraints and 2 + 1 = 3 inversion
    // constraints in total.
    EXPECT_EQ(coordinatorCallsNamed("RouteAttributes_getSourceConstraints").size(), 2u);
    EXPECT_EQ(coordinatorCallsNamed("RouteAttributes_getDestinationConstraints").size(), 1u);
    EXPECT_EQ(coordinatorCallsNamed("RouteConstraints_setBoolConstraint inversionNeeded true").size(), 3u);
    for (const nQBSIM::tHeldRoute& route : heldRoutes()) {
        // Holds for the route from Line2 to Line1 too, where both ends are of kind 2: the two
        // inversions do not cancel out.
        EXPECT_TRUE(route.inverted);
        EXPECT_EQ(route.owner, "Sync");
    }
    ASSERT_THAT(release(), IsOk());
}

TEST_F(WiredOrRedirect, reservesNothingWithoutSourcesOrDestinations)
{
    // The first round has a destination but no source, the second a source but no destination;
    // either way the product of the lists is empty.
    for (const auto& [sources, destinations] :
         std::vector<std::pair<tMembers, tMembers>>{{{}, {{"Line0", 0}}}, {{{"StartTrigger", 0}}, {}}}) {
        setMembers(sources, destinations);
        // A supervisor of its own for each round, since initialize runs once per round; the
        // fixture's stays unused here.
        nTest::tMadeSupervisor<tZunaRedirectWiredOrPrimitiveSupervisor> empty;
        tStatus2 status;
        empty->initialize(&settings, &runtime, status);
        // Started after initialize, so that only the calls of reserve and commit are judged.
        coordinatorCalls().start();
        empty->reserve(status);
        // The states advance as usual although there is no route to reserve or program.
        EXPECT_EQ(empty->state(), kRedirectReserved);
        empty->control(nQBTEV100::kControlCommit, nullptr, nullptr, status);
        EXPECT_EQ(empty->state(), kRedirectProgrammed);
        EXPECT_THAT(status, IsOk());
        EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
        empty->release(status);
    }
}

TEST_F(WiredOrRedirect, destroysTheRoutesMadeWhenAMemberOfAnotherKindStopsIt)
{
    // Line1's kind, 1, is neither 0 nor 2. The kind is judged while the routes are being made, not
    // in initialize: StartTrigger to Line0 is calculated first, then Line1 stops the loop before
    // its own calculation. Hence one calculation and one destroy.
    setMembers({{"StartTrigger", 0}, {"SampleClock", 0}}, {{"Line0", 0}, {"Line1", 1}});
    ASSERT_THAT(initialize(), IsOk());
    EXPECT_THAT(reserve(), HasCode(kStatusInvalidArgument));
    EXPECT_EQ(supervisor->state(), kRedirectIdle);
    EXPECT_EQ(coordinatorCallsNamed("calculateRoute").size(), 1u);
    EXPECT_EQ(coordinatorCallsNamed("destroyRoute").size(), 1u);
    EXPECT_THAT(heldRoutes(), IsEmpty());
    EXPECT_THAT(supervisor->tickets(), IsEmpty());
}

TEST_F(WiredOrRedirect, destroysTheFailingRouteFirstAndThenTheOthersLastFirst)
{
    ASSERT_THAT(initialize(), IsOk());
    // The last argument is the number of calls let through first: three reservations succeed and
    // the fourth fails.
    coordinatorCalls().fail("reserveRoute", -8, 3);
    EXPECT_THAT(reserve(), HasCode(-8));
    const std::vector<std::string> destroyed = coordinatorCallsNamed("destroyRoute");
    // Three reserved routes plus the failing one, which already had a ticket from its calculation
    // and so must be destroyed too.
    ASSERT_EQ(destroyed.size(), 4u);
    // Tickets are handed out in order: the fourth route's is the largest.
    std::vector<uint32_t> tickets;
    // Each entry reads like "destroyRoute 12"; the number after the first space is the ticket.
    for (const std::string& call : destroyed)
        tickets.push_back(static_cast<uint32_t>(std::stoul(call.substr(call.find(' ') + 1))));
    // Reversed iterators make this a check for descending order: destroys of 4, 3, 2, 1 read from
    // the back as 1, 2, 3, 4.
    EXPECT_TRUE(std::is_sorted(tickets.rbegin(), tickets.rend()));
    EXPECT_EQ(supervisor->state(), kRedirectIdle);
    EXPECT_THAT(heldRoutes(), IsEmpty());
}

TEST_F(WiredOrRedirect, destroysNoRouteForACalculationThatGaveNoTicket)
{
    ASSERT_THAT(initialize(), IsOk());
    // Two calculations succeed and the third fails, so two tickets exist to be destroyed.
    coordinatorCalls().fail("calculateRoute", -8, 2);
    EXPECT_THAT(reserve(), HasCode(-8));
    const std::vector<std::string> destroyed = coordinatorCallsNamed("destroyRoute");
    EXPECT_EQ(destroyed.size(), 2u);
    // A destroy of ticket 0 would mean that the rollback passed on a ticket that was never filled
    // in.
    EXPECT_THAT(destroyed, testing::Not(testing::Contains("destroyRoute 0")));
    EXPECT_THAT(heldRoutes(), IsEmpty());
}

TEST_F(WiredOrRedirect, doesNothingOnASecondReserveWhileItHoldsItsRoutes)
{
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    coordinatorCalls().start();
    // A repeated reserve succeeds without a coordinator call and keeps the six tickets; adding
    // them again would make twelve.
    ASSERT_THAT(reserve(), IsOk());
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
    EXPECT_EQ(supervisor->tickets().size(), 6u);
    ASSERT_THAT(release(), IsOk());
}

TEST_F(WiredOrRedirect, refusesOtherSettings)
{
    nQBSKW220::tRoutePrimitiveSettings route;
    tStatus2 status;
    // The settings are of another primitive's class, which initialize must detect and report
    // through the status.
    supervisor->initialize(&route, &runtime, status);
    EXPECT_THAT(status, HasCode(kStatusWrongClass));
}

TEST_F(WiredOrRedirect, survivesEachCoordinatorCallOfItsLifeFailing)
{
    // Chosen to reach the optional calls as well: of the four routes, only StartTrigger to Line0
    // needs no inversion, and the owner name set below adds its own call.
    setMembers({{"StartTrigger", 0}, {"Line2", 2}}, {{"Line0", 0}, {"Line1", 2}});
    tStatus2 status;
    settings.setDescriptive(1, u"Sync", status);
    nTest::expectSurvivesEachCallFailing(
        [&] { return nTest::liveOnce<tZunaRedirectWiredOrPrimitiveSupervisor>(&settings, &runtime); },
        // The route-group modifiers are not reported.
        {"RouteModifiers_setStringModifier qbzuna_routeGroupID",
         "RouteModifiers_setStringModifier qbskw_runtime_guid"});
}

} // namespace
} // namespace nQBSKW230
