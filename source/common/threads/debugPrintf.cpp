// Formatted debug output.

#include "source/common/threads/debugPrintf.h"

#include "platform/os/debugOutput.h"

#include <cstdio>

namespace nQBSKW230 {

void formatDebugText(char (&text)[kDebugTextSize], const char* format, va_list arguments)
{
    if (std::vsnprintf(text, sizeof text, format, arguments) < 0)
        text[0] = '\0';
    text[sizeof text - 1] = '\0';
}

void debugPrintf(const char* format, ...)
{
    char text[kDebugTextSize];
    va_list arguments;
    va_start(arguments, format);
    formatDebugText(text, format, arguments);
    va_end(arguments);
    nQBOS::writeDebugOutput(text);
}

} // namespace nQBSKW230
