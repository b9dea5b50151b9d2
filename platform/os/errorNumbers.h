// The operating system's error numbers, as Windows numbers them. The operating-system layer reports these on every
// system, so that callers test one set of numbers.

#pragma once

#include <cstdint>

namespace nQBOS {

inline constexpr uint32_t kErrorSuccess = 0;
inline constexpr uint32_t kErrorInvalidFunction = 1;
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorNotEnoughMemory = 8;
inline constexpr uint32_t kErrorNotReady = 21;
inline constexpr uint32_t kErrorGeneralFailure = 31;
inline constexpr uint32_t kErrorHandleEndOfFile = 38;
inline constexpr uint32_t kErrorNotSupported = 50;
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorSemaphoreTimeout = 121;
inline constexpr uint32_t kErrorInsufficientBuffer = 122;
inline constexpr uint32_t kErrorBusy = 170;
inline constexpr uint32_t kErrorAlreadyExists = 183;
inline constexpr uint32_t kErrorMoreData = 234;
inline constexpr uint32_t kErrorWaitTimeout = 258;
inline constexpr uint32_t kErrorNoMoreItems = 259;
/// Has no name of its own here; the platform templates map it all the same.
inline constexpr uint32_t kError639 = 639;
inline constexpr uint32_t kErrorIoPending = 997;
inline constexpr uint32_t kErrorKeyDeleted = 1018;
inline constexpr uint32_t kErrorIoDevice = 1117;
inline constexpr uint32_t kErrorInternalError = 1359;
inline constexpr uint32_t kErrorNoSystemResources = 1450;
inline constexpr uint32_t kErrorDeviceRemoved = 1617;
/// The device-setup functions' "key does not exist".
inline constexpr uint32_t kErrorSetupKeyDoesNotExist = 0xE0000204;

} // namespace nQBOS
