// ASCII character tests shared by the format-model and number parsers: Oracle's format
// elements and numeric syntax are ASCII, matched without regard to case.
#pragma once

#include <cstddef>
#include <string_view>

namespace korva::engine::sqlite {

inline char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
inline bool isLowerAscii(char c) {
    return c >= 'a' && c <= 'z';
}
inline bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool isAsciiAlphanumeric(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Blanks Oracle skips around a number.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether text continues at pos with upper_word, in any case.
inline bool matchesWordAt(std::string_view text, std::size_t pos, std::string_view upper_word) {
    if (pos > text.size() || text.size() - pos < upper_word.size())
        return false;
    for (std::size_t i = 0; i < upper_word.size(); ++i) {
        if (upperAscii(text[pos + i]) != upper_word[i])
            return false;
    }
    return true;
}

}  // namespace korva::engine::sqlite
