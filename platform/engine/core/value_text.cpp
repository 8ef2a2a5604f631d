/*
 * Reads values marked by a type prefix and writes values as CSV. "n:" leads to a real and "d:" to
 * a date; any other text is kept whole. Malformed numbers and dates throw std::invalid_argument.
 * csvLine joins fields exactly as given, so quoting has to be done beforehand by csvField.
 */
#include "korva/engine/value_text.h"

#include <charconv>
#include <stdexcept>

#include "korva/engine/date_time.h"

namespace korva::engine {
namespace {

// Takes exactly count digits and refuses signs and blanks: "2025-03-09" at position 5 with count 2
// gives 3.
int parseFixedDigits(std::string_view text, std::size_t pos, std::size_t count) {
    int result = 0;
    if (pos + count > text.size())
        throw std::invalid_argument("data incompleta");
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            throw std::invalid_argument("dígito esperado");
        result = result * 10 + (text[i] - '0');
    }
    return result;
}

Value parseDate(std::string_view text) {
    // YYYY-MM-DD[ HH:MM:SS]
    const bool has_time = text.size() == 19;
    if (text.size() != 10 && !has_time) {
        throw std::invalid_argument("data inválida: " + std::string(text));
    }
    try {
        // The length check above makes these fixed positions valid; the ones beyond 9 are read
        // only when the length is 19.
        if (text[4] != '-' || text[7] != '-')
            throw std::invalid_argument("separador");
        CivilDateTime value;
        value.year = parseFixedDigits(text, 0, 4);
        value.month = parseFixedDigits(text, 5, 2);
        value.day = parseFixedDigits(text, 8, 2);
        if (has_time) {
            if (text[10] != ' ' || text[13] != ':' || text[16] != ':') {
                throw std::invalid_argument("separador");
            }
            value.hour = parseFixedDigits(text, 11, 2);
            value.minute = parseFixedDigits(text, 14, 2);
            value.second = parseFixedDigits(text, 17, 2);
        }
        // Fields cannot be negative, since parseFixedDigits takes digits only. 2023-02-29 fails
        // because daysInMonth gives 28, while 2024-02-29 passes.
        if (value.month < 1 || value.month > 12 || value.day < 1 ||
            value.day > daysInMonth(value.year, value.month) || value.hour > 23 ||
            value.minute > 59 || value.second > 59) {
            throw std::invalid_argument("fora do intervalo");
        }
        return Value::dateTime(encodeDateTime(value));
    } catch (const std::invalid_argument&) {
        // Replaces the detailed reason with one message that shows the entire date text.
        throw std::invalid_argument("data inválida: " + std::string(text));
    }
}

}  // namespace

Value parseTaggedValue(std::string_view text) {
    if (text.starts_with("n:")) {
        const std::string_view digits = text.substr(2);
        double number = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // The whole text must be consumed, so "12x" is refused although 12 was read; a bare "n:"
        // fails as well.
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
            throw std::invalid_argument("número inválido: " + std::string(digits));
        }
        return Value::real(number);
    }
    if (text.starts_with("d:"))
        return parseDate(text.substr(2));
    return Value::text(std::string(text));
}

std::string csvField(const Value& value) {
    std::string text = value.isNull() ? std::string() : value.toText();
    // Only a comma, quote or line break calls for quoting. Quotes inside are doubled, so a"b
    // becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string csvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t column_idx = 0; column_idx < fields.size(); ++column_idx) {
        // The comma goes before every field but the first, so empty fields keep their column: "a",
        // "" and "b" give a,,b.
        if (column_idx > 0)
            line += ',';
        line += fields[column_idx];
    }
    return line;
}

}  // namespace korva::engine
