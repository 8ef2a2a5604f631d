/*
 * Table-driven checks of the conversions from text to numbers, dates and times. A table row pairs
 * a text with the value it must give, or with nothing when it must be refused with ConvertError.
 * Dates are doubles that count days, with the time of day as the fraction, so the date and time
 * tables share DateCase and a combined value is a plain sum. Calls without settings rely on the
 * defaults: a decimal comma and day/month/year with slashes.
 */
#include <optional>

#include <gtest/gtest.h>

#include "korva/engine/date_time.h"
#include "korva/format/convert_error.h"
#include "korva/format/parse_date_time.h"
#include "korva/format/parse_number.h"

namespace korva::format {
namespace {

struct NumberCase {
    int row;
    const char* text;
    std::optional<double> expected;  // nothing: refused
};

// Row 5 is 1.5 times 0.01, so 0.015. Rows 12 and 19 show that a dot is refused both as a thousands
// mark and as a decimal mark. Row 17 is beyond the range of a double and must be refused, not
// turned into infinity.
const NumberCase kNumberCases[] = {
    {1, "1,5", 1.5},
    {2, " -2,25 ", -2.25},
    {3, "+3", 3},
    {4, "1e3", 1000},
    {5, "1,5E-2", 0.015},
    {6, ",5", 0.5},
    {7, "5,", 5},
    {8, "0", 0},
    {9, "abc", std::nullopt},
    {10, "", std::nullopt},
    {11, "   ", std::nullopt},
    {12, "1.234,5", std::nullopt},
    {13, "1,2,3", std::nullopt},
    {14, "1e", std::nullopt},
    {15, "--1", std::nullopt},
    {16, "1 2", std::nullopt},
    {17, "1e999", std::nullopt},
    {18, ",", std::nullopt},
    {19, "1.5", std::nullopt},
};

TEST(StrToFloat, ReadsTheDecimalSeparatorOfTheSettings) {
    for (const NumberCase& item : kNumberCases) {
        if (item.expected) {
            EXPECT_DOUBLE_EQ(strToFloat(item.text), *item.expected) << "row " << item.row;
        } else {
            // A refusal shows in two ways, an empty optional from the try form and an exception
            // from the other, so both are checked for the same text.
            EXPECT_FALSE(tryStrToFloat(item.text).has_value()) << "row " << item.row;
            EXPECT_THROW(strToFloat(item.text), ConvertError) << "row " << item.row;
        }
    }
}

TEST(StrToFloat, RefusalNamesTheText) {
    try {
        strToFloat("abc");
        // FAIL records the failure and leaves the test, so a call that does not throw cannot pass
        // unnoticed.
        FAIL() << "'abc' was read as a number";
    } catch (const ConvertError& error) {
        EXPECT_STREQ(error.what(), "'abc' não é um valor numérico válido");
    }
}

TEST(StrToInt, ReadsWholeNumbersOnly) {
    EXPECT_EQ(strToInt("42"), 42);
    EXPECT_EQ(strToInt(" -7 "), -7);
    EXPECT_EQ(strToInt("+5"), 5);
    // The last text has 20 digits, more than a 64-bit integer can hold, so it checks overflow
    // rather than syntax.
    for (const char* refused : {"4,2", "", "abc", "+-5", "99999999999999999999"}) {
        EXPECT_THROW(strToInt(refused), ConvertError) << refused;
    }
    try {
        strToInt("x1");
        FAIL() << "'x1' was read as an integer";
    } catch (const ConvertError& error) {
        EXPECT_STREQ(error.what(), "'x1' não é um valor inteiro válido");
    }
}

// Day numbers must agree with the 36526 used for 1/1/2000 below: 8766 days lead to 1/1/2024 and 74
// more to 15 March, which makes 45366.
constexpr double kFriday = 45366;  // 2024-03-15
constexpr double kMinute = 1.0 / 1440;

struct DateCase {
    int row;
    const char* text;
    std::optional<double> expected;
};

// Row 4 is 15 days before 15 March, as 2024 is a leap year; row 6 is the same day in 2023, which
// has no 29 February. Row 15 has a five-digit year.
const DateCase kDateCases[] = {
    {1, "15/03/2024", kFriday},        {2, "1/1/2000", 36526},
    {3, " 15/3/2024 ", kFriday},       {4, "29/02/2024", kFriday - 15},
    {5, "31/02/2024", std::nullopt},   {6, "29/02/2023", std::nullopt},
    {7, "15/13/2024", std::nullopt},   {8, "0/1/2000", std::nullopt},
    {9, "15-03-2024", std::nullopt},   {10, "15/03/2024x", std::nullopt},
    {11, "abc", std::nullopt},         {12, "", std::nullopt},
    {13, "15//2024", std::nullopt},    {14, "15/03/2024/1", std::nullopt},
    {15, "15/03/20245", std::nullopt},
};

TEST(StrToDate, ReadsDayMonthYear) {
    for (const DateCase& item : kDateCases) {
        if (item.expected) {
            EXPECT_DOUBLE_EQ(strToDate(item.text), *item.expected) << "row " << item.row;
        } else {
            EXPECT_THROW(strToDate(item.text), ConvertError) << "row " << item.row;
        }
    }
}

TEST(StrToDate, FollowsTheOrderOfTheShortDateFormat) {
    FormatSettings iso;
    // The order and the separator are changed together, and a text in the default layout must then
    // be refused.
    iso.short_date_format = "yyyy-mm-dd";
    iso.date_separator = '-';
    EXPECT_DOUBLE_EQ(strToDate("2024-03-15", iso), kFriday);
    EXPECT_THROW(strToDate("15/03/2024", iso), ConvertError);
}

TEST(StrToDate, WithoutYearTakesTheCurrentOne) {
    // The expected year is read from the clock, so the test does not depend on the year it runs
    // in.
    const int year = engine::decodeDateTime(engine::localNow()).year;
    EXPECT_DOUBLE_EQ(strToDate("15/03"), engine::encodeDateTime({year, 3, 15, 0, 0, 0, 0}));
}

TEST(StrToDate, RefusalNamesTheText) {
    try {
        strToDate("32/01/2024");
        FAIL() << "32/01/2024 was read as a date";
    } catch (const ConvertError& error) {
        EXPECT_STREQ(error.what(), "'32/01/2024' não é uma data válida");
    }
}

struct YearCase {
    int row;
    int typed;
    int current_year;
    int window;
    int expected;
};

// The window starts at the current year minus its size: 2026 - 50 = 1976, so 76 gives 1976 and 75
// gives 2075, the last year it covers. A window of 0 keeps the current century, so 99 gives 2099.
const YearCase kYearCases[] = {
    {1, 5, 2026, 50, 2005},  {2, 80, 2026, 50, 1980}, {3, 76, 2026, 50, 1976},
    {4, 75, 2026, 50, 2075}, {5, 30, 2026, 0, 2030},  {6, 99, 2026, 0, 2099},
};

TEST(ExpandTwoDigitYear, PlacesTheYearInTheWindow) {
    for (const YearCase& item : kYearCases) {
        FormatSettings settings;
        settings.two_digit_year_window = item.window;
        EXPECT_EQ(expandTwoDigitYear(item.typed, item.current_year, settings), item.expected)
            << "row " << item.row;
    }
}

// 14:30 is 14 * 60 + 30 = 870 minutes, and 12:15 pm is 735. Row 5 is midnight, hence 0. Row 9 is
// refused because 13 is no hour on a 12-hour clock, and row 11 because an hour alone is not a
// time.
const DateCase kTimeCases[] = {
    {1, "14:30", 870 * kMinute},
    {2, "14:30:05", 870 * kMinute + 5.0 / 86400},
    {3, "14:30:05.250", 870 * kMinute + 5.25 / 86400},
    {4, "2:30 PM", 870 * kMinute},
    {5, "12:00 AM", 0},
    {6, "12:15 pm", 735 * kMinute},
    {7, "25:00", std::nullopt},
    {8, "14:60", std::nullopt},
    {9, "13:00 PM", std::nullopt},
    {10, "abc", std::nullopt},
    {11, "14", std::nullopt},
};

TEST(StrToTime, ReadsHoursMinutesSeconds) {
    for (const DateCase& item : kTimeCases) {
        if (item.expected) {
            // The fractions are sums of rounded quotients, so they are compared with a tolerance;
            // 1e-9 of a day is less than 0.1 ms.
            EXPECT_NEAR(strToTime(item.text), *item.expected, 1e-9) << "row " << item.row;
        } else {
            EXPECT_THROW(strToTime(item.text), ConvertError) << "row " << item.row;
        }
    }
}

// The date is required and the time is not: row 2 gives midnight, while row 5 is refused. A valid
// date does not save a wrong time (row 4), and several spaces may separate the two (row 3).
const DateCase kDateTimeCases[] = {
    {1, "15/03/2024 14:30:05", kFriday + 870 * kMinute + 5.0 / 86400},
    {2, "15/03/2024", kFriday},
    {3, "15/03/2024   08:00", kFriday + 480 * kMinute},
    {4, "15/03/2024 99:00", std::nullopt},
    {5, "14:30", std::nullopt},
};

TEST(StrToDateTime, ReadsADateAndAnOptionalTime) {
    for (const DateCase& item : kDateTimeCases) {
        if (item.expected) {
            EXPECT_NEAR(strToDateTime(item.text), *item.expected, 1e-9) << "row " << item.row;
        } else {
            EXPECT_THROW(strToDateTime(item.text), ConvertError) << "row " << item.row;
        }
    }
}

}  // namespace
}  // namespace korva::format
