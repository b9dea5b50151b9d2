// What a process holds of the system: its open descriptors (handles on Windows) and its threads, so that a test can
// see that a server gives back what its connections took.

#pragma once

#include <cstddef>
#include <optional>

namespace nTest {

/// The process's open descriptors or handles; nothing where the system cannot tell.
std::optional<size_t> openDescriptors();

/// The process's threads; nothing where the system cannot tell.
std::optional<size_t> runningThreads();

} // namespace nTest
