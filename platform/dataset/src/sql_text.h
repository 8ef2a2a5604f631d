// What the data set needs to know about SQL text before the engine sees it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korva::dataset {

// ":NAME" parameters outside literals, quoted names and comments, distinct ignoring letter
// case, in order of first appearance; ":=" is an assignment, not a parameter.
std::vector<std::string> parameterNames(std::string_view sql);

// The text without its comments and blanks, upper-cased up to the first blank: "UPDATE",
// "BEGIN"... and empty for a statement that holds only comments.
std::string leadingKeyword(std::string_view sql);

std::string joinLines(const std::vector<std::string>& lines);
std::vector<std::string> splitLines(std::string_view text);  // LF or CR LF

}  // namespace korva::dataset
