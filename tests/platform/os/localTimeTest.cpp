#include "platform/os/localTime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace nQBOS {
namespace {

using namespace std::chrono;

constexpr uint64_t kTicksPerSecond = 10'000'000;

uint64_t fileTimeOf(sys_days day, seconds time)
{
    const auto since1601 = sys_days(day) - sys_days(1601y / January / 1) + time;
    return static_cast<uint64_t>(duration_cast<seconds>(since1601).count()) * kTicksPerSecond;
}

TEST(OsLocalTime, TurnsFileTimesIntoCalendarTime)
{
    tSystemTime time{};
    ASSERT_TRUE(fileTimeToSystemTime(0, time));
    EXPECT_EQ(time.year, 1601);
    EXPECT_EQ(time.month, 1);
    EXPECT_EQ(time.day, 1);
    EXPECT_EQ(time.dayOfWeek, 1);

    const uint64_t ticks = fileTimeOf(2024y / February / 29, 23h + 59min + 58s) + 7'890'000;
    ASSERT_TRUE(fileTimeToSystemTime(ticks, time));
    EXPECT_EQ(time.year, 2024);
    EXPECT_EQ(time.month, 2);
    EXPECT_EQ(time.day, 29);
    EXPECT_EQ(time.dayOfWeek, 4);
    EXPECT_EQ(time.hour, 23);
    EXPECT_EQ(time.minute, 59);
    EXPECT_EQ(time.second, 58);
    EXPECT_EQ(time.milliseconds, 789);

    EXPECT_FALSE(fileTimeToSystemTime(uint64_t{1} << 63, time));
}

TEST(OsLocalTime, MovesFileTimesByWholeMinutes)
{
    const uint64_t ticks = fileTimeOf(2000y / January / 1, 0s);
    uint64_t local = 0;
    ASSERT_TRUE(fileTimeToLocalFileTime(ticks, local));
    const int64_t bias = static_cast<int64_t>(local) - static_cast<int64_t>(ticks);
    EXPECT_EQ(bias % (60 * kTicksPerSecond), 0);
    EXPECT_LE(std::abs(bias), 14 * 3600 * static_cast<int64_t>(kTicksPerSecond));
}

TEST(OsLocalTime, KeepsTheRuntimeRange)
{
    std::tm local{};
    EXPECT_TRUE(localTimeOf(0, local));
    EXPECT_TRUE(localTimeOf(kLatestLocalTime, local));
    EXPECT_FALSE(localTimeOf(-1, local));
    EXPECT_FALSE(localTimeOf(kLatestLocalTime + 1, local));

    ASSERT_TRUE(localTimeOf(1'000'000'000, local));
    EXPECT_EQ(makeLocalTime(local), 1'000'000'000);
    local.tm_year = 1102;
    EXPECT_EQ(makeLocalTime(local), -1);
}

} // namespace
} // namespace nQBOS
