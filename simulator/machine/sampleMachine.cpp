// The sample machine: two boards that share the PXI trigger lines, and a board of the 2.1 era beside them. Each device
// is a model described as data, a topography class registered under the model's name, and a row of the device table; a
// shared line joins the devices' terminals of its name.

#include "simulator/machine/sampleMachine.h"

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "platform/vos/statusCodes.h"
#include "simulator/interop/interopSupervisor.h"
#include "simulator/machine/coordinatorPlugin.h"
#include "simulator/machine/sampleDeviceTree.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/supervisors/plainSupervisors.h"

#include <new>
#include <stdexcept>

namespace nQBSIM {

namespace {

constexpr int kLines = 8;
constexpr int kTriggerLines = 8;
constexpr const char* kSignals[] = {"StartTrigger", "SampleClock"};
/// The trigger-bus bit of the PXI trigger lines.
constexpr uint32_t kPXITriggerBus = 0x1;

std::string triggerLine(int line)
{
    return "PXI_Trig" + std::to_string(line);
}

const tTopographyRegistration<tCountingTopography<tDigitizerBoard>> digitizerClass;
const tTopographyRegistration<tCountingTopography<tGeneratorBoard>> generatorClass;
const tTopographyRegistration<tPlainTopography<tLegacyBoard>> legacyBoardClass;

// The local supervisors of route requests, which carry out on the fabric what the specifiers commit.
const nQBLYX100::tClassRegistration<tRouteSupervisor> routeSupervisorClass;
const nQBLYX100::tClassRegistration<tTerminalOperationSupervisor> terminalOperationSupervisorClass;
const nQBLYX100::tClassRegistration<tWiredOrSupervisor> wiredOrSupervisorClass;
// The peer of the plug-in sessions, which their runtimes create by this class name.
const nQBLYX100::tClassRegistration<tInteropSupervisor> interopSupervisorClass;

template <class tModel>
tMachineDevice deviceOf(std::string name, const tPlainGUID& id)
{
    const tTopographySource& source = topographySourceOf<tModel>();
    return {std::move(name), &source.model(), kernelDevice(source.model(), source.compressed(), id)};
}

/// The devices that the machine made known to the runtime, so that the next installation can take them back.
std::vector<tPlainGUID>& runtimeDevices()
{
    static std::vector<tPlainGUID> devices;
    return devices;
}

/// Forgets what an earlier installation registered; a device that a test unregistered itself is gone already.
void unregisterRuntimeDevices()
{
    for (const tPlainGUID& id : runtimeDevices()) {
        nQBHASK100::tStatus2 ignored;
        nQBTEV120::unregisterSimulatedDevice(id, ignored);
    }
    runtimeDevices().clear();
}

/// Makes a board known to the runtime under its name, as its driver would. Only the digitizer and the generator are
/// registered so far; every other device of the machine is one that the runtime does not know.
int32_t registerRuntimeDevice(const tMachineDevice& device)
{
    if (device.device.id != kDigitizerId && device.device.id != kGeneratorId)
        return 0;
    nQBHASK100::tStatus2 status;
    nQBTEV120::registerSimulatedDevice(device.name, device.device.id, status);
    if (!status.isError())
        runtimeDevices().push_back(device.device.id);
    return status.code();
}

int32_t install()
{
    kernelService().reset();
    unregisterRuntimeDevices();
    if (const int32_t code = installSampleDeviceTree())
        return code;
    for (const tMachineDevice& device : sampleMachineDevices()) {
        if (const int32_t code = kernelService().addDevice(device.device))
            return code;
        if (const int32_t code = registerRuntimeDevice(device); nQBVOS::isError(code))
            return code;
    }
    for (const tSharedLine& line : sampleMachineLines()) {
        if (const int32_t code = kernelService().addSharedLine(line))
            return code;
    }
    // The coordinator routes on the boards through the plug-in, with no set-up of its caller's.
    return offerSampleBoardsToCoordinator();
}

} // namespace

tDeviceModel sampleBoard(std::string className)
{
    tDeviceModel model;
    model.className = std::move(className);
    std::vector<std::string> lines;
    for (int line = 0; line < kLines; ++line)
        lines.push_back("Line" + std::to_string(line));
    for (int line = 0; line < kTriggerLines; ++line)
        lines.push_back(triggerLine(line));

    for (int line = 0; line < kLines; ++line)
        model.terminals.push_back({.name = lines[line]});
    for (const char* signal : kSignals)
        model.terminals.push_back({.name = signal});
    for (int line = 0; line < kTriggerLines; ++line)
        model.terminals.push_back({.name = triggerLine(line),
                                   .kind = fourCC("trig"),
                                   .bus = fourCC("tpxi"),
                                   .busLine = static_cast<uint32_t>(line)});

    for (const char* signal : kSignals) {
        for (const std::string& line : lines) {
            model.routes.push_back({signal, line});
            model.routes.push_back({line, signal});
        }
    }
    return model;
}

tDeviceModel tLegacyBoard::describe()
{
    constexpr int kLegacyLines = 4;
    tDeviceModel model;
    model.className = std::string(___classID.name);
    model.version = kLegacyTopographyVersion;
    const std::string signal = kSignals[0];
    model.terminals.push_back({.name = signal});
    for (int line = 0; line < kLegacyLines; ++line) {
        const std::string name = "Line" + std::to_string(line);
        model.terminals.push_back({.name = name});
        model.routes.push_back({signal, name});
        model.routes.push_back({name, signal});
    }
    return model;
}

std::vector<tMachineDevice> sampleMachineDevices()
{
    std::vector<tMachineDevice> devices = {
        deviceOf<tDigitizerBoard>("Digitizer", kDigitizerId),
        deviceOf<tGeneratorBoard>("Generator", kGeneratorId),
        deviceOf<tLegacyBoard>("LegacyBoard", kLegacyBoardId),
    };
    for (tMachineDevice& device : devices) {
        if (device.model->hasTerminal(triggerLine(0)))
            device.device.triggerBusMask = kPXITriggerBus;
        device.device.deviceTreeNode = sampleDeviceTreeNode(device.device.id);
    }
    return devices;
}

std::vector<tSharedLine> sampleMachineLines()
{
    const std::vector<tMachineDevice> devices = sampleMachineDevices();
    std::vector<tSharedLine> lines;
    for (int line = 0; line < kTriggerLines; ++line) {
        tSharedLine& shared = lines.emplace_back(tSharedLine{triggerLine(line), {}});
        for (const tMachineDevice& device : devices) {
            if (device.model->hasTerminal(shared.name))
                shared.ends.push_back({device.device.id, device.model->vertexOf(shared.name)});
        }
    }
    return lines;
}

} // namespace nQBSIM

extern "C" int32_t qbsim_installSampleMachine(void)
{
    try {
        return nQBSIM::install();
    } catch (const std::bad_alloc&) {
        return nQBVOS::kStatusMemoryFull;
    } catch (const std::exception&) {
        return nQBVOS::kStatusSoftwareFault;
    }
}
