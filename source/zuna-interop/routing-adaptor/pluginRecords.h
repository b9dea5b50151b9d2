// The records that the plug-in's JSON glue and its session hand each other: the modifiers of one calculation and one
// calculated possibility as the coordinator sees it; and the "error_constant" texts that the plug-in's statuses carry.

#pragma once

#include "source/common/vocabulary.h"

#include <cstdint>
#include <string>

namespace nQBSKW230 {

// Each code's symbolic form, spelt as the code that raises it writes the expression.
inline constexpr const char* kInvalidArgumentConstant = "(-3 + -50000)";
inline constexpr const char* kNullPointerConstant = "(-4 + -50000)";
inline constexpr const char* kMemoryFullConstant = "(-352 + -50000)";
inline constexpr const char* kInvalidTerminalConstant = "kInvalidTerminal";

/// All false and the null runtime GUID until the modifiers text sets them.
struct tRouteModifiers
{
    /// Acts on terminal lookup only: names then resolve through the device's terminal remap.
    bool supportscVELOversampleClk = false;
    bool calculateIgnoresReservations = false;
    bool forceUnprogramAtCleanup = false;
    tGUID runtimeGuid;
};

/// The interconnect-device value of none.
inline constexpr uint32_t kNoInterconnectDevice = 0xFFFFFFFF;

/// One possibility of a calculation, with its destination named.
struct tJsonPossibility
{
    uint32_t ticket = 0;
    std::string destination;
    uint32_t cost = 0;
    /// -1 means that no seed started it.
    int32_t indexOfStartingSeed = 0;
    std::string passthroughGroup;
    uint32_t qbfenUseIDevice = kNoInterconnectDevice;
    bool inversionNeeded = false;
};

} // namespace nQBSKW230
