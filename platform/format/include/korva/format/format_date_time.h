// Date-times (day counts since 1899-12-30) written through the original platform's codes.
#pragma once

#include <string>
#include <string_view>

#include "korva/format/format_settings.h"

namespace korva::format {

// Codes, in any letter case:
//   c       short date, then the long time unless the time is midnight
//   d dd    day; ddd dddd short and long day name; ddddd short date; dddddd long date
//   m mm    month; mmm mmmm short and long month name (m/mm right after an hour: minutes)
//   yy yyyy year in two or four digits
//   h hh    hour; n nn minutes; s ss seconds; z zzz milliseconds
//   t tt    short and long time
//   am/pm a/p ampm  twelve-hour clock with that marker (ampm takes the settings' texts)
//   /       the date separator; :  the time separator
//   'text' "text"  literal text; any other character is written as it is
// An empty mask means "c". A day count outside the years 1 to 9999 throws ConvertError.
std::string formatDateTime(std::string_view mask, double date_time,
                           const FormatSettings& settings = formatSettings());

std::string dateToStr(double date_time, const FormatSettings& settings = formatSettings());
std::string timeToStr(double date_time, const FormatSettings& settings = formatSettings());
std::string dateTimeToStr(double date_time, const FormatSettings& settings = formatSettings());

// 1 = Sunday ... 7 = Saturday.
int dayOfWeek(double date_time);

}  // namespace korva::format
