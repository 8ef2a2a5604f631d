/*
 * Runs the statements of the schema scripts one after another, in the order schemaScripts() gives,
 * and stops at the first one the engine rejects, rethrowing its error under the same code with the
 * schema and line put before the message.
 */
#include "korva/database/schema.h"

#include <string>

#include "korva/engine/database.h"
#include "korva/engine/error.h"
#include "korva/sql/script.h"

namespace korva::database {

void createSchema(engine::Database& db) {
    for (const SchemaScript& script : schemaScripts()) {
        for (const sql::ScriptStatement& statement : sql::splitScript(script.text)) {
            try {
                db.execute(statement.text);
            } catch (const engine::EngineError& error) {
                // Name the script and line: the engine only knows the statement.
                throw engine::EngineError(error.code(), std::string(script.schema) + ", linha " +
                                                            std::to_string(statement.line) + ": " +
                                                            error.message());
            }
        }
    }
}

}  // namespace korva::database
