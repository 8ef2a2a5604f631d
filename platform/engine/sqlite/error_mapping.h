// Turns SQLite failures into Oracle errors. Messages that already carry an "ORA-nnnnn: " text
// (raised by our functions, triggers and named CHECK constraints) pass through as that code.
#pragma once

#include "core/error_boundary.h"
#include "korva/engine/error.h"

struct sqlite3;

namespace korva::engine::sqlite {

class Dictionary;

// extended_code is SQLite's extended result code. dictionary, when given, names the unique
// constraint that a UNIQUE failure hit.
EngineError mapSqliteError(sqlite3* db, int extended_code, const Dictionary* dictionary);

// Splits an "ORA-nnnnn: message" text; false when text does not hold one.
bool parseOracleMessage(const std::string& text, int& code, std::string& message);

}  // namespace korva::engine::sqlite
