/*
 * Converts typed text to a double or a 64-bit integer, accepting it only if the whole trimmed text
 * is a number. Floats are first rewritten by canonicalNumber, because from_chars knows only '.' as
 * the decimal point, and then converted by tryStrToFloat, which reports failure as an empty
 * optional. strToFloat wraps that and throws ConvertError instead, as strToInt does for integers.
 */
#include "korva/format/parse_number.h"

#include <charconv>
#include <cmath>
#include <string>

#include "korva/format/convert_error.h"
#include "text_scan.h"

namespace korva::format {

namespace {

// Rewrites the accepted grammar in the C form from_chars reads, or nothing when refused.
std::optional<std::string> canonicalNumber(std::string_view text, char decimal_separator) {
    std::string out;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        // A leading '+' is dropped, because from_chars does not accept one there.
        if (text[pos] == '-')
            out += '-';
        ++pos;
    }
    bool digits = false;
    while (pos < text.size() && isDigit(text[pos])) {
        out += text[pos++];
        digits = true;
    }
    if (pos < text.size() && text[pos] == decimal_separator) {
        out += '.';
        ++pos;
        while (pos < text.size() && isDigit(text[pos])) {
            out += text[pos++];
            digits = true;
        }
    }
    // One digit on either side of the separator is enough: ",5" and "5," pass, a lone "," or "-"
    // does not.
    if (!digits)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        out += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            out += text[pos++];
        bool exponent_digits = false;
        while (pos < text.size() && isDigit(text[pos])) {
            out += text[pos++];
            exponent_digits = true;
        }
        if (!exponent_digits)
            return std::nullopt;
    }
    // Leftover characters refuse the text. With ',' as the decimal separator, "1.234,50" stops at
    // the '.', so thousands separators are not accepted.
    if (pos != text.size())
        return std::nullopt;
    return out;
}

}  // namespace

std::optional<double> tryStrToFloat(std::string_view text, const FormatSettings& settings) {
    const std::optional<std::string> canonical =
        canonicalNumber(trimBlanks(text), settings.decimal_separator);
    if (!canonical)
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(canonical->data(), canonical->data() + canonical->size(), value);
    // an exponent too large for a double is not a value
    if (error != std::errc() || end != canonical->data() + canonical->size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double strToFloat(std::string_view text, const FormatSettings& settings) {
    const std::optional<double> value = tryStrToFloat(text, settings);
    if (!value) {
        throw ConvertError("'" + std::string(text) + "' não é um valor numérico válido");
    }
    return *value;
}

std::int64_t strToInt(std::string_view text) {
    const std::string_view trimmed = trimBlanks(text);
    std::string_view digits = trimmed;
    // The '+' is removed only before a digit; otherwise "+-5" would be read as -5.
    if (digits.size() > 1 && digits[0] == '+' && isDigit(digits[1]))
        digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops quietly at the first character it cannot use, so the end check is what
    // refuses "12a". Values beyond 64 bits come back as an error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        throw ConvertError("'" + std::string(text) + "' não é um valor inteiro válido");
    }
    return value;
}

}  // namespace korva::format
