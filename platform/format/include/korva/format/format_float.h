// Numbers written through masks, as the windows' display formats and messages write them.
#pragma once

#include <string>
#include <string_view>

#include "korva/format/format_settings.h"

namespace korva::format {

// Writes `value` through a mask of up to three sections "positive;negative;zero":
//   0  a digit, or 0 when the number has none there      #  a digit, or nothing
//   .  the decimal separator (the first one counts)      ,  anywhere: group thousands
//   E+ E- e+ e-  scientific notation, followed by up to four 0 for the exponent's digits
//   'text' "text"  literal text; any other character is written as it is
// A negative value written through the positive section gets a leading '-'; an empty or
// missing negative or zero section falls back to the positive one. A value that rounds to
// zero is written through the zero section, without sign. An empty mask writes floatToStr.
// Rounding: a half goes away from zero, judged on the value's 18 significant digits, as the
// original FormatFloat does: 0.125 "0.00" -> "0,13", 2.5 "0" -> "3", -2.5 "0" -> "-3",
// 0.005 "0.00" -> "0,01", while 1.005 (stored as 1.00499...) gives "1,00". Halves go to the
// even number only where the platform rounds that way, its Round (integer fields use it).
std::string formatFloat(std::string_view mask, double value,
                        const FormatSettings& settings = formatSettings());

// The shortest general form with up to 15 significant digits: "1,5", "1234", "1E20", "1E-7".
std::string floatToStr(double value, const FormatSettings& settings = formatSettings());

}  // namespace korva::format
