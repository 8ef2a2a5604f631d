/*
 * Converts between calendar fields and a double counting days from 1899-12-30. Both directions
 * pass through days since 1970-01-01, shifted by kUnixEpochDays, and the two calendar routines are
 * inverses of each other. encodeDateTime does no range check, so fields from outside must be
 * validated first; daysInMonth serves for that.
 */
#include "korva/engine/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace korva::engine {
namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
constexpr std::int64_t kUnixEpochDays = 25'569;  // 1970-01-01 counted from 1899-12-30

// Rounds down where C++ division truncates toward zero: -1 by 400 gives -1, not 0. With a positive
// divisor the remainder left over is then never negative, which the era and time-of-day steps rely
// on.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Days since 1970-01-01 to a proleptic Gregorian date (eras of 400 years, March-based years
// so that the leap day is the last day of the year).
std::int64_t daysFromUnixEpoch(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t year_of_era = year - era * 400;
    // (153 * m + 2) / 5 is the number of days before month m, counted from March: 0, 31, 61, 92.
    // For 1970-01-01 the year is 1969 and m is 10, giving day 306; era 4 and year 369 then add up
    // to 719,468, so the result is 0.
    const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146'097 + day_of_era - 719'468;
}

void civilFromUnixDays(std::int64_t days, CivilDateTime& out) {
    days += 719'468;
    const std::int64_t era = floorDiv(days, 146'097);
    const std::int64_t day_of_era = days - era * 146'097;
    // Takes the leap days out before dividing by 365. The last term matters only for day 146,096,
    // the leap day closing an era: it gives year 399, where 400 would result without it.
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
    const std::int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_index = (5 * day_of_year + 2) / 153;  // 0 = March
    out.day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
    out.month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
    // January and February were counted in the previous March-based year, so one is added back.
    out.year = static_cast<int>(year_of_era + era * 400 + (out.month <= 2 ? 1 : 0));
}

}  // namespace

std::int64_t daysFromCivil(int year, int month, int day) {
    return daysFromUnixEpoch(year, month, day) + kUnixEpochDays;
}

double encodeDateTime(const CivilDateTime& value) {
    const std::int64_t milliseconds =
        ((static_cast<std::int64_t>(value.hour) * 60 + value.minute) * 60 + value.second) * 1000 +
        value.millisecond;
    // The time is added forward even before the base date: 1899-12-29 06:00 is -1 + 0.25 = -0.75,
    // not -1.25.
    return static_cast<double>(daysFromCivil(value.year, value.month, value.day)) +
           static_cast<double>(milliseconds) / static_cast<double>(kMillisecondsPerDay);
}

CivilDateTime decodeDateTime(double days) {
    CivilDateTime result;
    // NaN and infinity give the default fields, 1899-12-30 at midnight.
    if (!std::isfinite(days))
        return result;
    // Oracle's dates span years -4712..9999; clamping keeps the integer arithmetic defined.
    constexpr double kLimit = 1.0e8;
    days = std::fmax(-kLimit, std::fmin(kLimit, days));
    // Rounding comes before the split so that a carry reaches the date: 0.999999999 becomes
    // midnight of the next day, not second 60.
    const auto total =
        static_cast<std::int64_t>(std::llround(days * static_cast<double>(kMillisecondsPerDay)));
    // Flooring keeps the time of day positive: -0.75 splits into day -1 and 21,600,000 ms, which
    // is 06:00.
    const std::int64_t day_number = floorDiv(total, kMillisecondsPerDay);
    std::int64_t milliseconds = total - day_number * kMillisecondsPerDay;
    civilFromUnixDays(day_number - kUnixEpochDays, result);
    result.millisecond = static_cast<int>(milliseconds % 1000);
    milliseconds /= 1000;
    result.second = static_cast<int>(milliseconds % 60);
    milliseconds /= 60;
    result.minute = static_cast<int>(milliseconds % 60);
    result.hour = static_cast<int>(milliseconds / 60);
    return result;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // With 0 days, a check of day against this result refuses every day of a bad month.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

double localNow() {
    // One clock reading supplies both seconds and milliseconds; a second could fall in the next
    // second.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    CivilDateTime value;
    // tm_year counts from 1900 and tm_mon from 0.
    value.year = local.tm_year + 1900;
    value.month = local.tm_mon + 1;
    value.day = local.tm_mday;
    value.hour = local.tm_hour;
    value.minute = local.tm_min;
    value.second = local.tm_sec;
    value.millisecond = static_cast<int>(milliseconds.count());
    return encodeDateTime(value);
}

}  // namespace korva::engine
