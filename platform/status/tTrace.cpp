// Trace lines go to the debug output and to the platform's call log.

#include "platform/status/tTrace.h"

#include "platform/os/debugOutput.h"
#include "platform/vos/faults.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace nQBHASK100 {

tTrace& tTrace::getInstance(const void*)
{
    thread_local tTrace trace;
    return trace;
}

void tTrace::putPrefix(const char* component, uint32_t, uint32_t line, const char* file, uint32_t, uint32_t)
{
    std::snprintf(line_, sizeof line_, "[%s] %s(%u): ", component, file, line);
}

void tTrace::putf(const char* format, ...)
{
    const size_t used = std::strlen(line_);
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line_ + used, sizeof line_ - used, format, arguments);
    va_end(arguments);
}

void tTrace::endl()
{
    nQBOS::writeDebugOutput((std::string(line_) + "\n").c_str());
    nQBVOS::platformCalls().note("trace", line_);
    line_[0] = '\0';
}

bool evalCheck(const char*, const char*, uint32_t, uint32_t, const char*)
{
    return true;
}

void notificationAction(const char* severity, const char*, uint32_t, uint32_t, const char*, const char* condition)
{
    nQBVOS::platformCalls().note("checkFailed", std::string(severity) + " " + condition);
}

void continuationAction(const char*, const char*, uint32_t, uint32_t, const char*) {}

} // namespace nQBHASK100
