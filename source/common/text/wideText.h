// Moving names between the library's narrow and wide strings byte for byte, with no code page: a byte widens to the
// unit of the same value (Latin-1) and a unit narrows to its low byte. Terminal and host names travel this way.

#pragma once

#include <cstdint>
#include <string>

namespace nQBSKW230 {

/// Replaces the wide text. Nothing when the status holds an error; kStatusMemoryFull when the wide string cannot hold
/// the text.
void widenString(const std::string& narrow, std::u16string& wide, int32_t& status);

/// Replaces the narrow text; a unit above U+00FF loses its high byte. Nothing when the status holds an error;
/// kStatusMemoryFull when the narrow string cannot hold the text.
void narrowString(const std::u16string& wide, std::string& narrow, int32_t& status);

} // namespace nQBSKW230
