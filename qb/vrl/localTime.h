// Absolute times as local broken-down time and back, for showing and taking dates as the user reads them.

#pragma once

#include "qb/vrl/absTime.h"

#include <ctime>

namespace qb::vrl {

/// The local time of `time`, rounded to the nearest second or down. Times that the C runtime does not convert (before
/// 1970, after the year 3000) go through the system's file times, whose tm_isdst is then -1. Throws
/// exception::OutOfRange for times before 1601 or after the year 9999.
std::tm& AbsTimeToLocalTm(std::tm& out, const AbsTime& time, bool roundToNearest);

/// The time of a local date and time, with the system's rules for fields out of range and for tm_isdst. Throws
/// exception::OutOfRange for times before 1970-01-01 00:00:01 UTC, after the year 3000, or that cannot be made.
AbsTime& LocalDateTimeToAbsTime(AbsTime& out, const std::tm& local);

} // namespace qb::vrl
