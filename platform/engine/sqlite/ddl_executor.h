// Runs the statements that change the dictionary (CREATE, ALTER TRIGGER, DROP, GRANT) and
// SET ROLE. A DDL commits the open transaction first and then commits itself, as Oracle's do.
#pragma once

#include "sql/ast.h"

namespace korva::engine::sqlite {

class SqliteDatabase;
struct TranslationContext;

void runDdl(SqliteDatabase& database, const sql::Statement& statement,
            const TranslationContext& context);

}  // namespace korva::engine::sqlite
