// Tells whether a text is one JSON value by the standard's grammar. The in-place reader is lenient on purpose (numbers,
// literals as prefixes); text that is to enter a reply or a status as it stands must pass this stricter test first.

#pragma once

#include <cstddef>

namespace nQBSKW230 {

/// Whether the `length` bytes at `text` are exactly one JSON value, whitespace around it allowed, that the reader takes
/// whole where it is to stand: inside `depth` containers, which count against the reader's depth limit. Null text is
/// none.
bool isStrictJsonValue(const char* text, size_t length, unsigned depth = 0);

} // namespace nQBSKW230
