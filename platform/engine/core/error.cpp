#include "korva/engine/error.h"

#include <cstdio>

namespace korva::engine {

EngineError::EngineError(int code, const std::string& message)
    : std::runtime_error(format(code, message)), code_(code), message_(message) {}

std::string EngineError::format(int code, const std::string& message) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return prefix + message;
}

}  // namespace korva::engine
