// UTF-8 walking for the text functions: Oracle counts characters, SQLite hands us bytes.
// Malformed bytes count as one character each so that no input can make a walk overrun.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korva::engine::sqlite {

// Decodes the character at pos and moves pos past it.
char32_t decodeUtf8(std::string_view text, std::size_t& pos);
void appendUtf8(std::string& out, char32_t code_point);

std::size_t utf8Length(std::string_view text);
// Byte offset of the character with the given 0-based index (text.size() when past the end).
std::size_t utf8Offset(std::string_view text, std::size_t char_index);

bool isAscii(std::string_view text);

}  // namespace korva::engine::sqlite
