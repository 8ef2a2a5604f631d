/*
 * Compiles a number format text into position counts and flags, then uses them to print a double
 * and to check text being read. tryParse walks the text once: prefixes, digit picture, sign
 * suffix, then a final check that nothing is left over; parse turns its nullopt into an exception.
 * format and read are const and keep nothing between calls, so one parsed model can serve many
 * rows. Integer positions are numbered from the left starting at 0, and first_zero_ and
 * group_after_ both use that numbering.
 */
#include "sqlite/number_format_model.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/ascii_text.h"
#include "korva/engine/error.h"

namespace korva::engine::sqlite {
namespace {

constexpr int kInvalidNumberModel = 1481;  // ORA-01481
// Stopping at 63 rather than 64 also keeps the mask in format() defined: it shifts a 64-bit one by
// first_printed, which can equal integer_positions_.
constexpr int kMaxIntegerPositions = 63;   // one bit of group_after_ per position

[[noreturn]] void throwInvalidNumber() {
    throw EngineError(ora::invalid_number, "invalid number");
}

}  // namespace

std::optional<NumberFormatModel> NumberFormatModel::tryParse(std::string_view text) {
    NumberFormatModel model;
    std::size_t pos = 0;
    // Prefixes may come in either order, so 'FM$99' and '$FM99' give the same model. A repeated
    // prefix ends the loop and is left for the steps below to accept or refuse.
    for (;;) {
        if (!model.fill_mode_ && matchesWordAt(text, pos, "FM")) {
            model.fill_mode_ = true;
            pos += 2;
        } else if (!model.dollar_ && pos < text.size() && text[pos] == '$') {
            model.dollar_ = true;
            ++pos;
        } else if (model.sign_ == Sign::Default && pos < text.size() &&
                   upperAscii(text[pos]) == 'S') {
            model.sign_ = Sign::LeadingS;
            ++pos;
        } else {
            break;
        }
    }
    const std::string_view rest = text.substr(pos);
    // TM must be the whole remaining text, with FM the one prefix allowed. Returning here leaves
    // width_ at 0, which is harmless because format() and read() test text_minimum_ before
    // anything else.
    if (!model.dollar_ && model.sign_ == Sign::Default &&
        (matchesWordAt(rest, 0, "TM") &&
         (rest.size() == 2 || (rest.size() == 3 && rest[2] == '9')))) {
        model.text_minimum_ = true;
        return model;
    }
    for (; pos < text.size(); ++pos) {
        const char c = upperAscii(text[pos]);
        if (c == '9' || c == '0') {
            if (model.decimal_point_) {
                ++model.decimal_positions_;
                // The last '0' wins: '.9909' ends with decimal_positions_ 4 and decimal_zeros_ 3,
                // so FM may drop only the fourth decimal.
                if (c == '0')
                    model.decimal_zeros_ = model.decimal_positions_;
            } else {
                if (model.integer_positions_ == kMaxIntegerPositions)
                    return std::nullopt;
                if (c == '0' && model.first_zero_ < 0)
                    model.first_zero_ = model.integer_positions_;
                ++model.integer_positions_;
            }
        } else if (c == ',' || c == 'G') {
            // A separator needs an integer digit before it, which also keeps the shift below from
            // going negative.
            if (model.decimal_point_ || model.integer_positions_ == 0)
                return std::nullopt;
            const std::uint64_t bit = std::uint64_t{1} << (model.integer_positions_ - 1);
            // The bit is already set when two separators follow the same digit, as in '9,,9'.
            if ((model.group_after_ & bit) != 0)
                return std::nullopt;
            model.group_after_ |= bit;
        } else if (c == '.' || c == 'D') {
            if (model.decimal_point_)
                return std::nullopt;
            model.decimal_point_ = true;
        } else if (c == '$' && !model.dollar_) {
            // The dollar sign may also stand among or after the digits: '99$' parses, and format()
            // still prints it in front.
            model.dollar_ = true;
        } else {
            break;
        }
    }
    // A leading S rules out a suffix. In 'S99MI' the MI stays unread and the length check below
    // refuses the model.
    if (model.sign_ == Sign::Default) {
        if (matchesWordAt(text, pos, "MI")) {
            model.sign_ = Sign::TrailingMinus;
            pos += 2;
        } else if (matchesWordAt(text, pos, "PR")) {
            model.sign_ = Sign::Brackets;
            pos += 2;
        } else if (pos < text.size() && upperAscii(text[pos]) == 'S') {
            model.sign_ = Sign::TrailingS;
            ++pos;
        }
    }
    // A separator after the last integer digit, as in '999,' or '999,.99', separates nothing. The
    // count is tested first because the shift would be negative with no integer positions.
    const bool trailing_group =
        model.integer_positions_ > 0 && (model.group_after_ >> (model.integer_positions_ - 1)) != 0;
    if (pos != text.size() || trailing_group ||
        model.integer_positions_ + model.decimal_positions_ == 0) {
        return std::nullopt;
    }
    // PR counts twice, once for each bracket. '999G990D00' has 1 sign slot, 6 integer positions, 1
    // separator and 3 for the point and decimals: 11.
    model.width_ = (model.hasLeadingSignSlot() ? 1 : 0) + (model.dollar_ ? 1 : 0) +
                   model.integer_positions_ + std::popcount(model.group_after_) +
                   (model.decimal_point_ ? 1 + model.decimal_positions_ : 0) +
                   (model.hasTrailingSignSlot() ? 1 : 0);
    return model;
}

NumberFormatModel NumberFormatModel::parse(std::string_view text) {
    auto model = tryParse(text);
    if (!model)
        throw EngineError(kInvalidNumberModel, "invalid number format model");
    return *model;
}

void NumberFormatModel::format(double value, std::string& out) const {
    if (text_minimum_) {
        appendOracleNumber(out, value);
        return;
    }
    DecimalDigits digits = decimalDigits(value);
    // Round before measuring the integer part, since a carry can lengthen it: 9.96 in '9.9'
    // becomes 10.0, no longer fits one position and prints as "####".
    roundDecimal(digits, decimal_positions_, false);
    const int integer_length = digits.count == 0 ? 0 : std::max(digits.point_position, 0);
    if (integer_length > integer_positions_ || !std::isfinite(value)) {
        out.append(static_cast<std::size_t>(width_), '#');
        return;
    }
    // First integer position that prints: a digit of the value or a zero the model forces.
    int first_printed = integer_positions_ - integer_length;
    if (first_zero_ >= 0)
        first_printed = std::min(first_printed, first_zero_);
    // With no decimal point something must still print, so zero in '999' shows its units digit.
    // With a point the integer part may stay empty: 0.5 in '9.9' prints as ".5" after its blanks.
    if (first_printed == integer_positions_ && !decimal_point_)
        first_printed = integer_positions_ - 1;

    if (!fill_mode_) {
        // Separators among the skipped positions become blanks too, which keeps the width
        // constant. For 5 in '999G990D00' first_printed is 5 and one separator lies before it, so
        // 6 blanks, the sign slot, "5" and ".00" make 11.
        const std::uint64_t leading_groups =
            first_printed == 0 ? 0 : group_after_ & ((std::uint64_t{1} << first_printed) - 1);
        out.append(static_cast<std::size_t>(first_printed + std::popcount(leading_groups)), ' ');
    }
    const bool negative = digits.negative;
    // The sign follows the padding so that it touches the number: -5 in '999' gives "  -5". S and
    // MI at the end are left to the second switch.
    switch (sign_) {
        case Sign::Default:
            if (negative || !fill_mode_)
                out.push_back(negative ? '-' : ' ');
            break;
        case Sign::LeadingS:
            out.push_back(negative ? '-' : '+');
            break;
        case Sign::Brackets:
            if (negative || !fill_mode_)
                out.push_back(negative ? '<' : ' ');
            break;
        default:
            break;
    }
    if (dollar_)
        out.push_back('$');
    for (int position = first_printed; position < integer_positions_; ++position) {
        const int place = integer_positions_ - 1 - position;  // 0 for the units
        // Places beyond the value's own digits are zeros forced by the model: 12 in '0999' prints
        // 0, 0, 1, 2.
        out.push_back(place < integer_length ? digits.digitAt(digits.point_position - 1 - place)
                                             : '0');
        if ((group_after_ >> position) & 1)
            out.push_back(',');
    }
    if (decimal_point_) {
        out.push_back('.');
        int shown = decimal_positions_;
        if (fill_mode_) {
            // FM drops trailing zero decimals back to the model's last '0' but keeps the point: 5
            // in 'FM999.99' gives "5.", while 1.5 in 'FM990.09' gives "1.5".
            while (shown > decimal_zeros_ &&
                   digits.digitAt(digits.point_position + shown - 1) == '0') {
                --shown;
            }
        }
        for (int index = 0; index < shown; ++index) {
            out.push_back(digits.digitAt(digits.point_position + index));
        }
    }
    switch (sign_) {
        case Sign::TrailingS:
            out.push_back(negative ? '-' : '+');
            break;
        case Sign::TrailingMinus:
            if (negative || !fill_mode_)
                out.push_back(negative ? '-' : ' ');
            break;
        case Sign::Brackets:
            if (negative || !fill_mode_)
                out.push_back(negative ? '>' : ' ');
            break;
        default:
            break;
    }
}

NumberValue NumberFormatModel::read(std::string_view text) const {
    if (text_minimum_) {
        auto number = parseOracleNumber(text);
        if (!number)
            throwInvalidNumber();
        return *number;
    }
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    // The sign comes off before the dollar sign, so "-$5" reads and "$-5" fails in the digit loop.
    // MI takes a trailing '-' but not a '+'.
    if (sign_ == Sign::Brackets && text.size() >= 2 && text.front() == '<' && text.back() == '>') {
        negative = true;
        text = text.substr(1, text.size() - 2);
    } else if (!text.empty() && (text.front() == '-' || text.front() == '+') &&
               sign_ != Sign::TrailingS && sign_ != Sign::TrailingMinus) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    } else if (!text.empty() &&
               (text.back() == '-' || (text.back() == '+' && sign_ == Sign::TrailingS)) &&
               hasTrailingSignSlot()) {
        negative = text.back() == '-';
        text.remove_suffix(1);
    }
    if (dollar_ && !text.empty() && text.front() == '$')
        text.remove_prefix(1);

    // The digits are copied without separators into a form parseOracleNumber takes: "1,234.50"
    // becomes "1234.50". Counting them on the way allows the check against the model's positions.
    std::string plain;
    plain.reserve(text.size() + 1);
    if (negative)
        plain.push_back('-');
    int integer_digits = 0;
    int decimal_digits = 0;
    bool after_point = false;
    for (const char c : text) {
        if (isAsciiDigit(c)) {
            ++(after_point ? decimal_digits : integer_digits);
            plain.push_back(c);
        } else if (c == ',' && group_after_ != 0 && !after_point && integer_digits > 0) {
            continue;
        } else if (c == '.' && decimal_point_ && !after_point) {
            after_point = true;
            plain.push_back('.');
        } else {
            throwInvalidNumber();
        }
    }
    // Fewer digits than the model has are accepted, more are not: '99' reads "7" but refuses
    // "123". A lone "." has no digits and fails too.
    if (integer_digits + decimal_digits == 0 || integer_digits > integer_positions_ ||
        decimal_digits > decimal_positions_) {
        throwInvalidNumber();
    }
    auto number = parseOracleNumber(plain);
    if (!number)
        throwInvalidNumber();
    return *number;
}

}  // namespace korva::engine::sqlite
