#include "sqlite/oracle_number_text.h"

#include <charconv>
#include <cmath>

#include "core/ascii_text.h"

namespace korva::engine::sqlite {
namespace {

// Oracle's text minimum format switches to scientific notation past 64 characters.
constexpr int kMaxPlainLength = 64;

// Needs at least one digit and writes no sign; appendOracleNumber has dealt with zero and the
// minus before calling.
void appendScientific(std::string& out, const DecimalDigits& value) {
    out.push_back(value.digits[0]);
    if (value.count > 1) {
        out.push_back('.');
        out.append(value.digits.data() + 1, value.count - 1);
    }
    // The digits are stored as 0.d1d2..., while the output has d1 before the point, hence one
    // less: digits 15 with point_position 71 print as 1.5E+70.
    const int exponent = value.point_position - 1;
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = std::abs(exponent);
    if (magnitude < 10)
        out.push_back('0');
    appendOracleInteger(out, magnitude);
}

}  // namespace

DecimalDigits decimalDigits(double value) {
    DecimalDigits result;
    // Zero, infinity and NaN all give an empty result, so a caller that must tell them apart has
    // to test the value first.
    if (value == 0.0 || !std::isfinite(value))
        return result;
    char buffer[40];
    // Without a precision argument to_chars writes the fewest digits that read back as the same
    // double.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    (void)error;  // 40 characters always hold a scientific double
    const char* cursor = buffer;
    if (*cursor == '-') {
        result.negative = true;
        ++cursor;
    }
    for (; cursor < end && *cursor != 'e'; ++cursor) {
        if (isAsciiDigit(*cursor))
            result.digits[result.count++] = *cursor;
    }
    int exponent = 0;
    // from_chars accepts a minus but no plus, so the plus in "2.5e+03" is stepped over.
    std::from_chars(cursor + 1 + (cursor[1] == '+' ? 1 : 0), end, exponent);
    while (result.count > 0 && result.digits[result.count - 1] == '0') --result.count;
    // Scientific form has one digit before the point and DecimalDigits has none: 2.5e+03 becomes
    // digits 25 with point_position 4, that is 0.25 x 10^4.
    result.point_position = exponent + 1;
    return result;
}

void roundDecimal(DecimalDigits& value, int places, bool truncate) {
    // The number of leading digits that survive, and so the index of the first one dropped. 2.675
    // to 2 places has point_position 1 and keeps 3 digits of 2675; the dropped 5 makes it 2.68.
    const long kept = static_cast<long>(value.point_position) + places;
    if (kept >= value.count)
        return;
    // The first dropped digit settles it, as halves go away from zero. A negative kept means the
    // value is below a tenth of the rounding unit, so it cannot round up, and there is no digit to
    // read.
    const bool round_up = !truncate && kept >= 0 && value.digits[kept] >= '5';
    if (kept <= 0) {
        value.count = 0;
        if (round_up) {  // 0.5 to no places, 50 to hundreds: a single 1 one place further left
            value.digits[0] = '1';
            value.count = 1;
            value.point_position = -places + 1;
        }
        // Keeps a small negative number from rounding to a negative zero.
        if (value.count == 0)
            value.negative = false;
        return;
    }
    value.count = static_cast<int>(kept);
    if (round_up) {
        // A carry turns trailing nines into zeros, which are not stored: 1.2996 to 3 places passes
        // 1299, skips both nines and ends as digits 13.
        int index = value.count - 1;
        while (index >= 0 && value.digits[index] == '9') --index;
        // All nines: 9.99 to 1 place becomes a single 1 with point_position raised from 1 to 2,
        // that is 10.
        if (index < 0) {
            value.digits[0] = '1';
            value.count = 1;
            ++value.point_position;
        } else {
            ++value.digits[index];
            value.count = index + 1;
        }
    }
    while (value.count > 0 && value.digits[value.count - 1] == '0') --value.count;
    if (value.count == 0)
        value.negative = false;
}

// Spells the digits as text such as ".25e4" and lets from_chars pick the nearest double, which
// avoids the error of multiplying by powers of ten.
double toDouble(const DecimalDigits& value) {
    if (value.count == 0)
        return 0.0;
    char buffer[64];
    char* cursor = buffer;
    if (value.negative)
        *cursor++ = '-';
    *cursor++ = '.';
    for (int index = 0; index < value.count; ++index) *cursor++ = value.digits[index];
    *cursor++ = 'e';
    cursor = std::to_chars(cursor, buffer + sizeof buffer, value.point_position).ptr;
    double result = 0.0;
    std::from_chars(buffer, cursor, result);
    return result;
}

double snapToShortDecimal(double value) {
    constexpr int kSignificantDigits = 15;
    constexpr int kShortDecimalDigits = 12;
    if (!std::isfinite(value))
        return value;
    DecimalDigits digits = decimalDigits(value);
    if (digits.count <= kSignificantDigits)
        return value;
    // Subtracting point_position keeps 15 significant digits. 2.9999999999999996 carries through
    // to the single digit 3 and is replaced; 1/3 still has 15 digits, more than 12, so the
    // original double is returned.
    roundDecimal(digits, kSignificantDigits - digits.point_position, false);
    return digits.count <= kShortDecimalDigits ? toDouble(digits) : value;
}

void appendOracleNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "Nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Inf" : "Inf";
        return;
    }
    const DecimalDigits digits = decimalDigits(value);
    // Negative zero also ends here and prints without a sign.
    if (digits.count == 0) {
        out.push_back('0');
        return;
    }
    if (digits.negative)
        out.push_back('-');
    const int point = digits.point_position;
    // Length without the sign. For 0.05, digit 5 with point_position -1, it is 1 + 1 + 1 = 3, the
    // length of ".05"; from point_position 1 up, the point adds one character only if digits
    // follow it.
    const int plain_length = point <= 0 ? 1 - point + digits.count
                                        : std::max(point, digits.count) + (point < digits.count);
    if (plain_length > kMaxPlainLength) {
        appendScientific(out, digits);
        return;
    }
    if (point <= 0) {
        out.push_back('.');
        out.append(static_cast<std::size_t>(-point), '0');
        out.append(digits.digits.data(), digits.count);
    } else if (point < digits.count) {
        out.append(digits.digits.data(), point);
        out.push_back('.');
        out.append(digits.digits.data() + point, digits.count - point);
    } else {
        out.append(digits.digits.data(), digits.count);
        out.append(static_cast<std::size_t>(point - digits.count), '0');
    }
}

