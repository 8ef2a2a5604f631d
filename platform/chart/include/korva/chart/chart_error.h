// A chart bound to fields its data set lacks, or a chart that cannot be printed.
#pragma once

#include <stdexcept>
#include <string>

namespace korva::chart {

class ChartError : public std::runtime_error {
  public:
    explicit ChartError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace korva::chart
