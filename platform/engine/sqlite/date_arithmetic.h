// Calendar arithmetic on day counts: TRUNC and ROUND to a unit, LAST_DAY, ADD_MONTHS,
// MONTHS_BETWEEN, and the week numbers the date format models print. Weeks follow the
// Brazilian territory: Sunday is the first day.
#pragma once

#include <cstdint>
#include <string_view>

#include "korva/engine/date_time.h"

namespace korva::engine::sqlite {

// Whole day number (days since 1899-12-30) of a decoded date.
std::int64_t dayNumber(const CivilDateTime& value);
int dayOfWeek(std::int64_t day_number);  // 1 = Sunday .. 7 = Saturday
int dayOfYear(const CivilDateTime& value);
int isoWeek(std::int64_t day_number);

// unit is a date format element: DD, MM, MONTH, YYYY, YEAR, Q, IW, WW, W, D, HH, MI, CC...
// Throws EngineError ORA-01821 for anything else.
double truncateDate(double days, std::string_view unit);
double roundDate(double days, std::string_view unit);

double lastDay(double days);
// A last day of a month stays a last day; a day the target month lacks becomes its last day.
double addMonths(double days, std::int64_t months);
double monthsBetween(double later, double earlier);

}  // namespace korva::engine::sqlite
