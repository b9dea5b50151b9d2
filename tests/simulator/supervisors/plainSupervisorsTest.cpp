// The local supervisors, driven the way a driver drives them: a specifier compiles a request into a runtime through a
// manager, the runtime makes the supervisor by class name, reserves it and runs its control operations, and the fabric
// is read back.

#include "simulator/supervisors/plainSupervisors.h"

#include "platform/runtime/changeList.h"
#include "platform/runtime/runtime.h"
#include "qbskw/primitiveSettingsManager.h"
#include "qbskw/routeSpecifier.h"
#include "qbskw/statusCodes.h"
#include "qbskw/terminalOperationSpecifier.h"
#include "qbskw/wiredOrSpecifier.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSIM {
namespace {

using nQBHASK100::tStatus2;
using nTest::HasCode;
using nTest::IsOk;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

/// A manager that attaches every request to one runtime of this process.
class tRuntimeManager final : public nQBSKW220::iPrimitiveSettingsManager
{
public:
    explicit tRuntimeManager(nQBTEV110::iRuntime& runtime) : runtime_(runtime) {}

    uint32_t isRemote(tStatus2&) override { return 0; }
    void getHostName(std::u16string&, tStatus2&) override {}
    uint32_t getRuntimePrimitiveID(tStatus2& status) override { return runtime_.allocatePrimitiveID(status); }

    void commitPrimitive(const nQBTEV100::iPrimitiveSettings& settings, const std::string& supervisor,
                         const nQBTEV100::tEnvironmentID& environment, tStatus2& status) override
    {
        change(status, [&](auto& list) { list.addPrimitive(settings, supervisor, environment, status); });
    }

    void uncommitPrimitive(uint32_t& id, const nQBTEV100::tEnvironmentID& environment, tStatus2& status) override
    {
        change(status, [&](auto& list) { list.removePrimitive(id, environment, status); });
    }

    void updatePrimitive(const nQBTEV100::iPrimitiveSettings& settings, const nQBTEV100::tEnvironmentID& environment,
                         uint32_t flags, tStatus2& status) override
    {
        change(status, [&](auto& list) { list.updatePrimitive(settings, environment, flags, status); });
    }

private:
    template <class tMake>
    void change(tStatus2& status, tMake&& make)
    {
        nQBTEV100::iRuntimeSpecificationChangeList* list =
            nQBTEV100::tRuntimeSpecificationChangeListFactory::createChangeList(status);
        if (list) {
            make(*list);
            runtime_.applyChangeList(*list, status);
        }
        tStatus2 ignored;
        nQBTEV100::tRuntimeSpecificationChangeListFactory::destroyChangeList(list, ignored);
    }

    nQBTEV110::iRuntime& runtime_;
};

nQBTEV110::iRuntime* newRuntime()
{
    tStatus2 status;
    nQBTEV110::iRuntime* runtime = nQBTEV110::tRuntimeFactory::createRuntime(status);
    EXPECT_THAT(status, IsOk());
    return runtime;
}

/// One runtime with its manager.
struct tRuntime
{
    tRuntime() = default;
    tRuntime(const tRuntime&) = delete;
    ~tRuntime()
    {
        tStatus2 status;
        nQBTEV110::tRuntimeFactory::destroyRuntime(runtime, status);
        EXPECT_THAT(status, IsOk());
    }

    nQBTEV110::iRuntime* runtime = newRuntime();
    tRuntimeManager manager{*runtime};
};

class PlainSupervisors : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(qbsim_installSampleMachine(), 0); }

    /// A compiled route of this host.
    static void route(nQBSKW220::tRouteSpecifier& specifier, const std::u16string& source,
                      const std::vector<std::u16string>& destinations, tStatus2& status)
    {
        specifier.setSource(source, status);
        specifier.setDestinations(destinations, status);
        specifier.compile(status);
    }

    static std::vector<tTerminalReset> floatingResets()
    {
        std::vector<tTerminalReset> resets = kernelService().resets();
        std::erase_if(resets, [](const tTerminalReset& reset) { return !reset.floating; });
        return resets;
    }
};

