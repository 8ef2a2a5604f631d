// Boundaries no exception may cross (the C entry points, callbacks SQLite calls): whatever is
// thrown inside becomes the text of an engine error, handed to the boundary's own reporting.
#pragma once

#include <string>
#include <string_view>

#include "korva/engine/error.h"

namespace korva::engine {

// ORA-00600 carrying detail: for failures that have no Oracle meaning of their own.
EngineError internalError(const std::string& detail);

// The engine error the exception being handled stands for: an EngineError as it is, memory
// exhaustion as ORA-04030, anything else as ORA-00600. Call only inside a catch block.
EngineError currentEngineError();

// Used when even building the error text fails.
inline constexpr std::string_view kOutOfMemoryText = "ORA-04030: out of process memory";

// Runs body; when it throws, report receives the "ORA-nnnnn: ..." text (a null-terminated
// string_view) and false is returned. report must not throw.
template <class Body, class Report>
bool guardBoundary(Body&& body, Report&& report) noexcept {
    try {
        body();
        return true;
    } catch (...) {
        try {
            const EngineError error = currentEngineError();
            report(std::string_view(error.what()));
        } catch (...) {
            report(kOutOfMemoryText);
        }
    }
    return false;
}

}  // namespace korva::engine
