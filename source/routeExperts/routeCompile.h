// What compiling a route decides besides checking it: which supervisor is to carry the route out, this library's
// redirect supervisor, which hands it to the routing coordinator, or the local one. Compiling itself is a part of the
// route specifier's implementation, written beside this decision.

#pragma once

#include "source/routeExperts/tRoutePrimitiveSettings.h"

#include <string_view>

namespace nQBSKW220 {

/// The supervisor of routes that stay with the driver framework; it lives outside this library.
inline constexpr std::string_view kLocalRouteSupervisor = "nQBSKW220::tRoutePrimitiveSupervisor";
/// This library's supervisor of routes that the coordinator carries out.
inline constexpr std::string_view kRedirectRouteSupervisor = "nQBSKW230::tZunaRedirectPrimitiveSupervisor";

/// Whether the route goes to the coordinator, by the redirection level. Level 0 keeps it local; any other level sends
/// a route with a terminal of a device that only the coordinator knows. Then a simulated device keeps the route local
/// unless simulated devices may be redirected, and the level decides: 1 when the kernel-side service says so for the
/// source device and some destination device, 2 unless a compact chassis is involved, 3 always, any other never.
///
/// Devices are asked about only for terminals that name one: a cleared terminal names none, whatever device it was
/// cleared on. False on an error status. A device query that fails leaves its error in the status and counts as a 0
/// answer.
bool shouldRedirectToCoordinator(const tRoutePrimitiveSettings& settings, nQBHASK100::tStatus2& status);

} // namespace nQBSKW220
