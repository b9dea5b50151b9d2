// A control operation: which primitive of a runtime, and what to do with it.

#pragma once

#include "platform/runtime/tPrimitiveSettings.h"

namespace nQBTEV100 {

/// The operations that every supervisor knows; other kinds are between a caller and its supervisor.
inline constexpr uint32_t kControlCommit = 1;
inline constexpr uint32_t kControlUncommit = 4;

struct tControlOperation
{
    /// The runtime primitive ID.
    uint32_t identifier = kNoPrimitiveID;
    /// kControlCommit, kControlUncommit or an opcode of the supervisor's own; 0 with no primitive.
    uint32_t kind = 0;

    friend constexpr bool operator==(const tControlOperation&, const tControlOperation&) = default;
};

} // namespace nQBTEV100
