// The silent abort: an event handler or validation throws it to stop the operation in progress
// (a post, an insert, a scroll...). The data set keeps its state and values, and the
// application's exception handler shows nothing for it.
#pragma once

#include <exception>

namespace korva::dataset {

class Abort : public std::exception {
  public:
    const char* what() const noexcept override;
};

}  // namespace korva::dataset
