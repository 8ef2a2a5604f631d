/*
 * Turns a double into text, either through a mask such as "#,##0.00;(0.00)" or in a general form
 * with up to 15 significant digits. A masked value goes through splitSections, parseSection and
 * roundFor, and render then writes the result. Parsing comes before rounding because a section's
 * placeholder counts decide how many digits survive. Rounding in turn comes before the zero
 * section is considered, because a small value may round to zero. The separators written come from
 * FormatSettings; '.' and ',' in a mask are only markers.
 */
#include "korva/format/format_float.h"

#include <cmath>
#include <vector>

#include "decimal_digits.h"

namespace korva::format {

namespace {

enum class TokenKind { Digit, Point, Literal, Exponent };

struct Token {
    TokenKind kind;
    char placeholder = 0;     // '0' or '#' for digits
    std::string text;         // literal text, or "E+" / "e-"... for the exponent
    int exponent_digits = 0;  // minimum digits of the exponent
};

struct Section {
    std::vector<Token> tokens;
    bool grouping = false;    // some ',' in the section
    int integer_places = 0;   // digit placeholders before the point
    int integer_zeros = 0;    // integer places from the first '0' on: always written
    int fraction_places = 0;  // digit placeholders after the point
    int fraction_zeros = 0;   // fraction places up to the last '0': always written
    bool scientific = false;
};

// Splits on ';' outside quotes.
std::vector<std::string_view> splitSections(std::string_view mask) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t pos = 0; pos < mask.size(); ++pos) {
        const char ch = mask[pos];
        // Inside quotes the other quote character is plain text, and an unclosed quote swallows
        // the remaining semicolons.
        if (quote != 0) {
            if (ch == quote)
                quote = 0;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == ';') {
            sections.push_back(mask.substr(start, pos - start));
            start = pos + 1;
        }
    }
    // Pushed even when empty, so the result has at least one element and formatFloat can read
    // texts[0] unchecked.
    sections.push_back(mask.substr(start));
    return sections;
}

// Merges neighbouring literals, since parseSection hands over unquoted characters one at a time: "
// kg" ends up as one token.
void appendLiteral(Section& section, std::string_view text) {
    if (!section.tokens.empty() && section.tokens.back().kind == TokenKind::Literal) {
        section.tokens.back().text += text;
    } else {
        section.tokens.push_back({TokenKind::Literal, 0, std::string(text), 0});
    }
}

Section parseSection(std::string_view text) {
    Section section;
    bool after_point = false;
    int first_integer_zero = -1;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char ch = text[pos];
        if (ch == '\'' || ch == '"') {
            const std::size_t close = text.find(ch, pos + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            appendLiteral(section, text.substr(pos + 1, end - pos - 1));
            pos = end;
        } else if ((ch == 'E' || ch == 'e') && !section.scientific && pos + 1 < text.size() &&
                   (text[pos + 1] == '+' || text[pos + 1] == '-')) {
            // An 'E' is an exponent only with a sign right after it; otherwise it becomes a
            // literal.
            Token token{TokenKind::Exponent, 0, std::string(text.substr(pos, 2)), 0};
            pos += 2;
            while (pos < text.size() && text[pos] == '0' && token.exponent_digits < 4) {
                ++token.exponent_digits;
                ++pos;
            }
            // Undoes one step, because the for loop is about to advance past the last character
            // consumed here.
            --pos;
            section.tokens.push_back(token);
            // From here on '0', '#', '.' and ',' become literals, as their branches all require a
            // section that is not scientific.
            section.scientific = true;
        } else if ((ch == '0' || ch == '#') && !section.scientific) {
            section.tokens.push_back({TokenKind::Digit, ch, {}, 0});
            if (after_point) {
                ++section.fraction_places;
                if (ch == '0')
                    section.fraction_zeros = section.fraction_places;
            } else {
                if (ch == '0' && first_integer_zero < 0)
                    first_integer_zero = section.integer_places;
                ++section.integer_places;
            }
        } else if (ch == '.' && !after_point && !section.scientific) {
            section.tokens.push_back({TokenKind::Point, 0, {}, 0});
            after_point = true;
        } else if (ch == ',' && !section.scientific) {
            // No token is stored, so the comma's position does not matter: "0," groups just like
            // ",0".
            section.grouping = true;
        } else {
            appendLiteral(section, text.substr(pos, 1));
        }
    }
    // "###,##0" has 6 places with the first '0' at index 5, which forces 1 digit; "0##" has it at
    // index 0, which forces 3.
    if (first_integer_zero >= 0)
        section.integer_zeros = section.integer_places - first_integer_zero;
    return section;
}

// The mask's sign matters only for exponents that are not negative: 4 gives "E+04" through "E+00"
// but "e04" through "e-00".
std::string exponentText(const Token& token, int exponent) {
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    while (static_cast<int>(digits.size()) < token.exponent_digits) digits.insert(0, "0");
    std::string sign = exponent < 0 ? "-" : (token.text[1] == '+' ? "+" : "");
    return std::string(1, token.text[0]) + sign + digits;
}

