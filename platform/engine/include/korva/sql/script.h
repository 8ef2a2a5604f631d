// Splits a script into statements the way SQL*Plus does: ';' ends a statement outside quotes
// and comments, while a PL/SQL unit (BEGIN, DECLARE, CREATE [OR REPLACE] TRIGGER|PROCEDURE|
// FUNCTION|PACKAGE) runs until a line holding only '/'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korva::sql {

struct ScriptStatement {
    std::string text;      // without the terminating ';' (kept for blocks: END;) or '/'
    std::size_t line = 1;  // line of the script where the statement starts
};

std::vector<ScriptStatement> splitScript(std::string_view script);

}  // namespace korva::sql
