// Plain-text forms of values shared by the command-line tools and the SQL corpus tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "korva/engine/value.h"

namespace korva::engine {

// "n:123.5" is a number, "d:2025-03-05" or "d:2025-03-05 14:00:00" a date-time, anything else a
// text (so "n:" and "d:" prefixes are the only way to bind numbers and dates from a command line).
// Throws std::invalid_argument for a malformed number or date.
Value parseTaggedValue(std::string_view text);

// One CSV field: NULL is empty, numbers in shortest round-trip form, dates as
// YYYY-MM-DD HH:MM:SS; quoted when it holds a comma, a quote or a line break.
std::string csvField(const Value& value);
std::string csvLine(const std::vector<std::string>& fields);  // already-formatted fields

}  // namespace korva::engine
