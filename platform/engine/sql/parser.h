// Recursive-descent parser of the Oracle dialect into the syntax tree of ast.h.
#pragma once

#include <string_view>

#include "ast.h"

namespace korva::sql {

// Parses exactly one statement or anonymous block. A trailing ';' (and, for blocks, a line
// holding only '/') is allowed. Throws engine::EngineError with an ORA-009xx code whose
// message names the line and column of the offending token.
StatementPtr parseStatement(std::string_view text);

// Parses an expression on its own (a column DEFAULT, a CHECK condition).
ExprPtr parseExpression(std::string_view text);

}  // namespace korva::sql
