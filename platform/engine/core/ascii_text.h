// ASCII text rules shared by every stage of the engine: Oracle folds unquoted names, keywords,
// format elements and numeric syntax with ASCII rules, whatever else the text holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korva::engine {

inline bool isAsciiLower(char c) {
    return c >= 'a' && c <= 'z';
}
inline bool isAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
inline bool isAsciiLetter(char c) {
    return isAsciiLower(c) || isAsciiUpper(c);
}
inline bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool isAsciiAlphanumeric(char c) {
    return isAsciiDigit(c) || isAsciiLetter(c);
}
// Blanks Oracle skips around a number.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// White space between SQL tokens.
inline bool isSqlSpace(char c) {
    return isBlank(c) || c == '\f' || c == '\v';
}
inline char upperAscii(char c) {
    return isAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char lowerAscii(char c) {
    return isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether text continues at pos with upper_word, in any case.
inline bool matchesWordAt(std::string_view text, std::size_t pos, std::string_view upper_word) {
    if (pos > text.size() || text.size() - pos < upper_word.size())
        return false;
    for (std::size_t idx = 0; idx < upper_word.size(); ++idx) {
        if (upperAscii(text[pos + idx]) != upper_word[idx])
            return false;
    }
    return true;
}

std::string toUpperAscii(std::string_view text);
bool equalsIgnoreCase(std::string_view left, std::string_view right);
std::string_view trimmed(std::string_view text);  // blanks and tabs at both ends removed

}  // namespace korva::engine
