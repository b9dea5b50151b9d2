// The results that the system-configuration objects return, and the one mapping from a library status code to such a
// result. The configuration framework understands only these 32-bit results, so every failure inside the expert ends
// up as one of them.

#pragma once

#include "source/common/threads/comInterfaceMap.h"

#include <cstdint>

namespace nQBSKW230 {

inline constexpr tHResult kResultInvalidArgument = static_cast<tHResult>(0x80070057);
inline constexpr tHResult kResultUnexpected = static_cast<tHResult>(0x8000FFFF);
/// A property holds a value of another kind than the one asked for or given.
inline constexpr tHResult kResultTypeMismatch = static_cast<tHResult>(0x80040370);
/// The property bag holds no property of that tag.
inline constexpr tHResult kResultNoSuchProperty = static_cast<tHResult>(0x80040371);
/// The expert knows no item of that name.
inline constexpr tHResult kResultItemNotFound = static_cast<tHResult>(0x80040375);

inline bool failed(tHResult result)
{
    return result < 0;
}

/// The result for a status code: memory, argument, look-up, support and pointer failures get their standard results;
/// any other code is passed on unchanged, so 0 stays success and a warning stays a success code.
tHResult statusToHResult(int32_t status);

} // namespace nQBSKW230
