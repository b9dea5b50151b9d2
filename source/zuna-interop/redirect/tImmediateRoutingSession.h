// The process-wide coordinator session through which immediate connections are redirected.

#pragma once

#include "platform/vos/sync.h"

#include <cstdint>

namespace nQBSKW230 {

/// Made on first use and ended when the module unloads.
struct tImmediateRoutingSession
{
    /// The coordinator's handle; 0 until the session is made.
    uint64_t session = 0;

    /// Not 0 once the session has been made.
    nQBVOS::tSyncAtomicU32 created{0};

    /// Destroys the coordinator session when there is one, and clears the flag. Reports nothing.
    void end();
};

} // namespace nQBSKW230
