#include "qb/vrl/localTime.h"

#include "qb/vrl/exceptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace qb::vrl {
namespace {

using namespace std::chrono;

/// Noon UTC of a day, so that the local date is that day or one beside it in any time zone.
AbsTime noonOf(year_month_day day)
{
    const int64_t unixSeconds = duration_cast<seconds>(sys_days(day).time_since_epoch()).count() + 12 * 3600;
    return AbsTime(unixSeconds + kSecondsFrom1904To1970, 0);
}

/// The fields of a date that the calendar fixes, checked against the standard library's calendar.
void expectConsistentDate(const std::tm& local)
{
    const year_month_day day{year(local.tm_year + 1900), month(local.tm_mon + 1), std::chrono::day(local.tm_mday)};
    ASSERT_TRUE(day.ok());
    const sys_days date(day);
    EXPECT_EQ(local.tm_yday, (date - sys_days(day.year() / January / 1)).count());
    EXPECT_EQ(static_cast<unsigned>(local.tm_wday), weekday(date).c_encoding());
}

TEST(LocalTime, RoundTripsThroughTheRuntime)
{
    const AbsTime time = noonOf(2024y / March / 10);
    std::tm local{};
    AbsTimeToLocalTm(local, time, true);
    EXPECT_EQ(local.tm_year, 124);
    EXPECT_NE(local.tm_isdst, -1);
    expectConsistentDate(local);
    AbsTime back;
    EXPECT_EQ(LocalDateTimeToAbsTime(back, local), time);
    EXPECT_EQ(back.fraction, 0u);
}

TEST(LocalTime, RoundsToTheNearestSecondOrDown)
{
    const AbsTime time = noonOf(2001y / July / 4);
    const AbsTime later(time.seconds, uint64_t{3} << 62);
    std::tm nearest{};
    std::tm down{};
    AbsTimeToLocalTm(nearest, later, true);
    AbsTimeToLocalTm(down, later, false);
    EXPECT_EQ((nearest.tm_sec - down.tm_sec + 60) % 60, 1);
}

TEST(LocalTime, TheFirstSecondAfter1970IsTheFirstThatConvertsBack)
{
    const AbsTime first(kSecondsFrom1904To1970 + 1, 0);
    std::tm local{};
    AbsTimeToLocalTm(local, first, false);
    AbsTime back;
    EXPECT_EQ(LocalDateTimeToAbsTime(back, local).seconds, 2082844801);

    AbsTimeToLocalTm(local, AbsTime(kSecondsFrom1904To1970, 0), false);
    EXPECT_THROW(LocalDateTimeToAbsTime(back, local), exception::OutOfRange);
}

TEST(LocalTime, TimesBeyondTheRuntimeGoThroughFileTimes)
{
    for (const year_month_day day : {1960y / June / 15, 1601y / March / 1, 3500y / March / 1, 3600y / March / 1,
                                     9999y / June / 30, 1900y / March / 1}) {
        std::tm local{};
        AbsTimeToLocalTm(local, noonOf(day), true);
        EXPECT_EQ(local.tm_isdst, -1);
        EXPECT_LE(std::abs(local.tm_year + 1900 - static_cast<int>(day.year())), 1);
        expectConsistentDate(local);
    }
}

TEST(LocalTime, RefusesTimesOutsideTheCalendar)
{
    std::tm local{};
    for (const AbsTime time :
         {noonOf(12000y / January / 1), noonOf(1500y / January / 1), AbsTime(int64_t{1} << 50, 0), kSmallestAbsTime})
        EXPECT_THROW(AbsTimeToLocalTm(local, time, true), exception::OutOfRange) << time.seconds;

    AbsTime back;
    std::tm early{};
    early.tm_year = 60;
    early.tm_mday = 1;
    early.tm_isdst = -1;
    EXPECT_THROW(LocalDateTimeToAbsTime(back, early), exception::OutOfRange);
    std::tm late = early;
    late.tm_year = 3001 - 1900;
    EXPECT_THROW(LocalDateTimeToAbsTime(back, late), exception::OutOfRange);
}

} // namespace
} // namespace qb::vrl
