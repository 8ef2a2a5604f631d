// Day counts since 1899-12-30: the calendar conversion, leap years and millisecond rounding.
#include "korva/engine/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include <gtest/gtest.h>

namespace korva::engine {
namespace {

// Pairs a calendar date with its expected day count. Counts start at 0 on 1899-12-30, so earlier
// dates need a signed value.
struct CivilDay {
    int year, month, day;
    std::int64_t days;
};

TEST(DateTimeTest, DaysFromCivilMatchesKnownDayCounts) {
    // 1900-03-01 is 61 because 1900-01-01 is 2 and January and a 28-day February add 59; treating
    // 1900 as a leap year would give 62. The rows for 2024-02-29 and 2024-03-01 differ by one,
    // which pins the end of a real leap day.
    const CivilDay cases[] = {
        {1899, 12, 30, 0},    {1899, 12, 31, 1},      {1900, 1, 1, 2},      {1900, 3, 1, 61},
        {1970, 1, 1, 25569},  {2000, 1, 1, 36526},    {2000, 2, 29, 36585}, {2024, 1, 1, 45292},
        {2024, 2, 29, 45351}, {2024, 3, 1, 45352},    {1, 1, 1, -693593},   {9999, 12, 31, 2958465},
        {1899, 12, 29, -1},   {1600, 2, 29, -109512},
    };
    for (const CivilDay& c : cases) {
        EXPECT_EQ(daysFromCivil(c.year, c.month, c.day), c.days)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(DateTimeTest, EveryDayRoundTripsThroughDecode) {
    // 1599-01-01 to 2101-01-01 crosses century and 400-year leap rules both ways.
    for (std::int64_t day = daysFromCivil(1599, 1, 1); day <= daysFromCivil(2101, 1, 1); ++day) {
        const CivilDateTime decoded = decodeDateTime(static_cast<double>(day));
        // ASSERT stops at the first bad day; with EXPECT, one systematic error could report over
        // 180,000 failures.
        ASSERT_EQ(daysFromCivil(decoded.year, decoded.month, decoded.day), day);
        ASSERT_GE(decoded.day, 1);
        ASSERT_LE(decoded.day, daysInMonth(decoded.year, decoded.month));
        ASSERT_EQ(decoded.hour + decoded.minute + decoded.second + decoded.millisecond, 0);
    }
}

TEST(DateTimeTest, TimeOfDayDecodesToTheMillisecond) {
    struct Case {
        double days;
        CivilDateTime expected;
    };
    // Two rows test rounding: 1.5 ms past midnight must give 2 ms, and 0.1 ms before midnight must
    // carry into 2024-01-01 instead of showing 23:59:59.999 on the day before. The last row fixes
    // the meaning of negative fractions: -0.25 is day -1 plus 0.75 of a day, so 18:00 on
    // 1899-12-29.
    const Case cases[] = {
        {0.5, {1899, 12, 30, 12, 0, 0, 0}},
        {45292.75, {2024, 1, 1, 18, 0, 0, 0}},
        {45292.0 + 1.0 / 3.0, {2024, 1, 1, 8, 0, 0, 0}},
        {45292.0 + (13 * 3600 + 45 * 60 + 30) / 86400.0, {2024, 1, 1, 13, 45, 30, 0}},
        {45292.0 + 0.0015 / 86400.0, {2024, 1, 1, 0, 0, 0, 2}},
        {45292.0 - 0.0001 / 86400.0, {2024, 1, 1, 0, 0, 0, 0}},
        {-0.25, {1899, 12, 29, 18, 0, 0, 0}},
    };
    int row = 0;
    for (const Case& c : cases) {
        ++row;
        const CivilDateTime actual = decodeDateTime(c.days);
        EXPECT_EQ(actual.year, c.expected.year) << "row " << row;
        EXPECT_EQ(actual.month, c.expected.month) << "row " << row;
        EXPECT_EQ(actual.day, c.expected.day) << "row " << row;
        EXPECT_EQ(actual.hour, c.expected.hour) << "row " << row;
        EXPECT_EQ(actual.minute, c.expected.minute) << "row " << row;
        EXPECT_EQ(actual.second, c.expected.second) << "row " << row;
        EXPECT_EQ(actual.millisecond, c.expected.millisecond) << "row " << row;
    }
}

TEST(DateTimeTest, EncodeAndDecodeRoundTrip) {
    // Most milliseconds have no exact binary fraction of a day, so the round trip depends on
    // decoding to the nearest millisecond. The 1850 row has a negative day count, to which the
    // time of day must still be added forwards.
    const CivilDateTime values[] = {
        {2024, 2, 29, 23, 59, 59, 999},
        {1900, 2, 28, 0, 0, 0, 1},
        {2000, 12, 31, 12, 30, 15, 500},
        {1850, 7, 4, 6, 7, 8, 9},
    };
    for (const CivilDateTime& value : values) {
        const CivilDateTime back = decodeDateTime(encodeDateTime(value));
        EXPECT_EQ(back.year, value.year);
        EXPECT_EQ(back.month, value.month);
        EXPECT_EQ(back.day, value.day);
        EXPECT_EQ(back.hour, value.hour);
        EXPECT_EQ(back.minute, value.minute);
        EXPECT_EQ(back.second, value.second);
        EXPECT_EQ(back.millisecond, value.millisecond) << value.year;
    }
}

TEST(DateTimeTest, NonFiniteAndHugeDayCountsDoNotCrash) {
    // NaN and infinity must fall back to a date in 1899. Casting them, or a value as large as
    // 1e300, straight to an integer is undefined behaviour in C++, so decoding has to handle them
    // before any such cast.
    EXPECT_EQ(decodeDateTime(std::nan("")).year, 1899);
    EXPECT_EQ(decodeDateTime(INFINITY).year, 1899);
    EXPECT_GT(decodeDateTime(1e300).year, 9999);
}

TEST(DateTimeTest, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(isLeapYear(2024));
    // Divisible by 400, so a leap year; 1900 is divisible by 100 but not by 400, so it is not.
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_FALSE(isLeapYear(2023));
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2023, 4), 30);
    EXPECT_EQ(daysInMonth(2023, 12), 31);
    // A month outside 1 to 12 yields 0 days.
    EXPECT_EQ(daysInMonth(2023, 13), 0);
}

TEST(DateTimeTest, LocalNowIsTheWorkstationClock) {
    // The same clock as localNow(): time() reads a coarser one that may lag a tick behind.
    const auto clockSeconds = [] {
        return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    };
    // The two readings must bracket the localNow() call, since they serve as lower and upper
    // bounds for its time of day.
    const std::time_t before = clockSeconds();
    const CivilDateTime now = decodeDateTime(localNow());
    const std::time_t after = clockSeconds();
    std::tm local{};
    localtime_r(&before, &local);
    std::tm local_after{};
    localtime_r(&after, &local_after);
    // Reduces a time to one number, so 13:45:30 becomes 49530 and the bounds still compare
    // correctly when the minute or hour changes between readings.
    const auto secondOfDay = [](int h, int m, int s) { return (h * 60 + m) * 60 + s; };
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets here and on the month.
    EXPECT_EQ(now.year, local.tm_year + 1900);
    EXPECT_EQ(now.month, local.tm_mon + 1);
    EXPECT_EQ(now.day, local.tm_mday);
    const int second = secondOfDay(now.hour, now.minute, now.second);
    EXPECT_GE(second, secondOfDay(local.tm_hour, local.tm_min, local.tm_sec));
    EXPECT_LE(second, secondOfDay(local_after.tm_hour, local_after.tm_min, local_after.tm_sec));
}

}  // namespace
}  // namespace korva::engine
