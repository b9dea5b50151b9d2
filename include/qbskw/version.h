// The version of each interface generation, and the check that a caller's range overlaps the installed one.
//
// `getCurrentVersion` and `getOldestCompatibleVersion` neither read nor write the status. `compareVersion` does nothing
// when the status holds an error; when the ranges do not overlap it sets kStatusVersionMismatch and writes a trace line
// that names `component`, which may be null. Each namespace answers for its own generation's range, and any thread
// may call them.

#pragma once

#include "platform/vos/tRZVersion.h"
#include "qbskw/export.h"

namespace nQBSKW210 {

QBSKW_API nQBVOS::tRZVersion getCurrentVersion(int32_t& status);
QBSKW_API nQBVOS::tRZVersion getOldestCompatibleVersion(int32_t& status);
QBSKW_API void compareVersion(const nQBVOS::tRZVersion& callerCurrent, const nQBVOS::tRZVersion& callerOldestCompatible,
                              int32_t& status, const char* component);

} // namespace nQBSKW210

namespace nQBSKW220 {

QBSKW_API nQBVOS::tRZVersion getCurrentVersion(int32_t& status);
QBSKW_API nQBVOS::tRZVersion getOldestCompatibleVersion(int32_t& status);
QBSKW_API void compareVersion(const nQBVOS::tRZVersion& callerCurrent, const nQBVOS::tRZVersion& callerOldestCompatible,
                              int32_t& status, const char* component);

} // namespace nQBSKW220

namespace nQBSKW230 {

QBSKW_API nQBVOS::tRZVersion getCurrentVersion(int32_t& status);
QBSKW_API nQBVOS::tRZVersion getOldestCompatibleVersion(int32_t& status);
QBSKW_API void compareVersion(const nQBVOS::tRZVersion& callerCurrent, const nQBVOS::tRZVersion& callerOldestCompatible,
                              int32_t& status, const char* component);

} // namespace nQBSKW230
