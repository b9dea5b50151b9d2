// What the terminal queries keep for the whole process: the cookie that stands for the runtime's devices as this
// process last saw them. The local change test and the network listener's change command share it.

#pragma once

#include "source/common/vocabulary.h"

#include <atomic>
#include <cstdint>

namespace nQBSKW230 {

/// A process-wide object; 0 until the first test.
struct tDeviceCookie
{
    std::atomic<uint32_t> value{0};
};

/// Whether the runtime's devices changed since the process last asked, through the shared cookie, which it then
/// updates. Callers on several threads may ask at once: each gets the runtime's answer for the cookie it read, and the
/// cookie never goes back to an older state. 0 on an error status.
uint32_t haveDevicesChangedSinceLastTest(tStatus2& status);

} // namespace nQBSKW230
