// Local broken-down time through the operating system.

#include "qb/vrl/localTime.h"

#include "platform/os/localTime.h"
#include "qb/vrl/exceptions.h"

namespace qb::vrl {

namespace {

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The month must be 1 to 12, as it indexes the table. For 1 March 2024 the day of the year is 59 +
// 1 - 1 + 1 = 60, counted from 0, the last 1 being the leap day.
void systemTimeToTm(const nQBOS::tSystemTime& time, std::tm& out)
{
    static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    out = {};
    out.tm_sec = time.second;
    out.tm_min = time.minute;
    out.tm_hour = time.hour;
    out.tm_mday = time.day;
    out.tm_wday = time.dayOfWeek;
    out.tm_mon = time.month - 1;
    out.tm_year = time.year - 1900;
    out.tm_yday = kDaysBeforeMonth[out.tm_mon] + time.day - 1 + (time.month > 2 && isLeapYear(time.year));
    // The system time holds no daylight-saving flag, so it is marked unknown.
    out.tm_isdst = -1;
}

} // namespace

std::tm& AbsTimeToLocalTm(std::tm& out, const AbsTime& time, bool roundToNearest)
{
    int32_t status = 0;
    const int64_t seconds = absTimeToEpochCount(time, 1970, tTimeUnit::kSecond,
                                                roundToNearest ? tRounding::kToNearest : tRounding::kDown, &status);
    if (status >= 0 && nQBOS::localTimeOf(seconds, out))
        return out;

    // The first attempt may have left an error here, which must not decide the outcome of the
    // second.
    status = 0;
    const int64_t ticks = absTimeToEpochCount(time, 1601, tTimeUnit::kFileTimeTick, tRounding::kToNearest, &status);
    if (status < 0)
        throw exception::OutOfRange();
    uint64_t localTicks = 0;
    if (!nQBOS::fileTimeToLocalFileTime(static_cast<uint64_t>(ticks), localTicks))
        throw exception::OutOfRange();
    nQBOS::tSystemTime local;
    if (!nQBOS::fileTimeToSystemTime(localTicks, local))
        throw exception::OutOfRange();
    // File times reach years beyond four digits, so the limit is set here.
    if (local.year > 9999)
        throw exception::OutOfRange();
    systemTimeToTm(local, out);
    return out;
}

AbsTime& LocalDateTimeToAbsTime(AbsTime& out, const std::tm& local)
{
    const int64_t seconds = nQBOS::makeLocalTime(local);
    // The epoch second itself, 0, is refused along with negative results.
    if (seconds < 1)
        throw exception::OutOfRange();
    // Moves the count from 1970 to 1904: 1 becomes 2'082'844'801.
    out = AbsTime(seconds + kSecondsFrom1904To1970, 0);
    return out;
}

} // namespace qb::vrl
