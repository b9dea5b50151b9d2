// Whether route work goes to the routing coordinator or stays with this library. The decision is made from the
// redirection levels that an administrator sets in the registry and from what the kernel-side service says of the
// devices involved.
//
// The device tests are shared by every decision; each decision keeps rules of its own: the facade's below, the
// specifiers' in their compile.

#pragma once

#include "source/common/vocabulary.h"

#include <string_view>

namespace nQBSKW230 {

/// What ends the name of a terminal that a compact chassis serves under its base name, through the oversample clock.
inline constexpr std::string_view kCompactChassisHFSuffix = "HF";

/// Whether a terminal name ends in "HF", exactly so, after at least one other character.
bool hasHFSuffix(std::string_view terminal);

/// Whether the kernel-side service counts the device as a compact chassis. False on an error status and for the
/// all-zero GUID, which asks nothing.
bool deviceIsCompactChassis(const tGUID& device, tStatus2& status);

/// Whether the kernel-side service counts the device as simulated. False on an error status and for the all-zero
/// GUID, which asks nothing. A failed query leaves its error in the status and answers false.
bool isSimulatedDeviceQuery(const tGUID& device, tStatus2& status);

/// Whether the kernel-side service hands a route between the two devices to the coordinator at level 1. False on an
/// error status and when either GUID is all zero, which asks nothing.
bool shouldRedirectDevicePairQuery(const tGUID& source, const tGUID& destination, tStatus2& status);

/// The facade's decision for one route on this host (a reset passes its device as both ends). False on an error
/// status; callers look at the status before the answer, which is not to be used with an error in it.
///
/// Level 0 keeps everything local. Any other level sends a device that the runtime does not know to the coordinator.
/// Then a simulated device stays local unless simulated devices may be redirected, and the level decides: 1 when the
/// kernel-side service says so for the pair, 2 unless a compact chassis is involved, 3 always, any other level never.
bool isRedirectedRoute(const tGUID& source, const tGUID& destination, tStatus2& status);

} // namespace nQBSKW230
