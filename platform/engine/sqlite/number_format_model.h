// Oracle's number format models (TO_CHAR(n, fmt), TO_NUMBER(s, fmt)): 9 and 0 digits, FM,
// ',' and 'G' groups, '.' and 'D' decimal point, '$', S, MI, PR and TM. The session's numeric
// characters are '.' for the decimal point and ',' for groups.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sqlite/oracle_number_text.h"

namespace korva::engine::sqlite {

class NumberFormatModel {
  public:
    // nullopt when the text is not a number format model.
    static std::optional<NumberFormatModel> tryParse(std::string_view model);
    // Throws EngineError ORA-01481 when the text is not a number format model.
    static NumberFormatModel parse(std::string_view model);

    // Without FM a position is kept for the sign: 5 with '09' gives " 05". An integer part too
    // long for the model gives '#' over the whole width.
    void format(double value, std::string& out) const;
    // Reads text written in this model; throws EngineError ORA-01722 when it does not match.
    NumberValue read(std::string_view text) const;

  private:
    enum class Sign : std::uint8_t { Default, LeadingS, TrailingS, TrailingMinus, Brackets };

    bool hasLeadingSignSlot() const {
        return sign_ == Sign::Default || sign_ == Sign::LeadingS || sign_ == Sign::Brackets;
    }
    bool hasTrailingSignSlot() const {
        return sign_ == Sign::TrailingS || sign_ == Sign::TrailingMinus || sign_ == Sign::Brackets;
    }

    bool fill_mode_ = false;     // FM: no padding blanks, no trailing zeros past the last 0
    bool text_minimum_ = false;  // TM: Oracle's plain text form
    bool dollar_ = false;        // '$' before the digits
    Sign sign_ = Sign::Default;
    int integer_positions_ = 0;      // 9 and 0 before the decimal point
    int first_zero_ = -1;            // leftmost integer '0' (zeros fill from there), -1 if none
    std::uint64_t group_after_ = 0;  // bit i: a group separator follows integer position i
    bool decimal_point_ = false;
    int decimal_positions_ = 0;  // 9 and 0 after the decimal point
    int decimal_zeros_ = 0;      // decimal positions up to the last '0', which FM keeps
    int width_ = 0;              // length of the output without FM
};

}  // namespace korva::engine::sqlite
