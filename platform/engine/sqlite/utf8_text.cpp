/*
 * Converts between UTF-8 bytes and code points, and measures text in characters rather than bytes.
 * The counting functions step through decodeUtf8, which needs pos inside the text and moves it
 * past one character. Malformed or cut-off input yields its first byte as a character of that
 * value, so pos still advances and a loop over the text ends.
 */
#include "sqlite/utf8_text.h"

namespace korva::engine::sqlite {
namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    char32_t code_point = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        code_point = lead & 0x07;
    } else if (lead >= 0xE0) {
        // A lead of 0xF8 or more starts no sequence; length 1 sends it to the single-byte return,
        // where ASCII and stray continuation bytes also end.
        length = lead < 0xF0 ? 3 : 1;
        code_point = lead & 0x0F;
    } else if (lead >= 0xC0) {
        length = 2;
        code_point = lead & 0x1F;
    }
    if (length == 1 || pos + length > text.size()) {
        ++pos;
        return lead;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(byte)) {
            // Only the lead is consumed, so the byte that broke the sequence is read again as a
            // start: C3 41 gives 0xC3, then 'A'.
            ++pos;
            return lead;
        }
        // For é, C3 A9: 0x03 shifted by 6 is 0xC0, and 0x29 added makes 0xE9.
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    pos += length;
    return code_point;
}

void appendUtf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | ((code_point >> 18) & 0x07)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

std::size_t utf8Length(std::string_view text) {
    if (isAscii(text))
        return text.size();
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) decodeUtf8(text, pos);
    return count;
}

// Byte position of the zero-based character char_index: 2 in "né!" gives 3. An index past the end
// gives text.size().
std::size_t utf8Offset(std::string_view text, std::size_t char_index) {
    std::size_t pos = 0;
    for (std::size_t index = 0; index < char_index && pos < text.size(); ++index) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
        } else {
            decodeUtf8(text, pos);
        }
    }
    return pos;
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

}  // namespace korva::engine::sqlite
