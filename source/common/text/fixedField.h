// Copies text into and out of the fixed-size character fields of plain records. A field's writer may have filled it
// to its last byte without a NUL, so a field is read no further than its size, and a field that is written is cut to
// leave room for its NUL.

#pragma once

#include <cstddef>
#include <cstdint>

namespace nQBSKW230 {

/// Copies the text at `from` into the `toSize` bytes at `to` (at least 1) and NUL-fills the rest of them. The text ends
/// at its NUL or after `fromSize` bytes, whichever comes first, and is cut to `toSize` - 1 bytes. Null is the empty
/// text.
void copyField(char* to, size_t toSize, const char* from, size_t fromSize = SIZE_MAX);

} // namespace nQBSKW230
