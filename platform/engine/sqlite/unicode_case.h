// Letter case for UPPER, LOWER, INITCAP and the date names: ASCII, Latin-1 Supplement and
// Latin Extended-A, which covers Portuguese (ç, ã, é, õ, ü...) and the other Latin languages
// the suite's data holds. Characters outside those blocks keep their case.
#pragma once

#include <string>
#include <string_view>

namespace korva::engine::sqlite {

char32_t upperCase(char32_t code_point);
char32_t lowerCase(char32_t code_point);
// Letters and digits: what INITCAP treats as part of a word.
bool isAlphanumeric(char32_t code_point);

void appendUpper(std::string& out, std::string_view text);
void appendLower(std::string& out, std::string_view text);
// First letter of every word upper-case, the rest lower-case.
void appendInitcap(std::string& out, std::string_view text);

}  // namespace korva::engine::sqlite
