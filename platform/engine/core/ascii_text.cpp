/*
 * Changes text to capitals and compares it one char at a time through upperAscii, and strips
 * spaces and tabs from both ends.
 */
#include "ascii_text.h"

namespace korva::engine {

std::string toUpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& ch : upper) ch = upperAscii(ch);
    return upper;
}

bool equalsIgnoreCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    for (std::size_t idx = 0; idx < left.size(); ++idx) {
        if (upperAscii(left[idx]) != upperAscii(right[idx]))
            return false;
    }
    return true;
}

// The result is a view into the caller's text and must not outlive it. Blank text gives an empty
// view.
std::string_view trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

}  // namespace korva::engine
