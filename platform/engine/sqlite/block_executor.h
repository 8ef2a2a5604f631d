// Runs an anonymous block BEGIN ... END; item by item. A failing item undoes the block's work
// back to where the block began, as Oracle does for a block sent by a client.
#pragma once

#include "parameter_binding.h"
#include "sql/ast.h"

namespace korva::engine::sqlite {

class SqliteDatabase;
struct TranslationContext;

void runBlock(SqliteDatabase& database, const sql::BlockStatement& block,
              const TranslationContext& context, const BindValues& values);

}  // namespace korva::engine::sqlite
