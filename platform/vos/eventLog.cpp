// The event log writes to the debug output, and tells the call log what it wrote.

#include "platform/vos/eventLog.h"

#include "platform/os/debugOutput.h"
#include "platform/vos/faults.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace nQBVOS {

void pkgModulePackageEventLog(uint32_t event, const char* moduleName, const char*, const char* category,
                              tStageFunction*)
{
    platformCalls().note("packageEvent", std::to_string(event) + " " + moduleName + " " + category);
}

void _vosLogEvent(const char* category, const char* locationPrefix, uint32_t level, const char* text,
                  const char* format, ...)
{
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);

    const std::string line = std::string(locationPrefix) + text + message;
    nQBOS::writeDebugOutput(line.c_str());
    platformCalls().note("logEvent", std::string(category) + " " + std::to_string(level) + " " + line);
}

} // namespace nQBVOS
