// Reads the place that a status record's JSON names into fixed-size fields, decoding the strings and cutting them to
// the room that the fields have, without allocating.

#pragma once

#include <cstddef>

namespace nQBSKW230 {

/// The decoded text of the string member `key` of the object `json`, cut to its first (or, with `keepEnd`, its last)
/// `keep` bytes, and a NUL, in `out` (keep + 1 bytes). An absent member or one that is no string gives "". A decoding
/// that fails keeps what came before the failure. Returns the decoded length before the cut.
size_t readRecordString(const char* json, const char* key, char* out, size_t keep, bool keepEnd);

/// The "file" member in `out` (101 bytes): a longer path keeps its last 100 bytes, and with `trimSeparators` loses any
/// backslashes that the cut left at its front. Returns the start of the path in `out`.
const char* readRecordFile(const char* json, char* out, bool trimSeparators);

/// The room of a record file field, without its NUL.
inline constexpr size_t kRecordFileKept = 100;

} // namespace nQBSKW230
