// The facade's one call up to the immediate routing context: an immediate connection that the coordinator does not take
// is made by a context for the call's host, which compiles the route and sends it on. The context implements these;
// this header names only what the facade knows already, so that the facade never sees the context's class.

#pragma once

#include "source/common/vocabulary.h"
#include "source/skwFacade/tDeviceTerminal.h"

#include <cstdint>
#include <string>

namespace nQBSKW230 {

/// Makes a context for the host (empty for this host), connects the two terminals through it and ends it.
void connectThroughImmediateContext(const std::string& host, const tDeviceTerminal& source,
                                    const tDeviceTerminal& destination, uint32_t option, tStatus2& status);

/// The same for disconnecting.
void disconnectThroughImmediateContext(const std::string& host, const tDeviceTerminal& source,
                                       const tDeviceTerminal& destination, tStatus2& status);

} // namespace nQBSKW230
