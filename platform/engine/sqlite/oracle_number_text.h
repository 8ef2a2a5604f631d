// Numbers as Oracle writes and reads them. Doubles are taken at their shortest round-trip
// decimal digits, so 2.675 is the decimal 2.675 (as Oracle's NUMBER holds it) and rounds to
// 2.68, not to the binary neighbour's 2.67.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korva::engine::sqlite {

// A number read from SQL: exact integers stay exact.
struct NumberValue {
    bool is_integer = false;  // integer holds the value, else real does
    std::int64_t integer = 0;
    double real = 0.0;

    double toDouble() const { return is_integer ? static_cast<double>(integer) : real; }
};

// value = 0.d1d2...dn x 10^point_position, digits without leading or trailing zeros.
struct DecimalDigits {
    bool negative = false;
    std::array<char, 24> digits{};  // '0'..'9'; 17 significant digits plus a carry at most
    int count = 0;                  // 0 for zero
    int point_position = 0;         // how many digits stand before the decimal point

    char digitAt(int index) const { return index >= 0 && index < count ? digits[index] : '0'; }
};

// Shortest digits of a finite double.
DecimalDigits decimalDigits(double value);
// Keeps `places` digits after the decimal point (negative: rounds to tens, hundreds...);
// rounding goes half away from zero unless truncate is set.
void roundDecimal(DecimalDigits& value, int places, bool truncate);
double toDouble(const DecimalDigits& value);

// A quotient like 0.3 / 0.1 comes out of binary arithmetic as 2.9999999999999996 where
// Oracle's decimal arithmetic gives 3: a result within 15 significant digits of a decimal
// with at most 12 of them becomes that decimal; others (1/3) stay as they are.
double snapToShortDecimal(double value);

// TO_CHAR(n) without a format: 12, 1.5, .5, -.25, 100000000000000000000.
void appendOracleNumber(std::string& out, double value);
void appendOracleInteger(std::string& out, std::int64_t value);
void appendOracleNumber(std::string& out, const NumberValue& value);

// Oracle's numeric literal syntax, surrounding blanks allowed: ' 12 ', '-3', '1.5', '.5',
// '5.', '1e3'. nullopt for anything else.
std::optional<NumberValue> parseOracleNumber(std::string_view text);

// The value as a NumberValue: integral values that fit an int64 become exact integers.
NumberValue numberFromDouble(double value);

}  // namespace korva::engine::sqlite
