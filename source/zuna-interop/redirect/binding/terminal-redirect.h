// Terminal questions that only the coordinator can answer: whether it knows a terminal that a route names, and the
// canonical name of a terminal on a device that only it knows.

#pragma once

#include "source/common/vocabulary.h"

#include <string>

namespace nQBSKW230 {

/// Whether the coordinator accepts the terminal URI; nothing is asked while the effective redirection level is 0. A
/// terminal that the coordinator does not know gives kStatusSourceNotFound for a source, kStatusDestinationNotFound
/// for a destination, with the URI as the description's terminal item. Any other failure of the question is dropped.
bool checkTerminalRedirect(const std::string& uri, bool isSource, tStatus2& status);

/// Replaces `out` by the canonical name of the terminal that the device calls `terminal` (ignoring ASCII case): an
/// alias's canonical name, or the name as the coordinator spells it. kStatusDeviceNameNotFound when the coordinator
/// cannot list the device's terminals, kStatusTerminalNotFound when none has that name. Names are UTF-8; the answer
/// is widened byte by byte.
void canonicalNameFromCoordinator(const char* device, const char* terminal, std::u16string& out, tStatus2& status);

} // namespace nQBSKW230
