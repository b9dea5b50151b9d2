// A simulated device model described as data: its terminals, the switches between them, its groups and terminal
// sets. One description gives both sides of a device: the compressed topography that its topography class hands to
// the routing library, and the graph that the kernel-side service routes on.

#pragma once

#include "simulator/kernel/kernelService.h"
#include "simulator/machine/topographyWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace nQBSIM {

/// The vertex flags of the topography format.
enum tTerminalFlag : uint32_t
{
    kFlagSource = 0x02,
    kFlagDestination = 0x04,
    kFlagAdvanced = 0x08,
    kFlagPublic = 0x10,
    kFlagInitiallyFree = 0x20,
};

/// A public terminal that routes may start and end at.
inline constexpr uint32_t kRoutableTerminal = kFlagSource | kFlagDestination | kFlagPublic | kFlagInitiallyFree;

struct tModelTerminal
{
    std::string name;
    uint32_t flags = kRoutableTerminal;
    std::vector<std::string> aliases{};
    /// A terminal of the device's own, on no shared bus, unless the model says otherwise.
    uint32_t kind = fourCC("ukwn");
    uint32_t bus = 0;
    uint32_t busLine = 0;
    /// The bits of the terminal sets the terminal belongs to; every set when all are set.
    uint32_t terminalSetMask = 0xFFFFFFFF;
};

/// A switch: when it is closed, `from` drives `to`.
struct tModelRoute
{
    std::string from;
    std::string to;
};

struct tModelGroup
{
    std::string name;
    std::vector<std::string> members;
};

struct tDeviceModel
{
    /// The name under which the model's topography class is registered.
    std::string className;
    /// The format version of the topography, which the kernel-side service also reports.
    uint32_t version = kTopographyVersionWithExtraPairs;
    /// Vertex 1 onwards, in order; vertex 0 is no terminal.
    std::vector<tModelTerminal> terminals;
    std::vector<tModelRoute> routes;
    std::vector<tModelGroup> groups;
    /// A set's index is its bit in the terminal-set masks.
    std::vector<std::string> terminalSets;

    bool hasTerminal(std::string_view terminal) const;

    /// The vertex of a terminal's primary name. Throws std::out_of_range for a name the model lacks.
    uint32_t vertexOf(std::string_view terminal) const;

    /// The topography as the writer lays it out: every route is an edge of cost 1, and each driven terminal has one
    /// setting whose options name its drivers.
    tCompressedTopography compress() const;
};

/// The kernel-side service's view of a device of the model, with the model's compressed topography. Its settings are
/// the ones that `compress` writes, in the same order.
tKernelDevice kernelDevice(const tDeviceModel& model, const tCompressedTopography& topography, const tPlainGUID& id);

} // namespace nQBSIM
