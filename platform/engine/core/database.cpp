#include "korva/engine/database.h"

#include "core/ascii_text.h"
#include "korva/engine/error.h"
#include "sqlite/sqlite_database.h"

namespace korva::engine {

std::unique_ptr<Database> Database::open(const ConnectParams& params, Session& session) {
    const std::string driver = toUpperAscii(trimmed(params.valueOr("DRIVER", "SQLITE")));
    if (driver.empty() || driver == "SQLITE")
        return sqlite::openDatabase(params, session);
    throw EngineError(ora::not_supported, "unimplemented feature: driver " + driver);
}

void Database::execute(std::string_view sql,
                       const std::vector<std::pair<std::string, Value>>& bindings) {
    const auto statement = prepare(sql);
    for (const auto& [name, value] : bindings) statement->bind(name, value);
    statement->execute();
}

}  // namespace korva::engine
