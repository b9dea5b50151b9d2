// The compact-chassis test that the redirection decisions and the coordinator's URIs share: whether a compact chassis
// serves a terminal under its base name.

#pragma once

#include "qbskw/terminalIdentifier.h"
#include "source/common/vocabulary.h"

#include <string_view>

namespace nQBSKW230 {

/// Whether a terminal name ends in "HF", exactly so, after at least one other character: the compact-chassis devices
/// serve such terminals under their base names.
bool hasHFSuffix(std::string_view terminal);

/// Whether the kernel-side service counts the device as a compact chassis. False on an error status and for the
/// all-zero GUID, which asks nothing.
bool deviceIsCompactChassis(const tGUID& device, tStatus2& status);

} // namespace nQBSKW230
