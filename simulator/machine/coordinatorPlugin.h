// Hands the routing library's plug-in functions to the simulated coordinator, as the coordinator's loader would, and
// makes the sample boards known to it as devices whose routes the plug-in calculates.

#pragma once

#include <cstdint>

namespace nQBSIM {

/// A status code. A device that the coordinator knows as one of its own already stays its own.
int32_t offerSampleBoardsToCoordinator();

} // namespace nQBSIM
