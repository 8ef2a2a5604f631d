// What the host program reports to its user: a message ready for a message box.
#pragma once

#include <stdexcept>

namespace korva::host {

class HostError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace korva::host
