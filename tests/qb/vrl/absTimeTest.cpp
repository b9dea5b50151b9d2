#include "qb/vrl/absTime.h"

#include "qb/vrl/int128.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qb::vrl {

// Found by argument-dependent lookup, so it lives beside the type.
static void PrintTo(const AbsTime& time, std::ostream* out)
{
    *out << "{seconds " << time.seconds << ", fraction " << time.fraction << "}";
}

namespace {

constexpr uint64_t kHalf = uint64_t{1} << 63;
constexpr int64_t kMaxSeconds = std::numeric_limits<int64_t>::max();
constexpr int32_t kInvalidArgument = -50003;
constexpr int32_t kOverflow = -50175;

TEST(AbsTime, PlacesADoubleExactly)
{
    const struct
    {
        double seconds;
        AbsTime time;
    } cases[] = {
        {0.0, {0, 0}},
        {1.5, {1, kHalf}},
        {-1.5, {-2, kHalf}},
        {0.25, {0, uint64_t{1} << 62}},
        {-0.25, {-1, 3 * (uint64_t{1} << 62)}},
        {3600.0, {3600, 0}},
        {std::ldexp(1.0, -64), {0, 1}},
        {std::ldexp(1.0, -65), {0, 0}}, // below the fraction's last bit
        {std::ldexp(1.0, 62), {int64_t{1} << 62, 0}},
        {std::ldexp(1.0, 116), {0, 0}},
        {std::numeric_limits<double>::infinity(), {kMaxSeconds, ~uint64_t{0}}},
        {-std::numeric_limits<double>::infinity(), kSmallestAbsTime},
        {std::numeric_limits<double>::quiet_NaN(), {kMaxSeconds, ~uint64_t{0}}},
        {std::numeric_limits<double>::denorm_min(), {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbsTime(c.seconds), c.time) << c.seconds;
}

TEST(AbsTime, ShiftsBothWaysWithTheChosenFill)
{
    const tInt128 minusOne = -1;
    EXPECT_EQ(int128ShiftRight(minusOne, 4, true), -1);
    EXPECT_EQ(int128ShiftRight(minusOne, 124, false), 15);
    EXPECT_EQ(int128ShiftRight(256, 4, false), 16);
    EXPECT_EQ(int128ShiftRight(1, -100, false), tInt128{1} << 100);
    EXPECT_EQ(int128ShiftRight(1, -128, false), 0);
    EXPECT_EQ(int128ShiftRight(minusOne, 128, true), -1);
    EXPECT_EQ(int128ShiftRight(minusOne, 200, false), 0);
    EXPECT_EQ(int128Negate(5), -5);
}

TEST(AbsTime, MultipliesFixedPointAndTellsOverflow)
{
    const tInt128 one = tInt128{1} << 64;
    const tInt128 half = one / 2;
    bool overflow = false;
    EXPECT_EQ(int128Multiply64x64(3 * half, 3 * half, overflow), 9 * one / 4);
    EXPECT_EQ(int128Multiply64x64(-3 * half, 2 * one, overflow), -3 * one);
    // Half of the last bit rounds up; a quarter of it is dropped.
    EXPECT_EQ(int128Multiply64x64(1, half, overflow), 1);
    EXPECT_EQ(int128Multiply64x64(1, half / 2, overflow), 0);
    EXPECT_FALSE(overflow);
    int128Multiply64x64(one << 40, one << 40, overflow);
    EXPECT_TRUE(overflow);
}

TEST(AbsTime, DividesTowardZero)
{
    tInt128 remainder = 0;
    EXPECT_EQ(int128DivideSigned(-7, 2, &remainder), -3);
    EXPECT_EQ(remainder, -1);
    EXPECT_EQ(int128DivideSigned(7, -2, &remainder), -3);
    EXPECT_EQ(remainder, 1);
    EXPECT_EQ(int128DivideSigned(0, 9, &remainder), 0);
    EXPECT_EQ(remainder, 0);
}

TEST(AbsTime, ScalesToUnitsAndBack)
{
    const struct
    {
        tTimeUnit unit;
        AbsTime seconds;
        AbsTime units;
    } cases[] = {
        {tTimeUnit::kMillisecond, AbsTime(1.5), {1500, 0}},
        {tTimeUnit::kFileTimeTick, {2, 0}, {20'000'000, 0}},
        {tTimeUnit::kAttosecond, {3, 0}, {3'000'000'000'000'000'000, 0}},
        {tTimeUnit::kSecond, AbsTime(-2.5), AbsTime(-2.5)},
        {tTimeUnit::kMinute, {90, 0}, AbsTime(1.5)},
        {tTimeUnit::kHour, {-7200, 0}, {-2, 0}},
        {tTimeUnit::kDay, {43200, 0}, AbsTime(0.5)},
    };
    for (const auto& c : cases) {
        int32_t status = 0;
        AbsTime time = c.seconds;
        scaleAbsTimeByUnit(tScaleDirection::kSecondsToUnits, c.unit, time, status);
        EXPECT_EQ(time, c.units) << static_cast<uint32_t>(c.unit);
        scaleAbsTimeByUnit(tScaleDirection::kUnitsToSeconds, c.unit, time, status);
        EXPECT_EQ(time, c.seconds) << static_cast<uint32_t>(c.unit);
        EXPECT_EQ(status, 0);
    }
}

TEST(AbsTime, RefusesUnknownUnitsAndOverflow)
{
    int32_t status = 0;
    AbsTime time(5, 0);
    scaleAbsTimeByUnit(tScaleDirection::kSecondsToUnits, static_cast<tTimeUnit>(0x36CAD7C1), time, status);
    EXPECT_EQ(status, kInvalidArgument);
    EXPECT_EQ(time, AbsTime(5, 0));

    // The second count is 2^64 + 290448384 ns, which would wrap to a small positive count.
    for (const int64_t seconds : {int64_t{1} << 62, int64_t{18'446'744'074}}) {
        status = 0;
        time = AbsTime(seconds, 0);
        scaleAbsTimeByUnit(tScaleDirection::kSecondsToUnits, tTimeUnit::kNanosecond, time, status);
        EXPECT_EQ(status, kOverflow) << seconds;
    }

    status = kInvalidArgument;
    time = AbsTime(int64_t{1} << 62, 0);
    scaleAbsTimeByUnit(tScaleDirection::kSecondsToUnits, tTimeUnit::kNanosecond, time, status);
    EXPECT_EQ(status, kInvalidArgument) << "the first error stands";
}

TEST(AbsTime, RoundsByMode)
{
    const struct
    {
        tRounding rounding;
        AbsTime time;
        int64_t whole;
    } cases[] = {
        {tRounding::kToNearest, AbsTime(2.5), 2},     {tRounding::kToNearest, AbsTime(3.5), 4},
        {tRounding::kToNearest, AbsTime(-2.5), -2},   {tRounding::kToNearest, AbsTime(-3.5), -4},
        {tRounding::kToNearest, AbsTime(2.75), 3},    {tRounding::kToNearest, AbsTime(2.25), 2},
        {tRounding::kDown, AbsTime(2.75), 2},         {tRounding::kDown, AbsTime(-2.25), -3},
        {tRounding::kTowardZero, AbsTime(-2.25), -2}, {tRounding::kTowardZero, AbsTime(2.75), 2},
        {tRounding::kAwayFromZero, AbsTime(2.25), 3}, {tRounding::kAwayFromZero, AbsTime(-2.25), -3},
        {tRounding::kAwayFromZero, AbsTime(2.0), 2},
    };
    for (const auto& c : cases) {
        int32_t status = 0;
        AbsTime time = c.time;
        roundAbsTime(c.rounding, kMaxSeconds, std::numeric_limits<int64_t>::min(), time, status);
        EXPECT_EQ(time.seconds, c.whole) << static_cast<int>(c.rounding) << " " << c.time.seconds;
        EXPECT_EQ(status, 0);
    }
}

TEST(AbsTime, RoundingReportsWhatFallsOutside)
{
    int32_t status = 0;
    AbsTime time(kMaxSeconds, kHalf + 1);
    roundAbsTime(tRounding::kToNearest, kMaxSeconds, 0, time, status);
    EXPECT_EQ(status, kOverflow);

    status = 0;
    time = AbsTime(11, 0);
    roundAbsTime(tRounding::kDown, 10, 0, time, status);
    EXPECT_EQ(status, kOverflow);

    status = 0;
    roundAbsTime(static_cast<tRounding>(5), 10, 0, time, status);
    EXPECT_EQ(status, kInvalidArgument);
}

TEST(AbsTime, CountsUnitsFromAnEpoch)
{
    int32_t status = 0;
    const AbsTime unixEpochPlusHalf(kSecondsFrom1904To1970, kHalf);
    EXPECT_EQ(absTimeToEpochCount(unixEpochPlusHalf, 1970, tTimeUnit::kMillisecond, tRounding::kDown, &status), 500);
    EXPECT_EQ(absTimeToEpochCount(unixEpochPlusHalf, 1970, tTimeUnit::kSecond, tRounding::kToNearest, &status), 0);
    EXPECT_EQ(absTimeToEpochCount({0, 0}, 1601, tTimeUnit::kFileTimeTick, tRounding::kToNearest, &status),
              kSecondsFrom1601To1904 * 10'000'000);
    EXPECT_EQ(absTimeToEpochCount({0, 0}, 1, tTimeUnit::kDay, tRounding::kDown, &status), 695'055);
    EXPECT_EQ(status, 0);

    EXPECT_EQ(absTimeToEpochCount({0, 0}, 2000, tTimeUnit::kSecond, tRounding::kDown, &status), 0);
    EXPECT_EQ(status, kInvalidArgument);

    status = 0;
    EXPECT_EQ(absTimeToEpochCount({kMaxSeconds, 0}, 1, tTimeUnit::kSecond, tRounding::kDown, &status), 0);
    EXPECT_EQ(status, kOverflow);

    status = 0;
    EXPECT_EQ(absTimeToEpochCount({int64_t{1} << 40, 0}, 1970, tTimeUnit::kNanosecond, tRounding::kDown, &status), 0);
    EXPECT_EQ(status, kOverflow);

    EXPECT_EQ(absTimeToEpochCount({0, 0}, 1999, tTimeUnit::kSecond, tRounding::kDown), 0);
}

} // namespace
} // namespace qb::vrl
