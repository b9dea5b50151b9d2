// The status codes of routing. Those of the platform, such as kStatusMemoryFull, are in platform/vos/statusCodes.h.

#pragma once

#include "platform/vos/statusCodes.h"

namespace nQBSKW230 {

// Topographies and terminals.
inline constexpr int32_t kStatusIndexOutOfRange = -89100;
inline constexpr int32_t kStatusInvalidTerminal = -89106;
/// Data that cannot be read: a stored topography, a reply, or a setting out of its range. The coordinator answers the
/// same number for a route that it does not hold (its QBZUNAAPI_STATUS_ROUTE_NOT_FOUND), and the library compares the
/// coordinator's answers by the coordinator's name, never by this one.
inline constexpr int32_t kStatusMalformedData = -89110;
inline constexpr int32_t kStatusTerminalNotFound = -89129;
inline constexpr int32_t kStatusDeviceNotAvailable = -89130;

// The route information table.
inline constexpr int32_t kStatusTableNotReady = -89111;
/// Setting a string that the table does not take (neither its host nor its device); shares its value with a table
/// that is not ready.
inline constexpr int32_t kStatusTableStringNotSupported = kStatusTableNotReady;
inline constexpr int32_t kStatusTableEmpty = -89112;
inline constexpr int32_t kStatusRowOutOfRange = -89113;
inline constexpr int32_t kStatusColumnOutOfRange = -89114;
inline constexpr int32_t kStatusElementOutOfRange = -89115;
inline constexpr int32_t kStatusUnknownTableProperty = -89116;
inline constexpr int32_t kStatusTablePropertyReadOnly = -89117;

// Route requests.
/// A terminal name that its device does not have. Compile refines it to a code that says why, where it can; what stays
/// shares its value with the platform's kStatusSoftwareFault, but is the caller's name to fix, not a fault of the
/// library.
inline constexpr int32_t kStatusTerminalNotResolved = nQBVOS::kStatusSoftwareFault;
inline constexpr int32_t kStatusSourceNotFound = -89120;
inline constexpr int32_t kStatusDestinationNotFound = -89121;
inline constexpr int32_t kStatusInversionNotSupported = -89122;
inline constexpr int32_t kStatusRouteResourcesInUse = -89123;
inline constexpr int32_t kStatusRouteNotSupported = -89124;
inline constexpr int32_t kStatusTerminalInUse = -89127;
inline constexpr int32_t kStatusTerminalReserved = -89128;
inline constexpr int32_t kStatusIdenticalTerminals = -89131;
inline constexpr int32_t kStatusInvalidSignalModifiers = -89150;

/// Failures of a polarity attribute that concern no terminal: their descriptions name none.
inline constexpr int32_t kStatusPolarityFailureA = -89133;
inline constexpr int32_t kStatusPolarityFailureB = -89134;
inline constexpr int32_t kStatusPolarityFailureC = -89135;

// Why a back-plane terminal is not available on a device. Where two codes differ only by A and B, A is for a device
// that reports attribute word 5 and B for one that does not.
inline constexpr int32_t kStatusBackplaneSourceUnavailable = -89141;
inline constexpr int32_t kStatusBackplaneDestinationUnavailable = -89142;
inline constexpr int32_t kStatusStarSourceUnavailableA = -89151;
inline constexpr int32_t kStatusStarSourceUnavailableB = -89152;
inline constexpr int32_t kStatusStarDestinationUnavailableA = -89153;
inline constexpr int32_t kStatusStarDestinationUnavailableB = -89154;
inline constexpr int32_t kStatusStarDestinationUnsupported = -89155;
inline constexpr int32_t kStatusStarSourceUnsupported = -89156;
inline constexpr int32_t kStatusNumberedStarSourceUnavailableA = -89157;
inline constexpr int32_t kStatusNumberedStarSourceUnavailableB = -89158;
inline constexpr int32_t kStatusNumberedStarDestinationUnavailableA = -89159;
inline constexpr int32_t kStatusNumberedStarDestinationUnavailableB = -89160;
inline constexpr int32_t kStatusClock10InUnavailableA = -89161;
inline constexpr int32_t kStatusClock10InUnavailableB = -89162;
inline constexpr int32_t kStatusDStarDestinationUnavailable = -89164;
inline constexpr int32_t kStatusDStarSourceUnavailable = -89165;
inline constexpr int32_t kStatusNumberedDStarSourceUnavailable = -89166;
inline constexpr int32_t kStatusNumberedDStarDestinationUnavailable = -89167;

// Coordinator redirection.
/// A failure with no code of its own, such as an immediate route through the coordinator when it cannot be made there.
inline constexpr int32_t kStatusGenericFailure = -1;

} // namespace nQBSKW230
