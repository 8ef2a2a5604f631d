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
std::string formatFloat(std::string_view mask, double value,
                        const FormatSettings& settings = formatSettings());

// The shortest general form with up to 15 significant digits: "1,5", "1234", "1E20", "1E-7".
std::string floatToStr(double value, const FormatSettings& settings = formatSettings());

}  // namespace korva::format
