// Small character helpers shared by the parsers.
#pragma once

#include <cctype>
#include <string_view>

namespace korva::format {

// Accepts ASCII digits only, whatever the locale.
inline bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Returns a view into the caller's text. The casts are needed because isspace is undefined for
// negative char values.
inline std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace korva::format
