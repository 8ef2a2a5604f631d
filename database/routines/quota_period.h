// The months a consumption quota covers up to a given month, as the approval window counts them.
#pragma once

#include <optional>
#include <string_view>

namespace korva::database::routines {

struct QuotaPeriod {
    int first_month = 1;  // 1..12
    int last_month = 1;   // the month asked for
};

// M: the month; B: the two-month pair (1-2, 3-4...); T: the calendar quarter; S: the half-year;
// A: the year. Months outside 1..12 and unknown kinds give nothing.
std::optional<QuotaPeriod> quotaPeriod(std::string_view kind, int month);

}  // namespace korva::database::routines
