// Inserts JSON values into a text where it lies, in a caller's buffer whose size the writer never needs to know.
//
// An in-place buffer holds the text, its terminating NUL, free space that is all NUL, and "J" in its last byte. Whoever
// enlarges one NUL-fills the new free space and moves the "J" to the new last byte. Nothing here allocates.

#pragma once

#include <cstddef>
#include <cstdint>

namespace nQBSKW230 {

/// The last byte of every in-place buffer.
inline constexpr char kJsonBufferEnd = 'J';

/// The bytes that `jsonEscapeCopy` writes for `text` (0 for null).
size_t jsonEscapedLength(const char* text);

/// Writes `text` escaped as the inside of a JSON string, without quotes or a NUL, and returns the end of what it wrote.
/// UTF-8 passes through unchanged and unchecked.
char* jsonEscapeCopy(char* out, const char* text);

/// Makes room for `size` bytes at `pos` and returns where they go, or null, with the text unchanged, when the free
/// space is too small. On an opening brace or bracket the room is the container's first member, on a closing one its
/// last, on the text's NUL the end of the text; a comma is added where the container already holds something.
char* jsonOpenSlot(char* pos, size_t size);

/// Opens the slot of a member whose value takes `valueSize` bytes, writes `"key":` (nothing for a null key) and returns
/// where the value goes, or null.
char* jsonOpenMember(char* pos, const char* key, size_t valueSize);

// Each put writes `"key":value` (only the value for a null key) through `jsonOpenSlot` and returns the position just
// after the value, or null when it did not fit. A null string value is written as an empty string.
char* jsonPutString(char* pos, const char* key, const char* value);
char* jsonPutBool(char* pos, const char* key, bool value);
char* jsonPutInt(char* pos, const char* key, int32_t value);
char* jsonPutUInt(char* pos, const char* key, uint32_t value);
char* jsonPutU64(char* pos, const char* key, uint64_t value);

/// The member "line" as a signed decimal.
char* jsonPutLine(char* pos, int32_t line);

} // namespace nQBSKW230
