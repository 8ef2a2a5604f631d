// A finite double as decimal digits, the form in which number masks round and place digits.
#pragma once

#include <string>

namespace korva::format {

struct DecimalDigits {
    bool negative = false;  // sign of the value, kept even when the digits round away
    std::string digits;     // significant digits without trailing zeros; empty for zero
    int exponent = 0;       // value = 0.<digits> x 10^exponent
    bool isZero() const { return digits.empty(); }
    int integerDigitCount() const { return exponent > 0 ? exponent : 0; }
    // The digit at 10^power (power 0 is the units), '0' outside the stored digits.
    char digitAt(int power) const;
};

// The value's 18 significant digits, correctly rounded: the precision of the original
// platform's floating-point formatting, so 1.005 stays below the half and 0.005 does not.
DecimalDigits toDecimalDigits(double value);

// Rounds halves away from zero, keeping `decimals` digits after the point.
void roundToDecimals(DecimalDigits& number, int decimals);
// Same rule, keeping `count` significant digits.
void roundToSignificant(DecimalDigits& number, int count);

}  // namespace korva::format
