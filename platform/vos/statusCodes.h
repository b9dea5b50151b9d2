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

// The object library's remote calls.
/// The connection to a host could not be made or broke, or the peer broke the wire format.
inline constexpr int32_t kStatusRPCTransportFailure = -88340;
inline constexpr int32_t kStatusRPCHostNotFound = -88341;
/// A frame, request, reply capacity or status buffer above the transport's limit.
inline constexpr int32_t kStatusRPCFrameTooLarge = -88342;
/// A socket handle that the connection has no open socket of.
inline constexpr int32_t kStatusRPCSocketNotFound = -88343;
inline constexpr int32_t kStatusRPCListenerNotFound = -88344;
inline constexpr int32_t kStatusRPCListenerExists = -88345;
inline constexpr int32_t kStatusRPCServerRunning = -88346;
/// A server that holds as much for calls in flight as its bound allows; the call was not run.
inline constexpr int32_t kStatusRPCServerBusy = -88347;

// The streams.
inline constexpr int32_t kWarningEndOfData = 88800;
inline constexpr int32_t kStatusEndOfData = -88800;

// The runtime library.
inline constexpr int32_t kStatusDriverDeviceGUIDNotFound = -88705;
inline constexpr int32_t kStatusDeviceIdentifierNotFound = -88708;
inline constexpr int32_t kStatusDeviceNameNotFound = -88717;
/// Devices and primitives of another host are not served yet.
inline constexpr int32_t kStatusRemoteHostNotSupported = -88720;
/// A device name that another device already has.
inline constexpr int32_t kStatusDeviceNameInUse = -88721;
inline constexpr int32_t kStatusPrimitiveNotFound = -88722;
inline constexpr int32_t kStatusPrimitiveExists = -88723;
/// The runtime is not in the state that the operation needs, such as a commit before a reserve.
inline constexpr int32_t kStatusRuntimeWrongState = -88724;
/// A supervisor called the runtime that is calling it.
inline constexpr int32_t kStatusRuntimeBusy = -88725;
inline constexpr int32_t kStatusMalformedChangeList = -88726;

// The platform templates, many of them mapped from the operating system's error numbers.
inline constexpr int32_t kStatusTemplateMemoryFull = -52000;
inline constexpr int32_t kStatusTemplateNotSupported = -52002;
inline constexpr int32_t kStatusTemplateSystemError = -52003;
inline constexpr int32_t kStatusTemplateInvalidParameter = -52005;
inline constexpr int32_t kStatusTemplateNotFound = -52006;
inline constexpr int32_t kStatusTemplateTimeout = -52007;
inline constexpr int32_t kStatusTemplateInternalError = -52008;
inline constexpr int32_t kStatusTemplateAccessDenied = -52009;
inline constexpr int32_t kStatusTemplateNotReady = -52010;
inline constexpr int32_t kWarningTemplatePending = 52011;
inline constexpr int32_t kStatusTemplateEndOfFile = -52012;
inline constexpr int32_t kStatusTemplateAlreadyExists = -52013;
inline constexpr int32_t kStatusTemplateBufferTooSmall = -52019;
inline constexpr int32_t kStatusTemplateDeviceRemoved = -52020;
inline constexpr int32_t kStatusTemplateSystemError639 = -52021;
inline constexpr int32_t kStatusTemplateBusy = -52031;

} // namespace nQBVOS
