// The status codes of routing. Those of the platform, such as kStatusMemoryFull, are in platform/vos/statusCodes.h.

#pragma once

#include "platform/vos/statusCodes.h"

namespace nQBSKW230 {

// Topographies and terminals.
inline constexpr int32_t kStatusIndexOutOfRange = -89100;
inline constexpr int32_t kStatusInvalidTerminal = -89106;
inline constexpr int32_t kStatusMalformedData = -89110;
inline constexpr int32_t kStatusTerminalNotFound = -89129;
inline constexpr int32_t kStatusDeviceNotAvailable = -89130;

// The route information table.
inline constexpr int32_t kStatusTableNotReady = -89111;
inline constexpr int32_t kStatusTableEmpty = -89112;
inline constexpr int32_t kStatusRowOutOfRange = -89113;
inline constexpr int32_t kStatusColumnOutOfRange = -89114;
inline constexpr int32_t kStatusElementOutOfRange = -89115;
inline constexpr int32_t kStatusUnknownTableProperty = -89116;
inline constexpr int32_t kStatusTablePropertyReadOnly = -89117;

// Route requests.
inline constexpr int32_t kStatusSourceNotFound = -89120;
inline constexpr int32_t kStatusDestinationNotFound = -89121;
inline constexpr int32_t kStatusInversionNotSupported = -89122;
inline constexpr int32_t kStatusRouteResourcesInUse = -89123;
inline constexpr int32_t kStatusRouteNotSupported = -89124;
inline constexpr int32_t kStatusTerminalInUse = -89127;
inline constexpr int32_t kStatusTerminalReserved = -89128;
inline constexpr int32_t kStatusIdenticalTerminals = -89131;
inline constexpr int32_t kStatusInvalidSignalModifiers = -89150;

} // namespace nQBSKW230
