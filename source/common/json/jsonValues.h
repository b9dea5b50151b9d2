// Reads a member's text or number where the member lookup left off.

#pragma once

#include "source/common/json/jsonParse.h"

namespace nQBSKW230 {

/// The raw content of the string value at `valueText` (whitespace before it skipped) and its raw length: not decoded
/// and not NUL-terminated. The empty string and 0 for null text or any other value.
const char* jsonGetString(const char* valueText, size_t* length);

/// The value of the number at `valueText` (whitespace before it skipped) as `jsonNumberToInt` gives it; 0 for null
/// text, any other value or a failed conversion.
int32_t jsonGetInt(const char* valueText);

/// An integer is read as C's "%i" reads it from the number's first byte: a leading 0 means octal, and the reading is
/// not held to the token's length. A value outside 32 bits gives -2147483648. A number with a fraction or an exponent
/// is read in the current C locale's notation and truncated toward zero, with -2147483648 outside the 32-bit range.
/// False when nothing could be read.
bool jsonNumberToInt(const tJsonToken& number, int32_t* out);

} // namespace nQBSKW230
