// Numbers typed by the user, read with the process's decimal separator.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "korva/format/format_settings.h"

namespace korva::format {

// Blanks around the number are ignored; the text is an optional sign, digits with at most one
// decimal separator, and an optional exponent ("1,5E3"). Thousands separators are refused.
// Throws ConvertError "'abc' não é um valor numérico válido".
double strToFloat(std::string_view text, const FormatSettings& settings = formatSettings());
std::optional<double> tryStrToFloat(std::string_view text,
                                    const FormatSettings& settings = formatSettings());

// An optional sign and decimal digits. Throws ConvertError "'x' não é um valor inteiro válido".
std::int64_t strToInt(std::string_view text);

}  // namespace korva::format
