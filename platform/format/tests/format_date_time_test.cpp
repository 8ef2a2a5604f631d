/*
 * Checks date and time formatting against a table of masks, then the separators, the shortcut
 * functions, the calendar limits and the weekday numbers. Values are day counts from 30/12/1899,
 * with the time of day as the fraction, so a date constant plus a time constant makes a full
 * moment. Calls without a settings argument expect Brazilian formats and Portuguese names.
 */
#include "korva/format/format_date_time.h"

#include <cmath>

#include <gtest/gtest.h>

#include "korva/format/convert_error.h"

namespace korva::format {
namespace {

constexpr double kFriday = 45366;                                    // 2024-03-15
constexpr double kSunday = 36345;                                    // 1999-07-04
// Seconds of the day divided by 86400; the 5.25 makes the division floating point, as 86400.0 does
// below.
constexpr double kAfternoon = (14 * 3600 + 30 * 60 + 5.25) / 86400;  // 14:30:05.250
constexpr double kMorning = (9 * 3600 + 7) / 86400.0;                // 09:00:07

struct DateCase {
    // Printed on failure to find the table entry.
    int row;
    double value;
    const char* mask;
    const char* expected;
};

const DateCase kDateCases[] = {
    {1, kFriday + kAfternoon, "dd/mm/yyyy", "15/03/2024"},
    {2, kSunday, "dd/mm/yyyy", "04/07/1999"},
    {3, kSunday, "d/m/yy", "4/7/99"},
    {4, kFriday, "yyyy", "2024"},
    {5, kFriday + kAfternoon, "hh:nn:ss", "14:30:05"},
    {6, kSunday + kMorning, "h:n:s", "9:0:7"},
    {7, kFriday + kAfternoon, "hh:mm", "14:30"},
    {8, kFriday + kAfternoon, "mm/yyyy hh:mm", "03/2024 14:30"},
    {9, kFriday + kAfternoon, "hh:nn:ss.zzz", "14:30:05.250"},
    {10, kFriday, "ddd, dd 'de' mmmm", "sex, 15 de março"},
    {11, kSunday, "dddd", "domingo"},
    {12, kFriday, "mmm", "mar"},
    {13, kFriday + kAfternoon, "c", "15/03/2024 14:30:05"},
    {14, kFriday, "c", "15/03/2024"},
    {15, kFriday, "", "15/03/2024"},
    {16, kFriday, "ddddd", "15/03/2024"},
    {17, kFriday, "dddddd", "sexta-feira, 15 de março de 2024"},
    {18, kFriday + kAfternoon, "t", "14:30"},
    {19, kFriday + kAfternoon, "tt", "14:30:05"},
    {20, kFriday + kAfternoon, "h:nn am/pm", "2:30 pm"},
    {21, kFriday + kAfternoon, "hh AM/PM", "02 PM"},
    {22, kFriday + kAfternoon, "h a/p", "2 p"},
    {23, kSunday + kMorning, "h:nn ampm", "9:00 AM"},
    {24, kSunday, "h am/pm", "12 am"},
    {25, kFriday, "\"Data:\" DD/MM/YYYY", "Data: 15/03/2024"},
    {26, kFriday, "yyyymmdd", "20240315"},
    {27, 0, "dd/mm/yyyy dddd", "30/12/1899 sábado"},
    {28, kFriday + kAfternoon, "dd/mm/yyyy hh:nn", "15/03/2024 14:30"},
};

// Rows 7 and 8 pin down that "mm" after an hour means minutes, and otherwise the month. Rows 13
// and 14 show "c" leaving out the time at midnight, and row 24 shows midnight as 12 on the 12-hour
// clock.
TEST(FormatDateTime, MasksGiveTheTextsTheWindowsShow) {
    for (const DateCase& item : kDateCases) {
        EXPECT_EQ(formatDateTime(item.mask, item.value), item.expected)
            << "row " << item.row << ": \"" << item.mask << "\"";
    }
}

// The '/' and ':' in a mask stand for the configured separators, so neither appears in the
// expected text.
TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
    FormatSettings settings;
    settings.date_separator = '.';
    settings.time_separator = 'h';
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", kFriday + kAfternoon, settings),
              "15.03.2024 14h30");
}

TEST(FormatDateTime, ShortcutsUseTheSettingsFormats) {
    EXPECT_EQ(dateToStr(kFriday + kAfternoon), "15/03/2024");
    EXPECT_EQ(timeToStr(kFriday + kAfternoon), "14:30:05");
    EXPECT_EQ(dateTimeToStr(kFriday + kAfternoon), "15/03/2024 14:30:05");
}

TEST(FormatDateTime, DaysOutsideTheCalendarAreRefused) {
    // The first two values lie one day outside each end of the range; the huge value and NaN have
    // no calendar day at all.
    for (double days : {-693594.0, 2958466.0, 1e300, std::nan("")}) {
        EXPECT_THROW(formatDateTime("dd/mm/yyyy", days), ConvertError) << days;
    }
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", -693593), "01/01/0001");
    // Noon on the last day is still accepted, so the upper limit applies to the day and not to the
    // fraction.
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", 2958465.5), "31/12/9999");
}

TEST(FormatDateTime, DayOfWeekCountsFromSunday) {
    EXPECT_EQ(dayOfWeek(kSunday), 1);
    EXPECT_EQ(dayOfWeek(kFriday + kAfternoon), 6);
    EXPECT_EQ(dayOfWeek(0), 7);
    // Day 0 is a Saturday, so the day before it must wrap to Friday, 6, although a plain remainder
    // of -1 would be negative.
    EXPECT_EQ(dayOfWeek(-1), 6);
}

}  // namespace
}  // namespace korva::format
