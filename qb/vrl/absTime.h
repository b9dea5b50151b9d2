// The shared code's absolute time: seconds since 1904-01-01 00:00:00 UTC in 64.64 fixed point, and its conversion to
// counts of a time unit since an epoch. These report through a bare status code rather than by throwing:
// kStatusInvalidArgument for an unknown unit, epoch or rounding, kStatusOverflow when a result does not fit.

#pragma once

#include <cstdint>
#include <limits>

namespace qb::vrl {

/// The value is fraction + 2^64 x seconds, two's complement over all 128 bits, so -1.5 s is seconds -2 with half a
/// second of fraction.
struct AbsTime
{
    uint64_t fraction = 0;
    int64_t seconds = 0;

    constexpr AbsTime() = default;
    constexpr AbsTime(int64_t seconds, uint64_t fraction) : fraction(fraction), seconds(seconds) {}

    /// Exact for finite magnitudes below 2^63 s, less the bits below 2^-64 s. Infinities and NaNs saturate by their
    /// sign.
    explicit AbsTime(double seconds);

    friend constexpr bool operator==(const AbsTime&, const AbsTime&) = default;
};

/// The ends of the range. The smallest also stands for no time at all where a timestamp is converted.
inline constexpr AbsTime kLargestAbsTime{std::numeric_limits<int64_t>::max(), std::numeric_limits<uint64_t>::max()};
inline constexpr AbsTime kSmallestAbsTime{std::numeric_limits<int64_t>::min(), 0};

/// 1904 to the epochs that counts are given from.
inline constexpr int64_t kSecondsFromYear1To1904 = 60'052'752'000;
inline constexpr int64_t kSecondsFrom1601To1904 = 9'561'628'800;
inline constexpr int64_t kSecondsFrom1904To1970 = 2'082'844'800;

enum class tTimeUnit : uint32_t
{
    kAttosecond = 0x36CAD7B7,
    kFemtosecond = 0x36CAD7BA,
    kPicosecond = 0x36CAD7BD,
    kNanosecond = 0x36CAD7C0,
    kFileTimeTick = 0x36CAD7C2, // 100 ns
    kMicrosecond = 0x36CAD7C3,
    kMillisecond = 0x36CAD7C6,
    kSecond = 0x36CAD7C9,
    kMinute = 0x36CAD7CB,
    kHour = 0x36CAD7CD,
    kDay = 0x36CAD7CF,
};

enum class tScaleDirection : uint32_t
{
    kUnitsToSeconds = 1,
    kSecondsToUnits = 2,
};

/// How a time is made whole.
enum class tRounding : uint32_t
{
    kToNearest = 1, // a half goes to the even whole value
    kDown = 2,      // toward minus infinity
    kTowardZero = 3,
    kAwayFromZero = 4,
};

/// Converts a time in seconds to the same time in units, or back.
void scaleAbsTimeByUnit(tScaleDirection direction, tTimeUnit unit, AbsTime& time, int32_t& status);

/// Makes the time's whole part the rounded value, which must lie within [smallest, largest].
void roundAbsTime(tRounding rounding, int64_t largest, int64_t smallest, AbsTime& time, int32_t& status);

/// The whole count of units from the epoch (year 1, 1601 or 1970) to the time. 0 on failure; with no status, failures
/// are dropped.
int64_t absTimeToEpochCount(const AbsTime& time, uint32_t epochYear, tTimeUnit unit, tRounding rounding,
                            int32_t* status = nullptr);

} // namespace qb::vrl
