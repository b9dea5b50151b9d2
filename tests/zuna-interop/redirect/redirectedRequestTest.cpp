// Requests described through the exported specifiers at a redirecting level, run through a runtime: the runtime makes
// the redirect supervisors by class name, and the routes end up programmed in the simulated coordinator.

#include "platform/runtime/runtime.h"
#include "qbskw/primitiveSettingsManager.h"
#include "qbskw/routeSpecifier.h"
#include "qbskw/terminalOperationSpecifier.h"
#include "qbskw/wiredOrSpecifier.h"
#include "source/common/tProcessWide.h"
#include "source/zuna-interop/redirect/redirectionLevel.h"
#include "source/zuna-interop/redirect/tTerminalOperationRedirectSupervisor.h"
#include "tests/zuna-interop/redirect/redirectSupervisors.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nQBSIM::connectedRoutes;
using nQBSIM::tConnectedRoute;
using nTest::IsOk;
using testing::ElementsAre;
using testing::IsEmpty;

/// A manager that attaches what a specifier compiles to a runtime, as a driver library does.
class tRuntimeManager : public nQBSKW220::iPrimitiveSettingsManager
{
public:
    explicit tRuntimeManager(nQBTEV110::iRuntime& runtime) : runtime_(runtime)
    {
        tStatus2 status;
        id_ = runtime_.allocatePrimitiveID(status);
        EXPECT_THAT(status, IsOk());
    }

    uint32_t isRemote(tStatus2&) override { return 0; }
    void getHostName(std::u16string&, tStatus2&) override {}
    uint32_t getRuntimePrimitiveID(tStatus2& status) override
    {
        return status.isError() ? nQBTEV100::kNoPrimitiveID : id_;
    }

    void commitPrimitive(const nQBTEV100::iPrimitiveSettings& settings, const std::string& supervisorClassName,
                         const nQBTEV100::tEnvironmentID& environment, tStatus2& status) override
    {
        change(status, [&](nQBTEV100::iRuntimeSpecificationChangeList& changes) {
            changes.addPrimitive(settings, supervisorClassName, environment, status);
        });
        supervisors.push_back(supervisorClassName);
    }

    void uncommitPrimitive(uint32_t& id, const nQBTEV100::tEnvironmentID& environment, tStatus2& status) override
    {
        change(status, [&](nQBTEV100::iRuntimeSpecificationChangeList& changes) {
            changes.removePrimitive(id, environment, status);
        });
    }

    void updatePrimitive(const nQBTEV100::iPrimitiveSettings& settings, const nQBTEV100::tEnvironmentID& environment,
                         uint32_t flags, tStatus2& status) override
    {
        change(status, [&](nQBTEV100::iRuntimeSpecificationChangeList& changes) {
            changes.updatePrimitive(settings, environment, flags, status);
        });
    }

    std::vector<std::string> supervisors;

private:
    template <class tChange>
    void change(tStatus2& status, tChange&& make)
    {
        if (status.isError())
            return;
        nQBTEV100::iRuntimeSpecificationChangeList* changes =
            nQBTEV100::tRuntimeSpecificationChangeListFactory::createChangeList(status);
        if (changes) {
            make(*changes);
            runtime_.applyChangeList(*changes, status);
        }
        nQBTEV100::tRuntimeSpecificationChangeListFactory::destroyChangeList(changes, status);
    }

    nQBTEV110::iRuntime& runtime_;
    uint32_t id_ = nQBTEV100::kNoPrimitiveID;
};

class RedirectedRequest : public testing::Test
{
protected:
    RedirectedRequest()
    {
        nTest::installRedirectMachine();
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
        nQBTEV110::tRuntimeFactory::destroyRuntime(runtime, status);
        EXPECT_THAT(status, IsOk());
        nTest::expectCoordinatorHoldsNothing("after the runtime");
    }

    /// Reserves and commits the runtime, and checks what the coordinator then connected.
    void runAndExpect(const std::vector<tConnectedRoute>& routes)
    {
        tStatus2 status;
        runtime->reserve(status);
        runtime->commit(status);
        ASSERT_THAT(status, IsOk());
        EXPECT_EQ(runtime->getState(status), nQBTEV110::kRuntimeStateCommitted);
        EXPECT_EQ(connectedRoutes(), routes);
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
    EXPECT_EQ(nQBSIM::coordinatorCalls().count("calculateRoute"), 0u);
}

TEST_F(RedirectedRequest, programsAWiredOrInTheCoordinator)
{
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
    runAndExpect({});
    EXPECT_THAT(nQBSIM::terminalResets(), ElementsAre(nQBSIM::tTerminalResetDone{"/Generator/Line0", "floating"},
                                                      nQBSIM::tTerminalResetDone{"/Generator/Line1", "floating"}));
}

} // namespace
} // namespace nQBSKW230
