// Requests described through the exported specifiers at a redirecting level, run through a runtime: the runtime makes
// the redirect supervisors by class name, and the routes end up programmed in the simulated coordinator.

#include "platform/runtime/runtime.h"
#include "qbskw/primitiveSettingsManager.h"
#include "qbskw/routeSpecifier.h"
#include "qbskw/terminalOperationSpecifier.h"
#include "qbskw/wiredOrSpecifier.h"
#include "source/common/tProcessWide.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/redirect/tTerminalOperationRedirectSupervisor.h"
#include "tests/support/runtimeManager.h"
#include "tests/zuna-interop/redirect/redirectSupervisors.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nQBSIM::connectedRoutes;
using nQBSIM::tConnectedRoute;
using nTest::IsOk;
using nTest::tRuntimeManager;
using testing::ElementsAre;
using testing::IsEmpty;

// Each test compiles one specifier against a tRuntimeManager over the fixture's runtime, checks
// which supervisor class was asked for, and then drives reserve, commit and unreserve through
// runAndExpect. The fixture owns the runtime from its constructor to its destructor.
class RedirectedRequest : public testing::Test
{
protected:
    RedirectedRequest()
    {
        nTest::installRedirectMachine();
        // The levels are process-wide state, so they are written here for each test, before the
        // runtime is created. Without this a test would run under whatever levels an earlier one
        // left behind.
        auto& levels = processWide<tRedirectionLevels>();
        levels.level = 3;
        levels.levelKnown = true;
        levels.simulatedLevel = 0;
        levels.simulatedLevelKnown = true;
        tStatus2 status;
        runtime = nQBTEV110::tRuntimeFactory::createRuntime(status);
        EXPECT_THAT(status, IsOk());
    }

    ~RedirectedRequest() override
    {
        tStatus2 status;
        // The manager and specifier are locals of the test body and are gone by now. The runtime
        // has to go before the coordinator is checked, since the check covers what its supervisors
        // held.
        nQBTEV110::tRuntimeFactory::destroyRuntime(runtime, status);
        EXPECT_THAT(status, IsOk());
        nTest::expectCoordinatorHoldsNothing("after the runtime");
    }

    /// Reserves and commits the runtime, and checks what the coordinator then connected.
    void runAndExpect(const std::vector<tConnectedRoute>& routes)
    {
        // One status runs through reserve and commit, so an error of the reserve also shows at the
        // assertion after the commit. A failed ASSERT leaves this helper, but the calling test
        // carries on.
        tStatus2 status;
        runtime->reserve(status);
        runtime->commit(status);
        ASSERT_THAT(status, IsOk());
        EXPECT_EQ(runtime->getState(status), nQBTEV110::kRuntimeStateCommitted);
        EXPECT_EQ(connectedRoutes(), routes);
        // The unreserve has to disconnect everything that the commit connected, which is what
        // allows a caller to run the same request twice.
        runtime->unreserve(status);
        ASSERT_THAT(status, IsOk());
        EXPECT_THAT(connectedRoutes(), IsEmpty());
    }

    nQBTEV110::iRuntime* runtime = nullptr;
};

TEST_F(RedirectedRequest, programsARouteInTheCoordinator)
{
    tRuntimeManager manager(*runtime);
    tStatus2 status;
    nQBSKW220::tRouteSpecifier specifier(manager, status);
    specifier.setSource(u"/Digitizer/StartTrigger", status);
    specifier.setDestination(u"/Generator/Line0", status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(manager.supervisors, ElementsAre("nQBSKW230::tZunaRedirectPrimitiveSupervisor"));
    runAndExpect({{"/Digitizer/StartTrigger", "/Generator/Line0", "PXI_Trig"}});

    // A second run reserves the kept route again.
    nQBSIM::coordinatorCalls().start();
    runAndExpect({{"/Digitizer/StartTrigger", "/Generator/Line0", "PXI_Trig"}});
    // The recorder was restarted before the second run, so the calculation of the first run is not
    // in this count.
    EXPECT_EQ(nQBSIM::coordinatorCalls().count("calculateRoute"), 0u);
}

TEST_F(RedirectedRequest, programsAWiredOrInTheCoordinator)
{
    // The generator's Line2 gets a direct link from either source. The links name no bus, which is
    // why the third field of both expected routes is empty.
    for (const char* source : {"/Digitizer/StartTrigger", "/Digitizer/SampleClock"})
        ASSERT_EQ(nQBSIM::addCoordinatorLink({source, "/Generator/Line2", "", false}), 0);
    tRuntimeManager manager(*runtime);
    tStatus2 status;
    nQBSKW220::tWiredOrSpecifier specifier(manager, status);
    specifier.addSource(u"/Digitizer/StartTrigger", 0, status);
    specifier.addSource(u"/Digitizer/SampleClock", 0, status);
    specifier.addDestination(u"/Generator/Line2", 0, status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(manager.supervisors, ElementsAre("nQBSKW230::tZunaRedirectWiredOrPrimitiveSupervisor"));
    runAndExpect(
        {{"/Digitizer/StartTrigger", "/Generator/Line2", ""}, {"/Digitizer/SampleClock", "/Generator/Line2", ""}});
}

TEST_F(RedirectedRequest, resetsTerminalsThroughTheCoordinator)
{
    tRuntimeManager manager(*runtime);
    tStatus2 status;
    nQBSKW230::tTerminalOperationSpecifier specifier(manager, status);
    specifier.setWhatToDo(static_cast<tTerminalOperationFlavor>(kResetAtReserve), status);
    specifier.setTerminals(std::vector<std::u16string>{u"/Generator/Line0", u"/Generator/Line1"}, status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(manager.supervisors, ElementsAre("nQBSKW230::tTerminalOperationRedirectSupervisor"));
    // A reset connects no two terminals, so the route list is expected to be empty after the
    // commit too. The effect is read from the list of resets, which still holds both entries after
    // the unreserve.
    runAndExpect({});
    EXPECT_THAT(nQBSIM::terminalResets(), ElementsAre(nQBSIM::tTerminalResetDone{"/Generator/Line0", "floating"},
                                                      nQBSIM::tTerminalResetDone{"/Generator/Line1", "floating"}));
}

} // namespace
} // namespace nQBSKW230
