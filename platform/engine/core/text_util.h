// ASCII case folding and trimming for names: Oracle folds unquoted identifiers with ASCII rules.
#pragma once

#include <string>
#include <string_view>

namespace korva::engine {

std::string toUpperAscii(std::string_view text);
bool equalsIgnoreCase(std::string_view left, std::string_view right);
std::string_view trimmed(std::string_view text);  // blanks and tabs at both ends removed

}  // namespace korva::engine
