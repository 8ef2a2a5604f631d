/*
 * Chooses a backend from a table of openers keyed by upper-cased driver name, and builds the
 * one-call execute on top of prepare. A driver must be registered before open looks it up,
 * otherwise open throws.
 */
#include "korva/engine/database.h"

#include <map>
#include <string>

#include "ascii_text.h"
#include "backends.h"
#include "korva/engine/error.h"

namespace korva::engine {

namespace {

// Filled while the engine library loads, read afterwards: no lock needed.
std::map<std::string, BackendOpener, std::less<>>& backends() {
    // Built on the first call, so a backend registering from another file's initialiser finds the
    // map ready whatever the initialisation order.
    static std::map<std::string, BackendOpener, std::less<>> openers;
    return openers;
}

}  // namespace

bool registerBackend(std::string_view driver, BackendOpener opener) {
    backends().insert_or_assign(toUpperAscii(driver), opener);
    return true;
}

std::unique_ptr<Database> Database::open(const ConnectParams& params, Session& session) {
    std::string driver = toUpperAscii(trimmed(params.valueOr("DRIVER", "SQLITE")));
    // valueOr falls back only when DRIVER is absent; a blank "DRIVER=" line reaches this test
    // instead.
    if (driver.empty())
        driver = "SQLITE";
    const auto found = backends().find(driver);
    if (found == backends().end())
        throw EngineError(ora::not_supported, "unimplemented feature: driver " + driver);
    return found->second(params, session);
}

void Database::execute(std::string_view sql,
                       const std::vector<std::pair<std::string, Value>>& bindings) {
    const auto statement = prepare(sql);
    for (const auto& [name, value] : bindings) statement->bind(name, value);
    statement->execute();
}

}  // namespace korva::engine
