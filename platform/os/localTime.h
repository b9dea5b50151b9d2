// Local time as the system's C runtime and time functions give it: broken-down time for a count of seconds since
// 1970, the count for a broken-down local time, and Windows file times (100 ns since 1601) with their calendar form.
// The POSIX side keeps the Windows ranges, so that both fail for the same times.

#pragma once

#include "platform/export.h"

#include <cstdint>
#include <ctime>

namespace nQBOS {

/// The latest time that the C runtime converts: 3000-12-31 23:59:59 UTC.
inline constexpr int64_t kLatestLocalTime = 32535215999;

/// The local broken-down time of seconds since 1970-01-01 00:00:00 UTC. False for times before 1970 or after
/// kLatestLocalTime.
QBPLATFORM_API bool localTimeOf(int64_t secondsSince1970, std::tm& local) noexcept;

/// Seconds since 1970 of a local broken-down time, whose fields may be out of their ranges; tm_isdst -1 lets the
/// system decide on daylight saving. -1 for times before 1970, after kLatestLocalTime or that cannot be made.
QBPLATFORM_API int64_t makeLocalTime(const std::tm& local) noexcept;

/// A calendar time, as Windows gives it.
struct tSystemTime
{
    uint16_t year;
    uint16_t month;     // 1 to 12
    uint16_t dayOfWeek; // 0 for Sunday
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};

/// A file time moved by the time zone's current bias (daylight saving as it is now, not as it was then).
QBPLATFORM_API bool fileTimeToLocalFileTime(uint64_t fileTime, uint64_t& localFileTime) noexcept;

/// False for file times of 2^63 or more.
QBPLATFORM_API bool fileTimeToSystemTime(uint64_t fileTime, tSystemTime& time) noexcept;

} // namespace nQBOS
