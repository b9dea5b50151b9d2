// The devices of the sample machine, for the tests that route on it: who they are, and how each is described to the
// kernel-side service.

#pragma once

#include "simulator/kernel/kernelService.h"
#include "simulator/machine/simulatedTopography.h"

#include <string>
#include <vector>

namespace nQBSIM {

inline constexpr tPlainGUID kDigitizerId{0x5D1A0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
inline constexpr tPlainGUID kGeneratorId{0x5D1A0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};
inline constexpr tPlainGUID kLegacyBoardId{0x5D1A0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x21}};

/// The topography format of the board of the 2.1 era: the last one before the format of the current graphs.
inline constexpr uint32_t kLegacyTopographyVersion = 0x01004009;

/// The board model that the digitizer and the generator share: Line0 to Line7, StartTrigger, SampleClock and
/// PXI_Trig0 to PXI_Trig7, all of them routable. StartTrigger and SampleClock each drive, and are driven by, every
/// line and trigger line.
tDeviceModel sampleBoard(std::string className);

struct tDigitizerBoard
{
    static constexpr nQBLYX100::tClassID ___classID{"nQBSIM::tDigitizerTopography"};
    static tDeviceModel describe() { return sampleBoard(std::string(___classID.name)); }
};

struct tGeneratorBoard
{
    static constexpr nQBLYX100::tClassID ___classID{"nQBSIM::tGeneratorTopography"};
    static tDeviceModel describe() { return sampleBoard(std::string(___classID.name)); }
};

/// A board of the 2.1 era, whose topography class has the older interface: Line0 to Line3 and StartTrigger, which
/// drives, and is driven by, every line. It shares no line with the other boards.
struct tLegacyBoard
{
    static constexpr nQBLYX100::tClassID ___classID{"nQBSIM::tLegacyBoardTopography"};
    static tDeviceModel describe();
};

/// A device of the machine: its name, its model, and what the kernel-side service knows of it.
struct tMachineDevice
{
    std::string name;
    const tDeviceModel* model;
    tKernelDevice device;
};

/// The machine's devices, in the order they are installed.
std::vector<tMachineDevice> sampleMachineDevices();

/// The trigger lines that the devices share: each joins the terminals of its name of every device that has one.
std::vector<tSharedLine> sampleMachineLines();

} // namespace nQBSIM
