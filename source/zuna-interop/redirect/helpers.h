// Small operations that bridge the library's names and statuses to the coordinator's: the coordinator speaks in
// terminal URIs (full terminal names in UTF-8) and C status records, the rest of the library in device GUIDs, UTF-16
// names and tStatus2.

#pragma once

#include "qbskw/primitiveSettings.h"
#include "qbskw/terminalIdentifier.h"
#include "source/common/status/tCStatus.h"
#include "source/common/vocabulary.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nQBSKW230 {

/// The index of the slash that ends the device part of a full name: the first one at index 1 or later. -1 when there
/// is none, or the name is shorter than two characters.
int64_t findDeviceSeparator(std::string_view fullName);

/// Whether two full names (UTF-8) name one terminal: device parts equal under Unicode case folding, terminal parts
/// equal ignoring ASCII case. An empty name equals nothing. A name without a separator is all terminal part.
bool terminalNamesEqual(std::string_view a, std::string_view b, tStatus2& status);

/// Appends the UTF-8 form of the text up to its NUL. A high surrogate takes the next unit with it unchecked, and is
/// dropped when it ends the text; every other unit, a lone low surrogate too, is a code point of its own.
void wideToUtf8(const char16_t* text, std::string& out, tStatus2& status);

/// Takes a coordinator status by the precedence rule, whatever `status` holds. A description that the coordinator
/// translated into report items becomes the status's description, with the coordinator's place. Returns false when
/// the record could not be taken whole.
bool mergeCoordinatorStatus(const tCStatus& record, tStatus2& status);

// Terminal URIs. Each asks terminal utilities of this host of its own making, and replaces the URI given.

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

// URIs kept in settings objects, built on first use: an empty URI in the settings means not built yet. The index must
// be below the settings' count of destinations or terminals (kStatusInvalidArgument otherwise). The reference is to the
// text that the settings keep.

/// The full name of the route's destination `index`, built from its device and terminal identifier.
const std::string& getCachedDestinationName(nQBSKW220::tRoutePrimitiveSettings& settings, uint32_t index,
                                            tStatus2& status);

/// The URI of the operation's terminal `index`, built from its device and local name.
const std::string& getCachedTerminalURI(tTerminalOperationPrimitiveSettings& settings, uint32_t index,
                                        tStatus2& status);

/// Whether the identifier names no terminal at all: both its words are 0.
inline bool isNoTerminal(const tTerminalIdentifier& terminal)
{
    return terminal == tTerminalIdentifier{0, 0};
}

/// The "HF" rule: a compact chassis serves a terminal whose name ends in "HF" (hasHFSuffix) under its base name,
/// through the oversample clock. When the device is one (deviceIsCompactChassis), the two letters come off `terminal`
/// (a full name or a terminal's own) and the answer is true; nothing happens under an error status.
bool applyCompactChassisHFRule(const tGUID& device, std::string& terminal, tStatus2& status);

} // namespace nQBSKW230