TEST_F(PlainSupervisors, reserveClaimsTheRouteCommitProgramsItAndUncommitOpensItsSwitches)
{
    tRuntime held;
    tStatus2 status;
    nQBSKW220::tRouteSpecifier specifier(held.manager, status);
    route(specifier, u"/Digitizer/StartTrigger", {u"/Generator/Line0"}, status);
    ASSERT_THAT(status, IsOk());
    ASSERT_THAT(kernelService().supervisedRoutes(), IsEmpty()) << "compiling alone claims nothing";

    held.runtime->reserve(status);
    ASSERT_THAT(status, IsOk());
    ASSERT_THAT(kernelService().supervisedRoutes(), SizeIs(1));
    EXPECT_EQ(kernelService().supervisedRoutes()[0].settingsClass, "nQBSKW220::tRoutePrimitiveSettings");
    EXPECT_THAT(kernelService().closedSwitches(), IsEmpty()) << "a reservation closes no switch";

    held.runtime->commit(status);
    // The caller runs the specifier's commit operation as well; the second commit changes nothing.
    held.runtime->control(specifier.getCommitControlOperation(status), nullptr, nullptr, status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(describeProgrammedRoutes(),
                ElementsAre("/Digitizer/StartTrigger -> /Digitizer/PXI_Trig0 -> /Generator/PXI_Trig0 -> "
                            "/Generator/StartTrigger -> /Generator/Line0"));
    EXPECT_THAT(kernelService().closedSwitches(), SizeIs(3));

    held.runtime->uncommit(status);
    EXPECT_THAT(kernelService().closedSwitches(), IsEmpty());
    EXPECT_THAT(kernelService().supervisedRoutes(), SizeIs(1)) << "still reserved";
    held.runtime->unreserve(status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(kernelService().supervisedRoutes(), IsEmpty());
}

TEST_F(PlainSupervisors, aChangedRouteIsReadAgainAndCarriedOutInPlaceOfTheOldOne)
{
    tRuntime held;
    tStatus2 status;
    nQBSKW220::tRouteSpecifier specifier(held.manager, status);
    route(specifier, u"/Digitizer/StartTrigger", {u"/Generator/Line0"}, status);
    held.runtime->reserve(status);
    held.runtime->commit(status);
    ASSERT_THAT(status, IsOk());

    specifier.setDestination(std::u16string(u"/Digitizer/Line2"), status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(describeProgrammedRoutes(), ElementsAre("/Digitizer/StartTrigger -> /Digitizer/Line2"));
}

TEST_F(PlainSupervisors, aRouteThatNeedsWhatAnotherHoldsIsRefusedAtReserveAndAFreeOneGoesAnotherWay)
{
    tRuntime first;
    tRuntime second;
    tStatus2 status;
    nQBSKW220::tRouteSpecifier held(first.manager, status);
    route(held, u"/Digitizer/StartTrigger", {u"/Generator/Line0"}, status);
    first.runtime->reserve(status);
    ASSERT_THAT(status, IsOk());

    nQBSKW220::tRouteSpecifier conflicting(second.manager, status);
    route(conflicting, u"/Digitizer/SampleClock", {u"/Generator/Line0"}, status);
    ASSERT_THAT(status, IsOk());
    second.runtime->reserve(status);
    EXPECT_THAT(status, HasCode(nQBSKW230::kStatusRouteResourcesInUse));
    EXPECT_THAT(kernelService().supervisedRoutes(), SizeIs(1)) << "the refused route holds nothing";

    status = {};
    conflicting.setDestination(std::u16string(u"/Generator/Line1"), status);
    conflicting.compile(status);
    second.runtime->reserve(status);
    second.runtime->commit(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(describeProgrammedRoutes(), ElementsAre(testing::HasSubstr("PXI_Trig1")))
        << "the reserved trigger line is not taken again";
}

TEST_F(PlainSupervisors, noOtherRoutePassesThroughTheSourceOfAHeldRoute)
{
    tRuntime held;
    tStatus2 status;
    nQBSKW220::tRouteSpecifier specifier(held.manager, status);
    route(specifier, u"/Digitizer/StartTrigger", {u"/Generator/Line0"}, status);
    held.runtime->reserve(status);
    ASSERT_THAT(status, IsOk());

    // Through the digitizer's StartTrigger is the shortest way; it drives the route, so the connection goes around.
    const uint32_t startTrigger = 9;
    const uint32_t line5 = 6;
    uint32_t ticket = 0;
    ASSERT_EQ(kernelService().reserveRoute({kGeneratorId, 10}, {kDigitizerId, line5}, "nTest", ticket), 0);
    const std::vector<tSupervisedRoute> routes = kernelService().supervisedRoutes();
    ASSERT_THAT(routes, SizeIs(2));
    EXPECT_THAT(routes[1].path, testing::Not(testing::Contains(tFabricPoint{kDigitizerId, startTrigger})));
    EXPECT_EQ(kernelService().holdTerminal({kDigitizerId, startTrigger}, "nTest", ticket),
              nQBSKW230::kStatusRouteResourcesInUse);
}

TEST_F(PlainSupervisors, aRouteWithSeveralDestinationsIsTakenWholeOrNotAtAll)
{
    tRuntime first;
    tRuntime second;
    tStatus2 status;
    nQBSKW220::tRouteSpecifier held(first.manager, status);
    route(held, u"/Generator/SampleClock", {u"/Generator/Line2"}, status);
    first.runtime->reserve(status);

    nQBSKW220::tRouteSpecifier fanOut(second.manager, status);
    route(fanOut, u"/Digitizer/StartTrigger", {u"/Generator/Line1", u"/Generator/Line2"}, status);
    ASSERT_THAT(status, IsOk());
    second.runtime->reserve(status);
    EXPECT_THAT(status, HasCode(nQBSKW230::kStatusRouteResourcesInUse));
    EXPECT_THAT(kernelService().supervisedRoutes(), SizeIs(1)) << "the first destination's claim is given back";
}

TEST_F(PlainSupervisors, aFailedProgrammingTakesBackWhatItProgrammed)
{
    tRuntime held;
    tStatus2 status;
    nQBSKW220::tRouteSpecifier specifier(held.manager, status);
    route(specifier, u"/Digitizer/StartTrigger", {u"/Digitizer/Line0", u"/Digitizer/Line1"}, status);
    held.runtime->reserve(status);
    ASSERT_THAT(status, IsOk());

    kernelService().calls().fail("programRoute", nQBVOS::kStatusSoftwareFault, 1);
    held.runtime->commit(status);
    EXPECT_THAT(status, HasCode(nQBVOS::kStatusSoftwareFault));
    EXPECT_THAT(kernelService().closedSwitches(), IsEmpty());
    EXPECT_EQ(held.runtime->getState(status = {}), nQBTEV110::kRuntimeStateReserved);
}

TEST_F(PlainSupervisors, aTerminalThatTheRouteCannotReachIsRefusedAtReserve)
{
    tRuntime held;
    tStatus2 status;
    nQBSKW220::tRouteSpecifier specifier(held.manager, status);
    specifier.setSource(std::u16string(u"/Digitizer/StartTrigger"), status);
    // The runtime does not know the legacy board by name; its GUID names it.
    specifier.setDestination(kLegacyBoardId, "Line0", status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    held.runtime->reserve(status);
    EXPECT_THAT(status, HasCode(nQBSKW230::kStatusRouteNotSupported)) << "no line joins the legacy board";
}

TEST_F(PlainSupervisors, theSupervisorGivesBackItsClaimsWhenTheRuntimeGoesAway)
{
    {
        tRuntime held;
        tStatus2 status;
        nQBSKW220::tRouteSpecifier specifier(held.manager, status);
        route(specifier, u"/Digitizer/StartTrigger", {u"/Generator/Line0"}, status);
        held.runtime->reserve(status);
        held.runtime->commit(status);
        ASSERT_THAT(kernelService().closedSwitches(), SizeIs(3));
        // The specifier goes first and uncommits its primitive: the runtime deletes the supervisor.
    }
    EXPECT_THAT(kernelService().supervisedRoutes(), IsEmpty());
    EXPECT_THAT(kernelService().closedSwitches(), IsEmpty());
}

struct tFlavorCase
{
    int32_t flavor;
    size_t heldAfterReserve;
    size_t resetsAfterCommit;
    size_t heldAfterUncommit;
};

class TerminalOperationFlavors : public PlainSupervisors, public testing::WithParamInterface<tFlavorCase>
{};

TEST_P(TerminalOperationFlavors, holdAndResetTheTerminalsWhenTheFlavourSays)
{
    const tFlavorCase& c = GetParam();
    tRuntime held;
    tStatus2 status;
    nQBSKW230::tTerminalOperationSpecifier specifier(held.manager, status);
    specifier.setWhatToDo(static_cast<nQBSKW230::tTerminalOperationFlavor>(c.flavor), status);
    specifier.setTerminals(std::vector<std::u16string>{u"/Digitizer/Line3", u"/Generator/PXI_Trig2"}, status);
    specifier.compile(status);
    held.runtime->reserve(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(kernelService().supervisedRoutes(), SizeIs(c.heldAfterReserve));

    held.runtime->commit(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(floatingResets(), SizeIs(c.resetsAfterCommit));
    held.runtime->uncommit(status);
    EXPECT_THAT(kernelService().supervisedRoutes(), SizeIs(c.heldAfterUncommit));
    held.runtime->unreserve(status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(kernelService().supervisedRoutes(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(PlainSupervisors, TerminalOperationFlavors,
                         testing::Values(tFlavorCase{0, 2, 2, 2}, tFlavorCase{1, 0, 2, 0}, tFlavorCase{2, 2, 0, 2},
                                         tFlavorCase{3, 0, 2, 0}, tFlavorCase{-1, 0, 0, 0}));

TEST_F(PlainSupervisors, aTerminalInUseFailsTheOperationUnlessReservationFailuresAreToBeIgnored)
{
    tRuntime routing;
    tRuntime operating;
    tStatus2 status;
    nQBSKW220::tRouteSpecifier specifier(routing.manager, status);
    route(specifier, u"/Digitizer/StartTrigger", {u"/Generator/Line0"}, status);
    routing.runtime->reserve(status);

    nQBSKW230::tTerminalOperationSpecifier operation(operating.manager, status);
    operation.setWhatToDo(static_cast<nQBSKW230::tTerminalOperationFlavor>(0), status);
    operation.setTerminals(std::vector<std::u16string>{u"/Generator/Line0", u"/Generator/Line5"}, status);
    operation.compile(status);
    ASSERT_THAT(status, IsOk());
    operating.runtime->reserve(status);
    EXPECT_THAT(status, HasCode(nQBSKW230::kStatusRouteResourcesInUse));
    EXPECT_THAT(kernelService().supervisedRoutes(), SizeIs(1));

    status = {};
    operation.setErrorOnReservationFailure(0, status);
    operation.compile(status);
    operating.runtime->reserve(status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(kernelService().supervisedRoutes(), SizeIs(2)) << "the route, and Line5 held";
}

TEST_F(PlainSupervisors, aWiredOrRoutesItsFirstSourceToEveryDestinationAndHoldsTheOtherSources)
{
    tRuntime held;
    tStatus2 status;
    nQBSKW220::tWiredOrSpecifier specifier(held.manager, status);
    specifier.addSource(u"/Digitizer/StartTrigger", 0, status);
    specifier.addSource(u"/Digitizer/SampleClock", 2, status);
    specifier.addDestination(u"/Generator/Line4", 0, status);
    specifier.compile(status);
    held.runtime->reserve(status);
    held.runtime->commit(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(describeProgrammedRoutes(), ElementsAre(testing::StartsWith("/Digitizer/StartTrigger -> ")));
    const std::vector<tSupervisedRoute> routes = kernelService().supervisedRoutes();
    ASSERT_THAT(routes, SizeIs(2));
    EXPECT_THAT(routes[1].path, ElementsAre(tFabricPoint{kDigitizerId, 10}));
    EXPECT_EQ(routes[1].settingsClass, "nQBSKW220::tWiredOrPrimitiveSettings");
}

TEST_F(PlainSupervisors, aWiredOrMemberOfAnUnknownKindIsRefused)
{
    tRuntime held;
    tStatus2 status;
    nQBSKW220::tWiredOrSpecifier specifier(held.manager, status);
    specifier.addSource(u"/Digitizer/StartTrigger", 1, status);
    specifier.addDestination(u"/Generator/Line4", 0, status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    held.runtime->reserve(status);
    EXPECT_THAT(status, HasCode(nQBVOS::kStatusInvalidArgument));
}

TEST(PlainSupervisorControl, anOpcodeOfNoOnesIsNotSupportedAndCommitBeforeReserveIsOutOfOrder)
{
    tRouteSupervisor supervisor;
    tStatus2 status;
    supervisor.control(0x101, nullptr, nullptr, status);
    EXPECT_THAT(status, HasCode(nQBVOS::kStatusNotSupported));
    supervisor.control(nQBTEV100::kControlCommit, nullptr, nullptr, status = {});
    EXPECT_THAT(status, HasCode(nQBVOS::kStatusRuntimeWrongState));
}

TEST(PlainSupervisorTerminals, areFoundByNameOrAliasIgnoringCase)
{
    uint32_t vertex = 0;
    EXPECT_EQ(vertexOfTerminal(kGeneratorId, "sampleclock", vertex), 0);
    EXPECT_EQ(vertex, 10u);
    EXPECT_EQ(vertexOfTerminal(kGeneratorId, "Line9", vertex), nQBSKW230::kStatusTerminalNotFound);
    EXPECT_EQ(vertexOfTerminal({}, "Line0", vertex), nQBVOS::kStatusDriverDeviceGUIDNotFound);
}

} // namespace
} // namespace nQBSIM
