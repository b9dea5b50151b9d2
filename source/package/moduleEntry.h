// The module's staged start-up and shut-down, the same on every system.

#pragma once

#include <cstdint>

namespace nQBSKW230 {

/// The values are those that Windows passes to DllMain.
enum tEntryReason : uint32_t
{
    kProcessDetach = 0,
    kProcessAttach = 1,
    kThreadAttach = 2,
    kThreadDetach = 3
};

/// False when an attach failed, which has then been logged. A detach undoes only the stages that succeeded.
bool moduleEntry(uint32_t reason);

/// Returns a status code.
int32_t runModuleStage(uint32_t stage);

} // namespace nQBSKW230
