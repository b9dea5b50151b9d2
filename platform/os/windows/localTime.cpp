// The C runtime's 64-bit local time functions and Windows' file-time functions.

#include "platform/os/localTime.h"

#include <time.h>
#include <windows.h>

namespace nQBOS {

namespace {

/// The runtime's own range, which not every runtime checks.
bool isConvertible(int64_t secondsSince1970)
{
    return secondsSince1970 >= 0 && secondsSince1970 <= kLatestLocalTime;
}

// Splits the 64-bit count into halves: 0x0123456789ABCDEF gives low 0x89ABCDEF and high
// 0x01234567.
FILETIME toFileTime(uint64_t value)
{
    return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

} // namespace

bool localTimeOf(int64_t secondsSince1970, std::tm& local) noexcept
{
    const __time64_t time = secondsSince1970;
    // The range is checked first, so an out-of-range time never reaches the runtime and leaves
    // `local` as it was.
    return isConvertible(secondsSince1970) && _localtime64_s(&local, &time) == 0;
}

int64_t makeLocalTime(const std::tm& local) noexcept
{
    // The runtime normalises the fields it is given, so it works on a copy.
    std::tm copy = local;
    const int64_t result = _mktime64(&copy);
    // The runtime's own failure value, -1, lies outside the range and comes out as -1 too.
    return isConvertible(result) ? result : -1;
}

bool fileTimeToLocalFileTime(uint64_t fileTime, uint64_t& localFileTime) noexcept
{
    const FILETIME system = toFileTime(fileTime);
    FILETIME local;
    if (!FileTimeToLocalFileTime(&system, &local))
        return false;
    // Widened before the shift, since shifting a 32-bit DWORD by 32 is undefined.
    localFileTime = uint64_t{local.dwHighDateTime} << 32 | local.dwLowDateTime;
    return true;
}

bool fileTimeToSystemTime(uint64_t fileTime, tSystemTime& time) noexcept
{
    const FILETIME file = toFileTime(fileTime);
    SYSTEMTIME system;
    if (!FileTimeToSystemTime(&file, &system))
        return false;
    // SYSTEMTIME's order puts the day of the week before the day of the month.
    time = {system.wYear, system.wMonth,  system.wDayOfWeek, system.wDay,
            system.wHour, system.wMinute, system.wSecond,    system.wMilliseconds};
    return true;
}

} // namespace nQBOS
