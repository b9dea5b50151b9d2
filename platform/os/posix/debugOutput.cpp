// The debug output of a POSIX process is its standard error stream, when it is asked for.

#include "platform/os/debugOutput.h"

#include <cstdio>
#include <cstdlib>

namespace nQBOS {

void writeDebugOutput(const char* text)
{
    // Quiet unless asked, as a debugger's output window is.
    static const bool wanted = std::getenv("QB_DEBUG_OUTPUT") != nullptr;
    if (wanted)
        std::fputs(text, stderr);
}

} // namespace nQBOS
