// The POSIX stand-in for the C runtime's 64-bit local time functions and Windows' file-time functions, with their
// ranges.

#include "platform/os/localTime.h"

#include <time.h>

namespace nQBOS {

namespace {

constexpr int64_t kFileTicksPerSecond = 10'000'000;
constexpr int64_t kFileTicksPerDay = kFileTicksPerSecond * 86'400;
constexpr uint64_t kLatestFileTime = uint64_t{1} << 63;
/// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysFrom1601To1970 = 134'774;

bool isConvertible(int64_t secondsSince1970)
{
    return secondsSince1970 >= 0 && secondsSince1970 <= kLatestLocalTime;
}

/// The current distance of local time from UTC.
int64_t currentBiasSeconds()
{
    const time_t now = time(nullptr);
    struct tm local;
    return localtime_r(&now, &local) ? local.tm_gmtoff : 0;
}

/// The proleptic Gregorian date of a day counted from 1970-01-01.
void civilFromDays(int64_t days, tSystemTime& time)
{
    days += 719'468;
    const int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const int64_t dayOfEra = days - era * 146'097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    time.year = static_cast<uint16_t>(yearOfEra + era * 400 + (month <= 2));
    time.month = static_cast<uint16_t>(month);
    time.day = static_cast<uint16_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
}

} // namespace

bool localTimeOf(int64_t secondsSince1970, std::tm& local) noexcept
{
    const auto time = static_cast<time_t>(secondsSince1970);
    return isConvertible(secondsSince1970) && localtime_r(&time, &local);
}

int64_t makeLocalTime(const std::tm& local) noexcept
{
    std::tm copy = local;
    const int64_t result = mktime(&copy);
    return isConvertible(result) ? result : -1;
}

bool fileTimeToLocalFileTime(uint64_t fileTime, uint64_t& localFileTime) noexcept
{
    if (fileTime >= kLatestFileTime)
        return false;
    const int64_t local = static_cast<int64_t>(fileTime) + currentBiasSeconds() * kFileTicksPerSecond;
    if (local < 0)
        return false;
    localFileTime = static_cast<uint64_t>(local);
    return true;
}

bool fileTimeToSystemTime(uint64_t fileTime, tSystemTime& time) noexcept
{
    if (fileTime >= kLatestFileTime)
        return false;
    const auto ticks = static_cast<int64_t>(fileTime);
    const int64_t days = ticks / kFileTicksPerDay;
    int64_t rest = ticks % kFileTicksPerDay;
    civilFromDays(days - kDaysFrom1601To1970, time);
    // 1601-01-01 was a Monday.
    time.dayOfWeek = static_cast<uint16_t>((days + 1) % 7);
    time.hour = static_cast<uint16_t>(rest / (3'600 * kFileTicksPerSecond));
    rest %= 3'600 * kFileTicksPerSecond;
    time.minute = static_cast<uint16_t>(rest / (60 * kFileTicksPerSecond));
    rest %= 60 * kFileTicksPerSecond;
    time.second = static_cast<uint16_t>(rest / kFileTicksPerSecond);
    time.milliseconds = static_cast<uint16_t>(rest % kFileTicksPerSecond / 10'000);
    return true;
}

} // namespace nQBOS
