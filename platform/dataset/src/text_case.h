// Names of databases, fields and parameters compare without regard to letter case.
#pragma once

#include <string>
#include <string_view>

namespace korva::dataset {

bool equalsNoCase(std::string_view left, std::string_view right);
std::string upperAscii(std::string_view text);

}  // namespace korva::dataset
