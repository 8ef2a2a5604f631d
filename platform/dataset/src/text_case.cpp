/*
 * Folds case byte by byte with std::toupper, so lengths never change; in the default C locale this
 * affects a to z alone, and accented UTF-8 letters must match exactly.
 */
#include "text_case.h"

#include <cctype>

namespace korva::dataset {

namespace {
char upper(char ch) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
}
}  // namespace

bool equalsNoCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    for (std::size_t index = 0; index < left.size(); ++index) {
        if (upper(left[index]) != upper(right[index]))
            return false;
    }
    return true;
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = upper(ch);
    return out;
}

}  // namespace korva::dataset
