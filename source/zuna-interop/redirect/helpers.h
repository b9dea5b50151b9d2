// Terminal tests that the redirection decisions and the coordinator's URIs share: whether an identifier names no
// terminal, and whether a compact chassis serves a terminal under its base name.

#pragma once

#include "qbskw/terminalIdentifier.h"
#include "source/common/vocabulary.h"

#include <string_view>

namespace nQBSKW230 {

/// Whether the identifier names no terminal at all: both its words are 0.
inline bool isNoTerminal(const tTerminalIdentifier& terminal)
{
    return terminal == tTerminalIdentifier{0, 0};
}

/// Whether a terminal name ends in "HF", exactly so, after at least one other character: the compact-chassis devices
/// serve such terminals under their base names.
bool hasHFSuffix(std::string_view terminal);

/// Whether the kernel-side service counts the device as a compact chassis. False on an error status and for the
/// all-zero GUID, which asks nothing.
bool deviceIsCompactChassis(const tGUID& device, tStatus2& status);

} // namespace nQBSKW230
