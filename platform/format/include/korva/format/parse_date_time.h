// Dates and times typed by the user, read in the order of the short date format.
#pragma once

#include <string_view>

#include "korva/format/format_settings.h"

namespace korva::format {

// "15/03/2024", "15/3/24" or "15/03" (this year), fields in the order of the short date format
// and separated by the date separator. Throws ConvertError "'x' não é uma data válida".
double strToDate(std::string_view text, const FormatSettings& settings = formatSettings());
// "14:30", "14:30:15", "14:30:15.250", "2:30 PM". Throws "'x' não é uma hora válida".
double strToTime(std::string_view text, const FormatSettings& settings = formatSettings());
// A date, optionally followed by blanks and a time. Throws "'x' não é uma data e hora válida".
double strToDateTime(std::string_view text, const FormatSettings& settings = formatSettings());

// The full year of a one- or two-digit year typed in `current_year` (see two_digit_year_window).
int expandTwoDigitYear(int year, int current_year, const FormatSettings& settings);

}  // namespace korva::format
