#include "tests/support/processCounts.h"

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

namespace nTest {

std::optional<size_t> openDescriptors()
{
    DWORD handles = 0;
    // Wine answers 0 for every process: a count it cannot give.
    if (!GetProcessHandleCount(GetCurrentProcess(), &handles) || handles == 0)
        return std::nullopt;
    return handles;
}

std::optional<size_t> runningThreads()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return std::nullopt;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    size_t count = 0;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == self ? 1 : 0;
    CloseHandle(snapshot);
    return count;
}

} // namespace nTest
