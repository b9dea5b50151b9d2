// The debug output of a Windows process goes to the debugger, if one listens.

#include "platform/os/debugOutput.h"

#include <windows.h>

namespace nQBOS {

void writeDebugOutput(const char* text)
{
    OutputDebugStringA(text);
}

} // namespace nQBOS
