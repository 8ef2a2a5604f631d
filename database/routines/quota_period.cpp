/*
 * Maps a quota kind and a month to a span that ends at the month asked for, not at the period's
 * own end.
 */
#include "routines/quota_period.h"

namespace korva::database::routines {

std::optional<QuotaPeriod> quotaPeriod(std::string_view kind, int month) {
    if (month < 1 || month > 12)
        return std::nullopt;
    if (kind == "M")
        return QuotaPeriod{month, month};
    if (kind == "B")
        return QuotaPeriod{month % 2 == 1 ? month : month - 1, month};
    // Integer division drops the remainder: month 8 gives 7 / 3 * 3 + 1 = 7.
    if (kind == "T")
        return QuotaPeriod{(month - 1) / 3 * 3 + 1, month};
    if (kind == "S")
        return QuotaPeriod{month <= 6 ? 1 : 7, month};
    if (kind == "A")
        return QuotaPeriod{1, month};
    return std::nullopt;
}

}  // namespace korva::database::routines
