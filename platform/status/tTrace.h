// The status library's trace, and the check points that report through it.

#pragma once

#include "platform/export.h"

#include <cstdint>

namespace nQBHASK100 {

/// Builds one line at a time for the debug output. Each thread has its own; a line that is too long is cut.
class QBPLATFORM_API tTrace
{
public:
    static tTrace& getInstance(const void* context);

    void putPrefix(const char* component, uint32_t version, uint32_t line, const char* file, uint32_t category,
                   uint32_t traceType);
    [[gnu::format(printf, 2, 3)]] void putf(const char* format, ...);
    void endl();

private:
    char line_[512] = {};
};

/// Whether the check point at that place is active.
QBPLATFORM_API bool evalCheck(const char* severity, const char* component, uint32_t version, uint32_t line,
                              const char* file);

/// Tells whoever watches check points that the condition did not hold.
QBPLATFORM_API void notificationAction(const char* severity, const char* component, uint32_t version, uint32_t line,
                                       const char* file, const char* condition);

/// Decides how the program goes on after a failed check; here it always just goes on.
QBPLATFORM_API void continuationAction(const char* severity, const char* component, uint32_t version, uint32_t line,
                                       const char* file);

} // namespace nQBHASK100
