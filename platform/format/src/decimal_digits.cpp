/*
 * Turns a double into a string of decimal digits with an exponent and rounds that string, so
 * halves are judged on decimal digits instead of binary fractions. A caller converts first, then
 * rounds in place, then reads digits by power of ten. Trailing zeros are stripped along the way,
 * and an empty string means zero.
 */
#include "decimal_digits.h"

#include <charconv>
#include <cstdlib>

namespace korva::format {

namespace {

void trimTrailingZeros(DecimalDigits& number) {
    while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
}

// Keeps the first `keep` digits and rounds on the next one, carrying into the exponent
// when all kept digits were nines.
void roundKeeping(DecimalDigits& number, int keep) {
    // The leading digit sits at least two places below the last one kept, so the value is under
    // half a unit: 0.09 to no decimals has keep -1 and becomes zero.
    if (keep < 0) {
        number.digits.clear();
        return;
    }
    if (keep >= static_cast<int>(number.digits.size()))
        return;
    const bool round_up = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    if (round_up) {
        // With keep at 0 the loop is skipped and the carry becomes the only digit: 0.5 to no
        // decimals goes from "5", exponent 0, to "1", exponent 1.
        int index = keep - 1;
        while (index >= 0 && number.digits[static_cast<std::size_t>(index)] == '9') {
            number.digits[static_cast<std::size_t>(index)] = '0';
            --index;
        }
        if (index >= 0) {
            ++number.digits[static_cast<std::size_t>(index)];
        } else {
            number.digits.insert(number.digits.begin(), '1');
            ++number.exponent;
        }
    }
    trimTrailingZeros(number);
}

}  // namespace

char DecimalDigits::digitAt(int power) const {
    const int index = exponent - 1 - power;
    if (index < 0 || index >= static_cast<int>(digits.size()))
        return '0';
    return digits[static_cast<std::size_t>(index)];
}

DecimalDigits toDecimalDigits(double value) {
    DecimalDigits number;
    number.negative = value < 0;
    if (value == 0)
        return number;
    // to_chars ignores the C locale, which a host program may have set to its own
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text - 1, value < 0 ? -value : value,
                                       std::chars_format::scientific, 17);
    *written.ptr = '\0';
    // text is "d.ddddddddddddddddde[+-]xx"
    number.digits.push_back(text[0]);
    const char* cursor = text + 2;
    while (*cursor != 'e') number.digits.push_back(*cursor++);
    // Scientific notation has one digit before the point, this form none, hence the extra 1: 12.5
    // is 1.25e+01, stored as 125 with exponent 2.
    number.exponent = std::atoi(cursor + 1) + 1;
    trimTrailingZeros(number);
    return number;
}

void roundToDecimals(DecimalDigits& number, int decimals) {
    if (number.isZero())
        return;
    roundKeeping(number, number.exponent + decimals);
}

void roundToSignificant(DecimalDigits& number, int count) {
    if (number.isZero())
        return;
    roundKeeping(number, count);
}

}  // namespace korva::format
