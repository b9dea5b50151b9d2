// The platform's event log.

#pragma once

#include "platform/export.h"

#include <cstdint>

namespace nQBVOS {

using tStageFunction = int32_t(uint32_t stage);

/// Records that a module is passing one of its start-up or shut-down stages.
QBPLATFORM_API void pkgModulePackageEventLog(uint32_t event, const char* moduleName, const char* buildText,
                                             const char* category, tStageFunction* stageFunction);

/// Writes the prefix, the text and the formatted message to the debug output.
[[gnu::format(printf, 5, 6)]] QBPLATFORM_API void _vosLogEvent(const char* category, const char* locationPrefix,
                                                               uint32_t level, const char* text, const char* format,
                                                               ...);

} // namespace nQBVOS
