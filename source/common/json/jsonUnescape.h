// Decodes the escapes of a JSON string's raw content, which the reader hands out undecoded, into UTF-8.

#pragma once

#include <cstddef>
#include <cstdint>

namespace nQBSKW230 {

/// Where a decoding stands.
struct tJsonEscapeCursor
{
    /// UTF-8 bytes of a decoded \u escape still to be delivered, the next one in the low 8 bits.
    uint32_t pending;
    /// Raw bytes not yet read.
    uint64_t remaining;
    const char* next;
};

/// Reads four hexadecimal digits, when that many raw bytes remain and all are digits.
bool jsonParseHex4(tJsonEscapeCursor& cursor, uint16_t* out);

/// Decodes the digits of a \u escape whose backslash and u have been read, with the second half of a surrogate pair,
/// and queues the code point's UTF-8 bytes in `pending`. Whether the second half lies in the low-surrogate range is not
/// checked.
bool jsonDecodeUnicodeEscape(tJsonEscapeCursor& cursor);

/// Writes the decoded text of exactly `rawLength` raw bytes and a NUL to `out`, which needs `rawLength` + 1 bytes
/// (decoding never lengthens a text), and returns the position of the NUL. On a bad escape, a backslash as the last raw
/// byte, a zero byte in the raw text or a decoded zero byte it stops there, writes the NUL and returns null.
char* jsonUnescape(const char* raw, size_t rawLength, char* out);

/// Whether the raw name decodes to `key`. A decoded zero byte or an escape that cannot be decoded ends the name there.
bool jsonKeyEquals(const char* key, const char* rawName, size_t rawLength);

/// The result of one step of `jsonNextDecodedByte` when the raw text is used up.
inline constexpr int kJsonDecodedEnd = -1;
/// The result when an escape cannot be decoded.
inline constexpr int kJsonDecodedBad = -2;

/// The next decoded byte (0 to 255), kJsonDecodedEnd or kJsonDecodedBad.
int jsonNextDecodedByte(tJsonEscapeCursor& cursor);

} // namespace nQBSKW230
