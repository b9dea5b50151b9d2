// The status codes of the platform's libraries. Below 0 is an error, above 0 a warning.

#pragma once

#include <cstdint>

namespace nQBVOS {

inline constexpr int32_t kStatusSuccess = 0;

// The platform library.
inline constexpr int32_t kStatusInvalidArgument = -50003;
inline constexpr int32_t kStatusNullPointer = -50004;
inline constexpr int32_t kStatusSoftwareFault = -50150;
inline constexpr int32_t kStatusOverflow = -50175;
inline constexpr int32_t kStatusResourceNotInitialized = -50205;
inline constexpr int32_t kStatusLibraryNotFound = -50251;
inline constexpr int32_t kStatusInterfaceNotFound = -50252;
inline constexpr int32_t kStatusVersionMismatch = -50253;
inline constexpr int32_t kStatusNotSupported = -50256;
inline constexpr int32_t kStatusMemoryFull = -50352;
inline constexpr int32_t kStatusReplyTooSmall = -50407;
inline constexpr int32_t kStatusTimeout = -50550;

// The object library.
inline constexpr int32_t kStatusClassNotFound = -88302;
inline constexpr int32_t kStatusAbstractClass = -88306;
inline constexpr int32_t kStatusWrongClass = -89000;

// The streams.
inline constexpr int32_t kWarningEndOfData = 88800;
inline constexpr int32_t kStatusEndOfData = -88800;

// The runtime library.
inline constexpr int32_t kStatusDriverDeviceGUIDNotFound = -88705;
inline constexpr int32_t kStatusDeviceIdentifierNotFound = -88708;
inline constexpr int32_t kStatusDeviceNameNotFound = -88717;

} // namespace nQBVOS
