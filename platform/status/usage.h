// The usage numbers, under which a description holds its items, that routing errors use.

#pragma once

#include <cstdint>

namespace nQBHASK100 {

inline constexpr int32_t kUsageTypeTerminalString = 2;
inline constexpr int32_t kUsageTypeSourceTerminal = 5;
inline constexpr int32_t kUsageTypeDestinationTerminal = 6;
inline constexpr int32_t kUsageTypeAttributeIdentifier = 43;
inline constexpr int32_t kUsageTypeSourceDevice = 96;
inline constexpr int32_t kUsageTypeDestinationDevice = 97;
inline constexpr int32_t kUsageTypeSpecifiedValue = 204;
inline constexpr int32_t kUsageTypeBlankLine = 223;

} // namespace nQBHASK100
