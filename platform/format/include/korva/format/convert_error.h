// A text that cannot be read as a number or date; the message is ready to show to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace korva::format {

class ConvertError : public std::runtime_error {
  public:
    explicit ConvertError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace korva::format
