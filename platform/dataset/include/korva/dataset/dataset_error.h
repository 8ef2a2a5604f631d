// Misuse of a data set or a database (unknown field, closed data set, wrong state...).
#pragma once

#include <stdexcept>
#include <string>

namespace korva::dataset {

class DatasetError : public std::runtime_error {
  public:
    explicit DatasetError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace korva::dataset
