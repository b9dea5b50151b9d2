// Names, text and statuses between the library and the coordinator: the coordinator speaks in terminal URIs (full
// terminal names in UTF-8) and C status records, the rest of the library in UTF-16 names and tStatus2. What these
// raise is located in source/zuna-interop/redirect/helpers, where callers and logs have always found it.

#pragma once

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

} // namespace nQBSKW230
