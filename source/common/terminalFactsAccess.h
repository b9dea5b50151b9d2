// The one question that the route error describer must put to the facade, which stands above it: what a device says
// of a terminal name. The request experts implement it, where the facade is known.

#pragma once

#include "source/common/vocabulary.h"

#include <string>
#include <string_view>

namespace nQBSKW230 {

/// The device's attribute words as the kernel-side service reports them, and whether the device's topography has the
/// name at all, whatever the device's terminal-set mask hides.
struct tTerminalFacts
{
    uint32_t attribute1 = 0;
    int32_t attribute2 = -1;
    uint32_t attribute4 = 0;
    uint32_t attribute5 = 0;
    bool inTopography = false;
};

/// Asks the facade of this host (`remote` 0) or of `host`. Failures go into `status`, and `facts` is then not to be
/// used. Nothing on an error status.
void queryTerminalFacts(uint32_t remote, const std::string& host, const tGUID& device, std::string_view terminal,
                        tTerminalFacts& facts, tStatus2& status);

} // namespace nQBSKW230
