// Conversions between narrow text in a code page and UTF-16, the code page chosen by a locale name. Counts are 32-bit
// and signed: a longer text throws exception::OutOfRange. An unknown locale name throws exception::InvalidLocale, and
// a conversion that the system refuses osdep::WinError.

#pragma once

#include <cstdint>

namespace qb::vrl {

/// "" gives the system's ANSI code page (0), "US-ASCII" 20127 and "cp932" 932.
uint32_t getCodePageId(const char* localeName);

/// Converts [begin, end) into the buffer [out, outEnd) and moves outEnd past what it wrote; gives the units written.
int32_t AnsiToWide(const char* begin, const char* end, const char* localeName, char16_t* out, char16_t*& outEnd);

/// The units that AnsiToWide would write.
int32_t AnsiToWideLength(const char* begin, const char* end, const char* localeName);

/// Converts [begin, end) into the buffer [out, outEnd) and moves outEnd past what it wrote; gives the bytes written. A
/// character that the code page lacks becomes the system's default character.
int32_t WideToAnsi(const char16_t* begin, const char16_t* end, const char* localeName, char* out, char*& outEnd);

/// The bytes that WideToAnsi would write.
int32_t WideToAnsiLength(const char16_t* begin, const char16_t* end, const char* localeName);

} // namespace qb::vrl
