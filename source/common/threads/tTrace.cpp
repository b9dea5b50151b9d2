// The trace objects of the platform templates.

#include "source/common/threads/tTrace.h"

#include "source/common/avos/tAvosStatus.h"
#include "source/common/threads/debugPrintf.h"

#include <algorithm>
#include <cstring>

namespace nQBSKW230::nQBAVOS000 {
namespace {

// Built before any code runs, and taken down at exit after every object built later.
constinit tConsoleTraceDestination consoleDestination;
constinit tTrace trace(&consoleDestination);

} // namespace

void tConsoleTraceDestination::writeText(const char* text, uint64_t length)
{
    // The debug output takes 511 characters at most, so a longer precision would only be cut.
    char format[32] = "%.";
    std::strcpy(formatDecimalU64(format + 2, std::min<uint64_t>(length, kDebugTextSize - 1)), "s");
    debugPrintf(format, text);
}

void tConsoleTraceDestination::writeString(const char* text)
{
    debugPrintf("%s", text);
}

char* tConsoleTraceDestination::getArgumentText(char* buffer, uint64_t size, uint32_t* needed)
{
    const size_t length = std::strlen(kArgumentText);
    if (needed)
        *needed = static_cast<uint32_t>(length + 1);
    if (!buffer || size == 0)
        return buffer;
    const size_t copied = std::min<uint64_t>(length, size - 1);
    std::memcpy(buffer, kArgumentText, copied);
    buffer[copied] = '\0';
    buffer[size - 1] = '\0';
    return buffer + copied;
}

tTrace::~tTrace()
{
    destination_ = nullptr;
    deleteCriticalSectionIfInitialised(&section_);
}

tConsoleTraceDestination& consoleTraceDestination()
{
    return consoleDestination;
}

tTrace& platformTrace()
{
    return trace;
}

} // namespace nQBSKW230::nQBAVOS000
