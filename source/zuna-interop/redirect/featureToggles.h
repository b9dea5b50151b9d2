// The two feature toggles that steer the route redirect supervisor, read when a supervisor starts: whether it keeps the
// tickets of released routes for the next reserve, and which state it asks the coordinator to bring a calculated
// route to.

#pragma once

#include "source/common/status/tCStatus.h"

#include <cstdint>

namespace nQBSKW230 {

inline constexpr const char* kCacheRouteTicketsToggle = "ZunaRedirectionCacheRouteTickets";
inline constexpr const char* kCalculationTargetStateToggle = "ZunaRedirectionCalculationTargetState";

/// The largest calculation target state: reserved and programmed by the calculation.
inline constexpr uint32_t kLargestCalculationTargetState = 2;

struct tRedirectToggles
{
    bool cacheRouteTickets = true;
    uint32_t calculationTargetState = 1;
};

/// Reads both toggles into `toggles`, which keep their defaults where a toggle cannot be read. A toggle that is not set
/// is no failure; any other failure goes into `record`, and so does a target state above 2, which is refused.
void readRedirectToggles(tRedirectToggles& toggles, tCStatus& record);

} // namespace nQBSKW230
