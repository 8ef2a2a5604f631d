// The suite's schema as SQL*Plus-style scripts, one per schema, embedded at build time.
#pragma once

#include <span>
#include <string_view>

namespace korva::engine {
class Database;
}

namespace korva::database {

struct SchemaScript {
    std::string_view schema;  // KORVA_MAT
    std::string_view text;    // the script, statements ended by ';' or a '/' line
};

// Every script in the order it must run (defined in the generated embedded_schema.cpp).
std::span<const SchemaScript> schemaScripts();

// Runs every script on db. A failing statement throws EngineError with the schema and the
// script line prefixed to its message.
void createSchema(engine::Database& db);

}  // namespace korva::database
