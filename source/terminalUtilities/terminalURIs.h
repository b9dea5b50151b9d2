// The terminal URIs that the coordinator is sent: full terminal names in UTF-8, built through terminal utilities of
// this host. Each function makes its utilities for the call, and replaces the URI given.
//
// What these raise carries the place of the redirect helpers (source/zuna-interop/redirect/helpers), beside which they
// were first written and where callers and logs have always found their failures.

#pragma once

#include "qbskw/terminalIdentifier.h"
#include "source/common/vocabulary.h"

#include <cstdint>
#include <source_location>
#include <string>

namespace nQBSKW230 {

/// The URI of the device's terminal.
void getTerminalURI(const tGUID& device, const std::string& terminal, std::string& uri, tStatus2& status);

/// The full name, in UTF-8, of the terminal that the identifier stands for on the device.
void buildFullTerminalName(const tGUID& device, const tTerminalIdentifier& id, std::string& fullName, tStatus2& status);

/// The same, except that a compact chassis's "HF" terminal is named by its base name, and `oversampled` is then set to
/// true (and otherwise left as it is): the coordinator reaches such a terminal through the oversample clock.
void getDeviceTerminalURI(const tGUID& device, const tTerminalIdentifier& id, std::string& uri, bool& oversampled,
                          tStatus2& status);

/// The URI of a wired-OR member, whose kind must be 0 or 2 (kStatusInvalidArgument otherwise); `kindIsTwo` tells which.
void getWiredOrMemberURI(const tGUID& device, const std::string& terminal, int32_t kind, std::string& uri,
                         bool& kindIsTwo, tStatus2& status);

/// The "HF" rule: a compact chassis serves a terminal whose name ends in "HF" (hasHFSuffix) under its base name,
/// through the oversample clock. When the device is one (deviceIsCompactChassis), the two letters come off `terminal`
/// (a full name or a terminal's own) and the answer is true; nothing happens under an error status.
bool applyCompactChassisHFRule(const tGUID& device, std::string& terminal, tStatus2& status);

/// The place of the redirect helpers at the caller's line, for what the coordinator's URIs raise.
tOrigin redirectHelpersOrigin(const std::source_location& where = std::source_location::current());

} // namespace nQBSKW230
