// The machine that the tests of terminal resets and immediate connections run on: the sample machine's two boards,
// boards of a small model of their own that differ in what the kernel-side service says of them, the coordinator's
// own devices, and the redirection levels, which a test sets for itself.

#pragma once

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "simulator/machine/simulatedTopography.h"
#include "source/common/tProcessWide.h"
#include "source/terminalUtilities/deviceIdentifierManagers.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "source/zuna-interop/terminal-dictionary/binding/tZunaGuidMap.h"
#include "tests/simulator/coordinator/sampleCoordinator.h"
#include "tests/zuna-interop/redirect/registryKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nTest {

using nQBLYX100::tGUID;
using nQBLYX100::tPlainGUID;

inline const tGUID kDigitizer = nQBSIM::kDigitizerId;
inline const tGUID kGenerator = nQBSIM::kGeneratorId;
/// Boards of the request model, which the runtime knows and no line joins to any other board.
inline const tGUID kRequestBoard = tPlainGUID{0x7E570000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
inline const tGUID kSimulatedBoard = tPlainGUID{0x7E570000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
inline const tGUID kChassisModule = tPlainGUID{0x7E570000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 3}};
/// Known to nobody.
inline const tGUID kNobodysDevice = tPlainGUID{0x7E570000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 9}};

/// The terminal-set bit of the request boards; the terminal "Masked" belongs only to another set.
inline constexpr uint32_t kRequestBoardSet = 0x1;

/// StartTrigger drives Line0 (also named Line0Alias), Line1 and Masked, which the boards' terminal set hides.
struct tRequestBoard
{
    static constexpr nQBLYX100::tClassID ___classID{"nTest::tRequestBoardTopography"};
    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        model.terminals = {{.name = "Line0", .aliases = {"Line0Alias"}},
                           {.name = "Line1"},
                           {.name = "Masked", .terminalSetMask = 0x2},
                           {.name = "StartTrigger"}};
        model.routes = {{"StartTrigger", "Line0"}, {"StartTrigger", "Line1"}, {"StartTrigger", "Masked"}};
        model.terminalSets = {"Visible", "Hidden"};
        return model;
    }
};

/// Registered once for the whole program, so that the topography cache can always make and destroy its objects.
inline const nQBSIM::tTopographyRegistration<nQBSIM::tCountingTopography<tRequestBoard>> requestBoardClass;

inline void addRequestBoard(const std::string& name, const tGUID& id, bool simulated, bool compactChassis)
{
    const nQBSIM::tTopographySource& source = nQBSIM::topographySourceOf<tRequestBoard>();
    nQBSIM::tKernelDevice device = nQBSIM::kernelDevice(source.model(), source.compressed(), id.value());
    device.deviceMask = kRequestBoardSet;
    device.simulated = simulated;
    device.compactChassis = compactChassis;
    ASSERT_EQ(nQBSIM::kernelService().addDevice(device), 0);
    nQBHASK100::tStatus2 status;
    nQBTEV120::registerSimulatedDevice(name, id, status);
    ASSERT_FALSE(status.isError()) << status.toString();
}

/// The effective redirection level and simulated-device level for the rest of the process. The registry says them,
/// for the code that reads it afresh, and the process's cache, which is filled once per process, is set to them.
/// Level -1 stands for this library's installation missing.
inline void useRedirectionLevels(int32_t level, int32_t simulatedLevel = 0)
{
    using namespace nQBSKW230;
    clearRedirectionKeys();
    createKey(kCoordinatorVersionKey);
    if (level != -1) {
        createKey(kProductVersionKey);
        setDword(kSupportedLevelKey, u"Level", static_cast<uint32_t>(level));
        setDword(kRequestedLevelKey, u"Level", static_cast<uint32_t>(level));
        setDword(kSimulatedDeviceLevelKey, u"Level", static_cast<uint32_t>(simulatedLevel));
    }
    tRedirectionLevels& levels = processWide<tRedirectionLevels>();
    levels.level = level;
    levels.levelKnown = true;
    levels.simulatedLevel = simulatedLevel;
    levels.simulatedLevelKnown = true;
}

/// The GUID that the coordinator's device map gives a device that only the coordinator knows.
inline tGUID coordinatorDevice(const std::string& name)
{
    nQBSKW230::tCoordinatorStatus status;
    nQBSKW230::tUuidBytes bytes{};
    nQBSKW230::processWide<nQBSKW230::tZunaGuidMap>().getGuidForName(name, bytes, status);
    EXPECT_EQ(status.code, 0);
    return nQBSKW230::guidOfUuidBytes(bytes);
}

/// The sample machine with the request boards beside it, the sample coordinator, and both call logs started afresh.
/// Redirection is off until a test sets a level.
class tTerminalRequestMachine : public testing::Test
{
protected:
    tTerminalRequestMachine()
    {
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        addRequestBoard("RequestBoard", kRequestBoard, false, false);
        addRequestBoard("SimulatedBoard", kSimulatedBoard, true, false);
        addRequestBoard("ChassisModule", kChassisModule, false, true);
        installSampleCoordinator();
        useRedirectionLevels(0);
        nQBSIM::kernelService().calls().start();
        nQBSIM::coordinatorCalls().start();
    }

    /// The names of the kernel-side calls made since the start, in order, of those named.
    static std::vector<std::string> kernelCallsOf(const std::vector<std::string>& names)
    {
        std::vector<std::string> found;
        for (const std::string& call : nQBSIM::kernelService().calls().calls()) {
            const std::string name = call.substr(0, call.find(' '));
            for (const std::string& wanted : names) {
                if (name == wanted)
                    found.push_back(name);
            }
        }
        return found;
    }
};

} // namespace nTest
