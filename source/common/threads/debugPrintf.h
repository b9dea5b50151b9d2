// Formatted text for whoever debugs the process.

#pragma once

#include <cstdarg>
#include <cstddef>

namespace nQBSKW230 {

/// The room of one formatted text, its NUL included: a longer text is cut to 511 characters.
inline constexpr size_t kDebugTextSize = 512;

/// Formats into `text`, which always ends with a NUL.
void formatDebugText(char (&text)[kDebugTextSize], const char* format, va_list arguments);

/// Formats as printf does and sends the text to the debug output.
[[gnu::format(printf, 1, 2)]] void debugPrintf(const char* format, ...);

} // namespace nQBSKW230
