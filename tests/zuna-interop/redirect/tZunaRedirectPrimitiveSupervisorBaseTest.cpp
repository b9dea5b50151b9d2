// What the redirect supervisors share: the route-attributes holder, and a release that hands back every route
// whatever its status holds.

#include "source/zuna-interop/redirect/tZunaRedirectPrimitiveSupervisorBase.h"

#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "source/zuna-interop/redirect/tZunaRedirectWiredOrPrimitiveSupervisor.h"
#include "tests/zuna-interop/redirect/redirectSupervisors.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nQBSIM::coordinatorCalls;
using nTest::HasCode;
using nTest::IsOk;
using testing::ElementsAre;
using testing::IsEmpty;

constinit const qbzunaapi::dynlib::ImplicitZunaLib kTestZunaLib;

class RedirectSupervisorBase : public testing::Test
{
protected:
    RedirectSupervisorBase() { nTest::installRedirectMachine(); }
};

TEST_F(RedirectSupervisorBase, makesRouteAttributesOnFirstUseOnlyAndDestroysThemWithTheHolder)
{
    {
        tRouteAttributesHolder holder(&kTestZunaLib);
        // Under an incoming error the holder returns zero and creates nothing, so its destructor
        // has nothing to destroy and the coordinator sees no call at all.
        tStatus2 failed(-3);
        EXPECT_EQ(holder.get(failed), 0u);
        EXPECT_FALSE(holder.isCreated());
    }
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());

    {
        // The inner block ends the holder before the live count is read. Asking twice gives the
        // same handle, and the single RouteAttributes_new call confirms that it was made once.
        tRouteAttributesHolder holder(&kTestZunaLib);
        tStatus2 status;
        const qbzunaapi_tRouteAttributes made = holder.get(status);
        EXPECT_NE(made, 0u);
        EXPECT_EQ(holder.get(status), made);
        EXPECT_THAT(status, IsOk());
        EXPECT_EQ(nQBSIM::liveRouteAttributes(), 1u);
    }
    EXPECT_EQ(nQBSIM::liveRouteAttributes(), 0u);
    EXPECT_EQ(coordinatorCalls().count("RouteAttributes_new"), 1u);

    // A warning of the coordinator counts as made; an error does not.
    for (const int32_t code : {5, -5}) {
        // Code 5 is a warning: the handle counts as created and is destroyed with the holder, one
        // call. With -5 nothing was created, so a destroy call would be wrong, and none is
        // expected.
        coordinatorCalls().start();
        coordinatorCalls().fail("RouteAttributes_new", code);
        {
            tRouteAttributesHolder holder(&kTestZunaLib);
            tStatus2 status;
            holder.get(status);
            EXPECT_THAT(status, HasCode(code));
            EXPECT_EQ(holder.isCreated(), code > 0);
        }
        EXPECT_EQ(coordinatorCalls().count("RouteAttributes_destroy"), code > 0 ? 1u : 0u);
    }
}

TEST_F(RedirectSupervisorBase, releasesEveryRouteLastFirstAlsoUnderAnErrorAndKeepsTheFirstError)
{
    nQBSKW220::tWiredOrPrimitiveSettings settings;
    tStatus2 status;
    settings.addSource({nQBSIM::kDigitizerId, "StartTrigger", 0}, status);
    settings.addDestination({nQBSIM::kGeneratorId, "Line0", 0}, status);
    // One source with two destinations gives two tickets, the fewest that can show the order of
    // the release.
    settings.addDestination({nQBSIM::kGeneratorId, "Line3", 0}, status);
    nTest::tFakeRuntime runtime;
    {
        nTest::tMadeSupervisor<tZunaRedirectWiredOrPrimitiveSupervisor> supervisor;
        supervisor->initialize(&settings, &runtime, status);
        supervisor->reserve(status);
        ASSERT_THAT(status, IsOk());
        const std::vector<uint32_t> tickets = supervisor->tickets();
        ASSERT_EQ(tickets.size(), 2u);

        coordinatorCalls().start();
        // The destroy of tickets[1] fails with -6, yet tickets[0] is still destroyed. The status
        // came in with -1 and keeps it, so the later error does not replace the first. State and
        // ticket list are cleared all the same.
        coordinatorCalls().fail("destroyRoute", -6);
        tStatus2 failed(-1);
        supervisor->release(failed);
        EXPECT_THAT(failed, HasCode(-1));
        EXPECT_THAT(coordinatorCalls().calls(), ElementsAre("destroyRoute " + std::to_string(tickets[1]),
                                                            "destroyRoute " + std::to_string(tickets[0])));
        EXPECT_EQ(supervisor->state(), kRedirectIdle);
        EXPECT_THAT(supervisor->tickets(), IsEmpty());
    }
    // Read outside the block, after the supervisor has ended and given up the session it used.
    EXPECT_THAT(nQBSIM::coordinatorSessions(), IsEmpty());
}

} // namespace
} // namespace nQBSKW230