// Writes the rounded number through one section. `number` already holds the digits to show:
// for scientific sections its exponent has been shifted by `shown_exponent`.
std::string render(const Section& section, const DecimalDigits& number, int shown_exponent,
                   const FormatSettings& settings) {
    const int integer_count = std::max(number.integerDigitCount(), section.integer_zeros);
    // Remembers the last nonzero place, which drops unused '#' places: 1.5 through "#.##" needs 1
    // place, while "0.00" raises it back to 2.
    int fraction_count = 0;
    for (int place = 1; place <= section.fraction_places; ++place) {
        if (number.digitAt(-place) != '0')
            fraction_count = place;
    }
    fraction_count = std::max(fraction_count, section.fraction_zeros);

    std::string out;
    // The separator follows a digit whose power is a multiple of three, so 1234567 gets one after
    // power 6 and one after power 3.
    auto writeIntegerDigit = [&](int power) {
        out += number.digitAt(power);
        if (section.grouping && power > 0 && power % 3 == 0)
            out += settings.thousand_separator;
    };
    int integer_place = 0;   // integer placeholders seen so far
    int fraction_place = 0;  // fraction placeholders seen so far
    bool after_point = false;
    for (const Token& token : section.tokens) {
        switch (token.kind) {
            case TokenKind::Literal:
                out += token.text;
                break;
            case TokenKind::Point:
                after_point = true;
                // Without fraction digits the separator goes too, so 1 through "#.##" is "1".
                if (fraction_count > 0)
                    out += settings.decimal_separator;
                break;
            case TokenKind::Exponent:
                out += exponentText(token, shown_exponent);
                break;
            case TokenKind::Digit:
                if (after_point) {
                    ++fraction_place;
                    if (fraction_place <= fraction_count)
                        out += number.digitAt(-fraction_place);
                } else {
                    // The power of ten this placeholder stands for. In "00-00" the first one has
                    // power 3, so 123456 writes powers 5 and 4 ahead of it and gives "1234-56".
                    const int power = section.integer_places - 1 - integer_place;
                    if (integer_place == 0) {
                        // the first placeholder takes every digit the mask has no room for
                        for (int extra = integer_count - 1; extra > power; --extra) {
                            writeIntegerDigit(extra);
                        }
                    }
                    // Optional places above the number's own digits are skipped, so 0.75 through
                    // "#.00" starts with the separator.
                    if (power < integer_count)
                        writeIntegerDigit(power);
                    ++integer_place;
                }
                break;
        }
    }
    return out;
}

// The digits shown by `section` for the magnitude of `value`, with the exponent written.
DecimalDigits roundFor(const Section& section, double value, int& shown_exponent) {
    DecimalDigits number = toDecimalDigits(value);
    shown_exponent = 0;
    if (section.scientific) {
        const int leading = std::max(section.integer_places, 1);
        if (!number.isZero()) {
            roundToSignificant(number, leading + section.fraction_places);
            // Read after rounding, because a carry can lengthen the number: 99999 through "0.0E+0"
            // becomes 100000 with exponent 6, so 5 is shown. Setting the exponent to `leading`
            // then puts the point after the mask's integer places.
            shown_exponent = number.exponent - leading;
            number.exponent = leading;
        }
    } else {
        roundToDecimals(number, section.fraction_places);
    }
    return number;
}

}  // namespace

// Sections are read as positive, negative and zero; an empty or absent second or third one falls
// back to the first, and further ones are ignored.
std::string formatFloat(std::string_view mask, double value, const FormatSettings& settings) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (mask.empty())
        return floatToStr(value, settings);

    const std::vector<std::string_view> texts = splitSections(mask);
    const Section positive = parseSection(texts[0]);
    const bool own_negative = texts.size() > 1 && !texts[1].empty();
    const bool own_zero = texts.size() > 2 && !texts[2].empty();

    Section chosen = value < 0 && own_negative ? parseSection(texts[1]) : positive;
    int shown_exponent = 0;
    DecimalDigits number = roundFor(chosen, value, shown_exponent);
    // Tested after rounding, so -0.001 through "0.00" counts as zero and gets no minus. The digits
    // are rebuilt because the zero section may have other places than the section tried first.
    if (number.isZero()) {
        chosen = own_zero ? parseSection(texts[2]) : positive;
        number = roundFor(chosen, 0.0, shown_exponent);
        return render(chosen, number, shown_exponent, settings);
    }
    std::string text = render(chosen, number, shown_exponent, settings);
    // A negative section supplies its own sign, such as parentheses. Otherwise the minus goes in
    // front of the whole text, leading literals included.
    if (value < 0 && !own_negative)
        text.insert(0, "-");
    return text;
}

std::string floatToStr(double value, const FormatSettings& settings) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    constexpr int precision = 15;
    DecimalDigits number = toDecimalDigits(value);
    roundToSignificant(number, precision);
    if (number.isZero())
        return "0";

    std::string out = number.negative ? "-" : "";
    // fixed notation while the integer part fits the precision and the value is not tiny
    if (number.exponent <= precision && number.exponent >= -4) {
        if (number.exponent <= 0) {
            out += '0';
            out += settings.decimal_separator;
            out.append(static_cast<std::size_t>(-number.exponent), '0');
            out += number.digits;
        } else {
            for (int power = number.exponent - 1; power >= 0; --power) out += number.digitAt(power);
            if (static_cast<int>(number.digits.size()) > number.exponent) {
                out += settings.decimal_separator;
                out += number.digits.substr(static_cast<std::size_t>(number.exponent));
            }
        }
        return out;
    }
    out += number.digits[0];
    if (number.digits.size() > 1) {
        out += settings.decimal_separator;
        out += number.digits.substr(1);
    }
    out += 'E';
    // One less than the stored exponent, because one digit now stands before the separator.
    out += std::to_string(number.exponent - 1);
    return out;
}

}  // namespace korva::format
