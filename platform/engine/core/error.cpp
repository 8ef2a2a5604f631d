/*
 * Builds errors whose what() text carries the ORA prefix while message_ keeps the bare message,
 * and maps the exception in flight to such an error.
 */
#include "korva/engine/error.h"

#include <cstdio>
#include <new>

#include "error_boundary.h"

namespace korva::engine {

EngineError::EngineError(int code, const std::string& message)
    : std::runtime_error(format(code, message)), code_(code), message_(message) {}

std::string EngineError::format(int code, const std::string& message) {
    char prefix[16];
    // Code 932 gives "ORA-00932: ", 11 characters plus the terminator.
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return prefix + message;
}

EngineError internalError(const std::string& detail) {
    return EngineError(ora::internal, "internal error code, arguments: " + detail);
}

EngineError currentEngineError() {
    try {
        // Raises the handled exception again so the clauses can sort it by type; bad_alloc must
        // come before std::exception, its base.
        throw;
    } catch (const EngineError& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return EngineError(ora::out_of_memory, "out of process memory");
    } catch (const std::exception& error) {
        return internalError(std::string("[") + error.what() + "]");
    } catch (...) {
        return internalError("[unknown exception]");
    }
}

}  // namespace korva::engine