void appendOracleInteger(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendOracleNumber(std::string& out, const NumberValue& value) {
    // Integers are printed straight from the int64, so 19-digit values are not shortened to what a
    // double holds.
    if (value.is_integer) {
        appendOracleInteger(out, value.integer);
    } else {
        appendOracleNumber(out, value.real);
    }
}

std::optional<NumberValue> parseOracleNumber(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    text = text.substr(begin, end - begin);

    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t digits_begin = pos;
    std::size_t mantissa_digits = 0;
    while (pos < text.size() && isAsciiDigit(text[pos])) ++pos, ++mantissa_digits;
    // Taken before a point or exponent is consumed, so '5.' and '1e3' are read as doubles;
    // numberFromDouble still makes them the integers 5 and 1000.
    const bool whole_only = pos == text.size();
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && isAsciiDigit(text[pos])) ++pos, ++mantissa_digits;
    }
    // Refuses an empty or blank text, a lone sign and a lone point, which also guarantees that
    // text[0] exists further down.
    if (mantissa_digits == 0)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        const std::size_t exponent_begin = pos;
        while (pos < text.size() && isAsciiDigit(text[pos])) ++pos;
        if (pos == exponent_begin)
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;

    NumberValue result;
    if (whole_only) {
        std::int64_t magnitude = 0;
        const auto parsed =
            std::from_chars(text.data() + digits_begin, text.data() + pos, magnitude);
        // A magnitude too large for int64 falls through to the double. -9223372036854775808 takes
        // that way too, as its magnitude does not fit, and numberFromDouble brings it back as an
        // exact integer.
        if (parsed.ec == std::errc{}) {
            result.is_integer = true;
            result.integer = negative ? -magnitude : magnitude;
            return result;
        }
    }
    // from_chars takes no '+' and would read "inf"; the syntax is already checked above.
    double real = 0.0;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto parsed = std::from_chars(first, text.data() + pos, real);
    if (parsed.ec != std::errc{})
        return std::nullopt;  // beyond the double range
    return numberFromDouble(real);
}

NumberValue numberFromDouble(double value) {
    NumberValue result;
    // 2^63 is exactly representable; integral doubles below it convert without loss.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // The lower bound is included because -2^63 fits an int64; 2^63 itself does not, and casting
    // it would be undefined.
    if (std::isfinite(value) && std::trunc(value) == value && value >= -kTwoTo63 &&
        value < kTwoTo63) {
        result.is_integer = true;
        result.integer = static_cast<std::int64_t>(value);
    } else {
        result.real = value;
    }
    return result;
}

}  // namespace korva::engine::sqlite
