// What the operating system does with text: conversion through a code page, comparison that ignores case, the
// thread's last error and the system's message for an error. Windows does these itself; the POSIX side stands in for
// it with iconv and the Unicode simple case folding, keeping the same contracts and error numbers.

#pragma once

#include "platform/export.h"
#include "platform/os/errorNumbers.h"

#include <cstdint>
#include <string>

namespace nQBOS {

/// The system's ANSI code page; 1252 on the POSIX side.
inline constexpr uint32_t kAnsiCodePage = 0;
inline constexpr uint32_t kUsAsciiCodePage = 20127;
inline constexpr uint32_t kShiftJisCodePage = 932;

/// Converts `length` bytes in `codePage` to UTF-16. With a capacity of 0 it writes nothing and gives the units needed;
/// otherwise the units written. 0 means failure (an unknown code page, or too small a buffer), with the reason in
/// `lastError` (one of errorNumbers.h). A byte that means nothing in the code page gives a substitute; it is no
/// failure.
QBPLATFORM_API int32_t multiByteToWide(uint32_t codePage, const char* text, int32_t length, char16_t* out,
                                       int32_t capacity) noexcept;

/// The same the other way round. A character that the code page lacks becomes '?'.
QBPLATFORM_API int32_t wideToMultiByte(uint32_t codePage, const char16_t* text, int32_t length, char* out,
                                       int32_t capacity) noexcept;

/// -1, 0 or 1 as the first text sorts before, with or after the second in the user's default locale, ignoring case.
/// 0 too when the comparison cannot be made. Windows sorts linguistically; the POSIX side compares the units of the
/// simple case folding, so the two agree on what is equal and on the order of letters of one case-folded script.
QBPLATFORM_API int32_t compareNoCase(const char16_t* a, int32_t aLength, const char16_t* b, int32_t bLength) noexcept;

/// The calling thread's last error, as the functions here and the system set it.
QBPLATFORM_API uint32_t lastError() noexcept;
QBPLATFORM_API void setLastError(uint32_t error) noexcept;

/// The system's text for an error, as it gives it (a sentence with its line end). False when it has none.
QBPLATFORM_API bool systemMessage(uint32_t error, std::string& message);

} // namespace nQBOS
