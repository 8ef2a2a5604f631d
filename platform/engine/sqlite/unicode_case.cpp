/*
 * Maps letter case by arithmetic on code point ranges, without tables or a locale. The append
 * functions decode UTF-8 text one character at a time, map it and add the encoded result after
 * what out already holds. Each mapping gives exactly one code point, so ß, which has no single
 * capital in these blocks, stays as it is.
 */
#include "sqlite/unicode_case.h"

#include "core/ascii_text.h"
#include "sqlite/utf8_text.h"

namespace korva::engine::sqlite {
namespace {

// Latin Extended-A pairs upper and lower case in adjacent code points; which of the two is
// upper flips between the runs below.
bool evenIsUpper(char32_t code_point) {
    return (code_point >= 0x0100 && code_point <= 0x0137) ||
           (code_point >= 0x014A && code_point <= 0x0177);
}
bool oddIsUpper(char32_t code_point) {
    // U+0138 and U+0149 lie between the runs and have no neighbour to pair with, so neither test
    // takes them.
    return (code_point >= 0x0139 && code_point <= 0x0148) ||
           (code_point >= 0x0179 && code_point <= 0x017E);
}

template <char32_t (*Map)(char32_t)>
void appendMapped(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(Map(byte)));
            ++pos;
        } else {
            appendUtf8(out, Map(decodeUtf8(text, pos)));
        }
    }
}

}  // namespace

char32_t upperCase(char32_t c) {
    if (c < 0x80)
        return static_cast<unsigned char>(upperAscii(static_cast<char>(c)));
    // é (0xE9) becomes É (0xC9); 0xF7 is the division sign amid the letters.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 32;
    if (c == 0xFF)
        return 0x0178;
    // Must come before the pair rule, which would turn this odd code point into 0x0130, the dotted
    // capital.
    if (c == 0x0131)
        return 'I';
    if (c == 0x017F)
        return 'S';
    if (evenIsUpper(c) && c % 2 == 1)
        return c - 1;
    if (oddIsUpper(c) && c % 2 == 0)
        return c - 1;
    return c;
}

char32_t lowerCase(char32_t c) {
    if (c < 0x80)
        return static_cast<unsigned char>(lowerAscii(static_cast<char>(c)));
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c == 0x0178)
        return 0xFF;
    if (c == 0x0130)
        return 'i';
    if (evenIsUpper(c) && c % 2 == 0)
        return c + 1;
    if (oddIsUpper(c) && c % 2 == 1)
        return c + 1;
    return c;
}

bool isAlphanumeric(char32_t c) {
    if (c < 0x80) {
        return isAsciiAlphanumeric(static_cast<char>(c));
    }
    return (c >= 0xC0 && c <= 0x017F && c != 0xD7 && c != 0xF7) || c == 0xAA || c == 0xB5 ||
           c == 0xBA;
}

void appendUpper(std::string& out, std::string_view text) {
    appendMapped<upperCase>(out, text);
}

void appendLower(std::string& out, std::string_view text) {
    appendMapped<lowerCase>(out, text);
}

void appendInitcap(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    bool in_word = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = decodeUtf8(text, pos);
        appendUtf8(out, in_word ? lowerCase(c) : upperCase(c));
        // Set after the mapping, so it describes the previous character: "d'água" gives "D'Água",
        // while the digit in "2nd" keeps the n small.
        in_word = isAlphanumeric(c);
    }
}

}  // namespace korva::engine::sqlite
