// Terminal resets through the facade: the kernel-side service resets a terminal of a device that stays local, the
// coordinator one of a device that the redirection decision hands to it, and the plug-in's resets never go there.

#include "source/skwFacade/tSKWFacade.h"
#include "tests/skwFacade/terminalRequestMachine.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using namespace nTest;
using nQBSIM::coordinatorCalls;
using nQBSIM::kernelService;
using nQBSIM::tFabricPoint;
using nQBSIM::tTerminalReset;
using nQBSIM::tTerminalResetDone;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

constexpr const char* kResetFile = "source/skwFacade/tSKWFacade.cpp";

uint32_t sampleVertexOf(const std::string& terminal)
{
    return nQBSIM::sampleMachineDevices()[0].model->vertexOf(terminal);
}

class TerminalReset : public tTerminalRequestMachine
{
protected:
    tSKWFacade& facade = processWide<tSKWFacade>();

    static tTerminalReset kernelReset(const tGUID& device, const std::string& terminal, bool floating)
    {
        return {tFabricPoint{device.value(), sampleVertexOf(terminal)}, floating};
    }
};

TEST_F(TerminalReset, staysWithTheKernelSideServiceWithoutRedirection)
{
    tStatus2 status;
    facade.resetTerminal(u"/Digitizer/Line3", status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(kernelService().resets(), ElementsAre(kernelReset(kDigitizer, "Line3", true)));
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
}

TEST_F(TerminalReset, aDeviceThatOnlyTheCoordinatorKnowsIsResetThereAtAnyLevelButZero)
{
    for (const int32_t level : {-1, 2}) {
        SCOPED_TRACE(level);
        installSampleCoordinator();
        useRedirectionLevels(level);
        tStatus2 status;
        facade.resetTerminal(u"/CoDev1/PFI2", status);
        EXPECT_THAT(status, IsOk());
        EXPECT_THAT(nQBSIM::terminalResets(), ElementsAre(tTerminalResetDone{"/CoDev1/PFI2", "floating"}));
        EXPECT_EQ(coordinatorCalls().count("resetTerminal"), 1u);
        EXPECT_THAT(nQBSIM::coordinatorSessions(), IsEmpty()) << "the reset's own session is ended";
    }
    EXPECT_THAT(kernelService().resets(), IsEmpty());
}

TEST_F(TerminalReset, aRedirectedRuntimeDeviceGetsTheCoordinatorsAnswer)
{
    // The sample coordinator knows none of the runtime's boards, so it refuses the terminal, in its own words.
    useRedirectionLevels(3);
    tStatus2 status;
    facade.resetTerminal(u"/Digitizer/Line3", status);
    EXPECT_THAT(status, HasCode(kStatusInvalidTerminal));
    EXPECT_STRNE(status.component(), "qbskw2u");
    EXPECT_EQ(coordinatorCalls().count("resetTerminal"), 1u);
    EXPECT_THAT(nQBSIM::coordinatorSessions(), IsEmpty());
    EXPECT_THAT(kernelService().resets(), IsEmpty());
}

TEST_F(TerminalReset, theFloatingAndDefaultResetsNeverGoToTheCoordinator)
{
    useRedirectionLevels(3);
    tStatus2 status;
    facade.resetTerminalFloating(u"/Digitizer/Line1", status);
    facade.resetTerminalDefault(u"/Generator/SampleClock", status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(kernelService().resets(),
                ElementsAre(kernelReset(kDigitizer, "Line1", true), kernelReset(kGenerator, "SampleClock", false)));
    EXPECT_EQ(coordinatorCalls().count("resetTerminal"), 0u);
}

TEST_F(TerminalReset, aTerminalThatTheDeviceLacksOrHidesReplacesAWarning)
{
    struct tCase
    {
        std::u16string name;
        std::string terminal;
        tGUID device;
    };
    const tCase cases[] = {{u"/Digitizer/Line9", "Line9", kDigitizer},
                           {u"/RequestBoard/Masked", "Masked", kRequestBoard}};
    const std::function<void(const std::u16string&, tStatus2&)> resets[] = {
        [&](const std::u16string& name, tStatus2& s) { facade.resetTerminal(name, s); },
        [&](const std::u16string& name, tStatus2& s) { facade.resetTerminalDefault(name, s); },
    };
    for (const tCase& row : cases) {
        for (const auto& reset : resets) {
            tStatus2 status(kWarningEndOfData);
            reset(row.name, status);
            EXPECT_THAT(status, IsRaisedIn(kStatusTerminalNotFound, kResetFile));
            EXPECT_THAT(reportItems(status),
                        ElementsAre(Pair(kUsageTypeDestinationDevice, "{" + row.device.toString() + "}"),
                                    Pair(kUsageTypeTerminalString, row.terminal)));
        }
    }
    EXPECT_THAT(kernelService().resets(), IsEmpty());
}

TEST_F(TerminalReset, nothingRunsAfterAFailedSplitOrWithAnError)
{
    useRedirectionLevels(3);
    tStatus2 status;
    facade.resetTerminal(u"Digitizer/Line0", status);
    EXPECT_THAT(status, IsRaisedIn(kStatusTerminalNotFound, "source/terminalUtilities/tTerminalUtilities.cpp"));

    tStatus2 failed(kStatusTimeout);
    facade.resetTerminal(u"/Digitizer/Line0", failed);
    facade.resetTerminalFloating(u"/Digitizer/Line0", failed);
    facade.resetTerminalDefault(u"/Digitizer/Line0", failed);
    facade.resetTerminalThroughCoordinator("/CoDev1/PFI0", failed);
    EXPECT_THAT(failed, HasCode(kStatusTimeout));
    EXPECT_THAT(kernelService().calls().calls(), IsEmpty());
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
}

TEST_F(TerminalReset, theCoordinatorsFailuresReachTheCallerAndItsSessionIsEnded)
{
    coordinatorCalls().fail("createSession", kStatusMemoryFull);
    tStatus2 status;
    facade.resetTerminalThroughCoordinator("/CoDev1/PFI0", status);
    EXPECT_THAT(status, HasCode(kStatusMemoryFull));
    EXPECT_EQ(coordinatorCalls().count("resetTerminal"), 0u);
    EXPECT_EQ(coordinatorCalls().count("destroySession"), 0u) << "no session was made";

    coordinatorCalls().start();
    coordinatorCalls().fail("resetTerminal", kStatusTimeout);
    tStatus2 refused;
    facade.resetTerminalThroughCoordinator("/CoDev1/PFI0", refused);
    EXPECT_THAT(refused, HasCode(kStatusTimeout));
    EXPECT_EQ(coordinatorCalls().count("destroySession"), 1u);
    EXPECT_THAT(nQBSIM::coordinatorSessions(), IsEmpty());
    EXPECT_THAT(nQBSIM::terminalResets(), IsEmpty());
}

TEST_F(TerminalReset, survivesEveryAllocationThatFails)
{
    const std::u16string terminal = u"/Digitizer/Line3";
    failEachAllocation([&] {
        tStatus2 status;
        facade.resetTerminal(terminal, status);
        return status.code();
    });
    EXPECT_THAT(kernelService().resets(), testing::Contains(kernelReset(kDigitizer, "Line3", true)));
}

} // namespace
} // namespace nQBSKW230
