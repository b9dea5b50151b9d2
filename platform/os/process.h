// Starting and ending other programs: for a program that needs a second process beside it, such as a host that serves
// this machine's devices to another.

#pragma once

#include "platform/export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nQBOS {

/// An opaque handle, valid until `processClose`.
struct tProcess;

/// Starts the program at `path` with the arguments, which reach it as they are given; it shares the caller's standard
/// output and error. On Windows the path may leave out ".exe". Null on failure.
QBPLATFORM_API tProcess* processStart(const std::string& path, const std::vector<std::string>& arguments) noexcept;

/// Ends the process at once, without letting it clean up.
QBPLATFORM_API void processKill(tProcess* process) noexcept;

/// Waits up to `milliseconds` for the process to end. True when it ended, with its exit code.
QBPLATFORM_API bool processWait(tProcess* process, uint32_t milliseconds, int32_t& exitCode) noexcept;

/// Gives the handle back. A process that still runs goes on by itself.
QBPLATFORM_API void processClose(tProcess* process) noexcept;

} // namespace nQBOS
