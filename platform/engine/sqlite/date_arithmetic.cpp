/*
 * Computes Oracle-style truncation, rounding, month arithmetic and week numbers on dates held as
 * day counts with the time as a fraction. Dates are decoded into calendar fields, and the results
 * are built from those or from whole day numbers. truncateDate and roundDate turn the format text
 * into a DateUnit and find the start of that unit; roundDate then decides whether to take the next
 * start instead. Weekdays derive from dayOfWeek, which counts from Sunday as 1, and isoWeekday
 * shifts that to Monday as 1.
 */
#include "sqlite/date_arithmetic.h"

#include <algorithm>
#include <array>

#include "core/ascii_text.h"
#include "korva/engine/error.h"

namespace korva::engine::sqlite {
namespace {

constexpr int kYearOutOfRange = 1841;  // ORA-01841
constexpr double kMillisecondsPerDay = 86'400'000.0;

enum class DateUnit {
    Century,
    Year,
    Quarter,
    Month,
    IsoWeek,
    YearWeek,
    MonthWeek,
    Week,
    Day,
    Hour,
    Minute
};

struct UnitName {
    std::string_view name;
    DateUnit unit;
};

// Near names differ in meaning: D, DY and DAY stand for the week, but DD, DDD and J for the day.
constexpr std::array kUnitNames{
    UnitName{"CC", DateUnit::Century},  UnitName{"SCC", DateUnit::Century},
    UnitName{"SYYYY", DateUnit::Year},  UnitName{"YYYY", DateUnit::Year},
    UnitName{"YEAR", DateUnit::Year},   UnitName{"SYEAR", DateUnit::Year},
    UnitName{"YYY", DateUnit::Year},    UnitName{"YY", DateUnit::Year},
    UnitName{"Y", DateUnit::Year},      UnitName{"RRRR", DateUnit::Year},
    UnitName{"RR", DateUnit::Year},     UnitName{"Q", DateUnit::Quarter},
    UnitName{"MONTH", DateUnit::Month}, UnitName{"MON", DateUnit::Month},
    UnitName{"MM", DateUnit::Month},    UnitName{"RM", DateUnit::Month},
    UnitName{"IW", DateUnit::IsoWeek},  UnitName{"WW", DateUnit::YearWeek},
    UnitName{"W", DateUnit::MonthWeek}, UnitName{"DAY", DateUnit::Week},
    UnitName{"DY", DateUnit::Week},     UnitName{"D", DateUnit::Week},
    UnitName{"DDD", DateUnit::Day},     UnitName{"DD", DateUnit::Day},
    UnitName{"J", DateUnit::Day},       UnitName{"HH", DateUnit::Hour},
    UnitName{"HH12", DateUnit::Hour},   UnitName{"HH24", DateUnit::Hour},
    UnitName{"MI", DateUnit::Minute},
};

DateUnit dateUnit(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    for (const UnitName& entry : kUnitNames) {
        // Equal length is required, so D cannot match DDD or the other way round; text that is
        // empty after trimming matches nothing and throws.
        if (entry.name.size() == text.size() && matchesWordAt(text, 0, entry.name))
            return entry.unit;
    }
    throw EngineError(ora::bad_date_format, "date format not recognized");
}

std::int64_t floorMod(std::int64_t value, std::int64_t divisor) {
    // C++ remainders take the sign of the dividend: -1 % 7 is -1, which becomes 6, so days before
    // day 0 keep their place in the week.
    const std::int64_t rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

int isoWeekday(std::int64_t day_number) {
    return (dayOfWeek(day_number) + 5) % 7 + 1;
}

double millisecondsOfDay(const CivilDateTime& value) {
    return ((value.hour * 60.0 + value.minute) * 60.0 + value.second) * 1000.0 + value.millisecond;
}

// Start of the unit holding the date, as a day number plus a fraction for hours and minutes.
double unitStart(const CivilDateTime& value, DateUnit unit) {
    const std::int64_t day = dayNumber(value);
    switch (unit) {
        case DateUnit::Century: {
            // A century begins in year 1 of its hundred: 2000 gives 1999 / 100 * 100 + 1 = 1901,
            // and 2001 gives 2001.
            const int first_year = value.year > 0 ? (value.year - 1) / 100 * 100 + 1 : value.year;
            return static_cast<double>(daysFromCivil(first_year, 1, 1));
        }
        case DateUnit::Year:
            return static_cast<double>(daysFromCivil(value.year, 1, 1));
        case DateUnit::Quarter:
            return static_cast<double>(daysFromCivil(value.year, (value.month - 1) / 3 * 3 + 1, 1));
        case DateUnit::Month:
            return static_cast<double>(daysFromCivil(value.year, value.month, 1));
        case DateUnit::IsoWeek:
            return static_cast<double>(day - (isoWeekday(day) - 1));
        case DateUnit::YearWeek:
            // These weeks start on the weekday of 1 January: for 10 January the distance is 9, 9
            // mod 7 is 2, and the week starts on the 8th. MonthWeek does the same from the 1st of
            // the month.
            return static_cast<double>(day - floorMod(day - daysFromCivil(value.year, 1, 1), 7));
        case DateUnit::MonthWeek:
            return static_cast<double>(
                day - floorMod(day - daysFromCivil(value.year, value.month, 1), 7));
        case DateUnit::Week:
            return static_cast<double>(day - (dayOfWeek(day) - 1));
        case DateUnit::Day:
            return static_cast<double>(day);
        case DateUnit::Hour:
            return static_cast<double>(day) + value.hour / 24.0;
        case DateUnit::Minute:
            return static_cast<double>(day) + (value.hour * 60 + value.minute) / 1440.0;
    }
    return static_cast<double>(day);
}

// Start of the next unit after the one that starts at `start`.
double nextUnitStart(const CivilDateTime& value, DateUnit unit, double start) {
    switch (unit) {
        case DateUnit::Century:
            return static_cast<double>(daysFromCivil((value.year - 1) / 100 * 100 + 101, 1, 1));
        case DateUnit::Year:
            return static_cast<double>(daysFromCivil(value.year + 1, 1, 1));
        case DateUnit::Quarter:
            return addMonths(start, 3);
        case DateUnit::Month:
            return addMonths(start, 1);
        case DateUnit::IsoWeek:
        case DateUnit::YearWeek:
        case DateUnit::MonthWeek:
        case DateUnit::Week:
            return start + 7;
        case DateUnit::Day:
            return start + 1;
        case DateUnit::Hour:
            return start + 1 / 24.0;
        case DateUnit::Minute:
            return start + 1 / 1440.0;
    }
    return start;
}

// Oracle's rounding points: the 16th of the month, July, the 16th of a quarter's second
// month, half a week, noon, half an hour, half a minute.
bool roundsUp(const CivilDateTime& value, DateUnit unit, double days, double start) {
    switch (unit) {
        case DateUnit::Century:
            // 1950 leaves 49 and goes back to 1901; 1951 leaves 50 and goes on to 2001.
            return (value.year - 1) % 100 >= 50;
        case DateUnit::Year:
            return value.month >= 7;
        case DateUnit::Quarter: {
            const int month_in_quarter = (value.month - 1) % 3;
            return month_in_quarter == 2 || (month_in_quarter == 1 && value.day >= 16);
        }
        case DateUnit::Month:
            return value.day >= 16;
        case DateUnit::IsoWeek:
        case DateUnit::YearWeek:
        case DateUnit::MonthWeek:
        case DateUnit::Week:
            // Takes the undecoded days, so the time counts: in a week that starts on Sunday,
            // Wednesday noon is exactly 3.5 and rounds up.
            return days - start >= 3.5;
        case DateUnit::Day:
            return value.hour >= 12;
        case DateUnit::Hour:
            return value.minute >= 30;
        case DateUnit::Minute:
            return value.second >= 30;
    }
    return false;
}

}  // namespace

std::int64_t dayNumber(const CivilDateTime& value) {
    return daysFromCivil(value.year, value.month, value.day);
}

int dayOfWeek(std::int64_t day_number) {
    return static_cast<int>(floorMod(day_number + 6, 7)) + 1;  // day 0 was a Saturday
}

int dayOfYear(const CivilDateTime& value) {
    return static_cast<int>(dayNumber(value) - daysFromCivil(value.year, 1, 1)) + 1;
}

int isoWeek(std::int64_t day_number) {
    // An ISO week belongs to the year of its Thursday. When 1 January is a Friday, that Thursday
    // is 31 December of the year before, so the result is that year's week 53.
    const std::int64_t thursday = day_number - isoWeekday(day_number) + 4;
    const CivilDateTime thursday_date = decodeDateTime(static_cast<double>(thursday));
    return static_cast<int>((thursday - daysFromCivil(thursday_date.year, 1, 1)) / 7) + 1;
}

double truncateDate(double days, std::string_view unit) {
    return unitStart(decodeDateTime(days), dateUnit(unit));
}

double roundDate(double days, std::string_view unit) {
    const DateUnit date_unit = dateUnit(unit);
    const CivilDateTime value = decodeDateTime(days);
    const double start = unitStart(value, date_unit);
    return roundsUp(value, date_unit, days, start) ? nextUnitStart(value, date_unit, start) : start;
}

double lastDay(double days) {
    CivilDateTime value = decodeDateTime(days);
    value.day = daysInMonth(value.year, value.month);
    return encodeDateTime(value);
}

double addMonths(double days, std::int64_t months) {
    CivilDateTime value = decodeDateTime(days);
    // Beyond Oracle's years -4712..9999 either way; clamping keeps the sum from overflowing.
    months = std::clamp<std::int64_t>(months, -200'000, 200'000);
    // Months are counted in one run from January of year 0: November 2023 plus 3 is 2023 * 12 + 10
    // + 3 = 24289, which splits into year 2024 and remainder 1, February.
    const std::int64_t month_index =
        static_cast<std::int64_t>(value.year) * 12 + value.month - 1 + months;
    // Negative indexes must round down, not toward zero: -1 gives -12 / 12 = -1, so the month
    // stays within 1 to 12 and comes out as December.
    const int year =
        static_cast<int>(month_index >= 0 ? month_index / 12 : (month_index - 11) / 12);
    const int month = static_cast<int>(month_index - static_cast<std::int64_t>(year) * 12) + 1;
    if (year < -4712 || year > 9999 || year == 0) {
        throw EngineError(kYearOutOfRange,
                          "(full) year must be between -4713 and +9999, and not be 0");
    }
    const int last = daysInMonth(year, month);
    // The last day of a month leads to the last day of the target: 28 February 2023 plus 1 is 31
    // March, and 31 January 2023 plus 1 is 28 February. The old year and month are read here, so
    // they are overwritten only afterwards.
    if (value.day == daysInMonth(value.year, value.month) || value.day > last)
        value.day = last;
    value.year = year;
    value.month = month;
    return encodeDateTime(value);
}

double monthsBetween(double later, double earlier) {
    const CivilDateTime first = decodeDateTime(later);
    const CivilDateTime second = decodeDateTime(earlier);
    const double whole_months = (first.year - second.year) * 12.0 + (first.month - second.month);
    const bool both_last = first.day == daysInMonth(first.year, first.month) &&
                           second.day == daysInMonth(second.year, second.month);
    // Equal days, or two month ends such as 31 March and 28 February 2023, give whole months and
    // ignore the time of day.
    if (first.day == second.day || both_last)
        return whole_months;
    // Oracle counts the rest in 31-day months, time of day included.
    const double day_difference =
        (first.day - second.day) +
        (millisecondsOfDay(first) - millisecondsOfDay(second)) / kMillisecondsPerDay;
    // At equal times, 15 March against 1 January gives 2 + 14 / 31, about 2.45, and 1 March
    // against 15 February gives 1 - 14 / 31, about 0.55.
    return whole_months + day_difference / 31.0;
}

}  // namespace korva::engine::sqlite
