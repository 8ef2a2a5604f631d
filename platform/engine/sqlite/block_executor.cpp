#include "block_executor.h"

#include "error_mapping.h"
#include "korva/engine/error.h"
#include "korva/engine/routines.h"
#include "sqlite_database.h"

namespace korva::engine::sqlite {

namespace {

constexpr const char* kSavepoint = "korva_block";

std::string plsError(const sql::BlockItem& item, const std::string& message) {
    // Oracle reports the position in the block; we count from the statement's start.
    return "line 1, column " + std::to_string(item.pos + 1) + ":\n" + message;
}

// Oracle resolves a call when it compiles the block, so an unknown procedure fails the whole
// block before any of it runs. Unqualified names look in the user's schema too.
const Routine* resolveProcedure(const sql::BlockItem& item, const TranslationContext& context) {
    const std::string name = item.procedure.toString();
    const Routine* routine = context.catalog.findRoutine(name);
    if (routine == nullptr && item.procedure.parts.size() == 1) {
        routine = context.catalog.findRoutine(context.catalog.currentSchema() + "." + name);
    }
    if (routine == nullptr) {
        throw EngineError(ora::procedure_not_found,
                          plsError(item, "PLS-00201: identifier '" + name + "' must be declared"));
    }
    if (!routine->procedure) {
        throw EngineError(
            ora::procedure_not_found,
            plsError(item, "PLS-00221: '" + name + "' is not a procedure or is undefined"));
    }
    const auto count = static_cast<int>(item.args.size());
    if (count < routine->min_args || count > routine->max_args) {
        throw EngineError(
            ora::procedure_not_found,
            plsError(item,
                     "PLS-00306: wrong number or types of arguments in call to '" + name + "'"));
    }
    return routine;
}

void callProcedure(SqliteDatabase& database, const sql::BlockItem& item, const Routine& routine,
                   const TranslationContext& context, const BindValues& values) {
    std::vector<Value> args;
    if (!item.args.empty()) {
        const sql::BackendSql select = context.translator.translateArguments(item.args);
        database.run(select, values, [&](const PreparedStatement& row) {
            for (int column = 0; column < row.columnCount(); ++column) {
                args.push_back(row.columnValue(column));
            }
        });
    }
    RoutineCall call{database, args};
    try {
        routine.body(call);
    } catch (const EngineError&) {
        throw;
    } catch (const std::exception& error) {
        throw internalError(std::string("[") + routine.name + "], [" + error.what() + "]");
    }
}

// Where the block's work begins: a transaction of its own when none is open (the block then
// commits as one statement would), else a savepoint inside the caller's transaction.
class BlockScope {
  public:
    explicit BlockScope(SqliteDatabase& database) : database_(database) { begin(); }

    void begin() {
        owns_transaction_ = !database_.inTransaction();
        if (owns_transaction_) {
            // Deferred: a block that only sets package state never waits for the write lock.
            database_.connection().exec("BEGIN");
        } else {
            database_.connection().exec(std::string("SAVEPOINT ") + kSavepoint);
        }
    }
    // COMMIT or ROLLBACK inside the block ends the whole transaction; the rest of the block
    // runs in a new one.
    void endTransaction(bool commit) {
        if (commit) {
            database_.commit();
        } else {
            database_.rollback();
        }
        owns_transaction_ = true;
        database_.connection().exec("BEGIN");
    }
    void finish() {
        if (owns_transaction_) {
            database_.commit();
        } else {
            database_.connection().exec(std::string("RELEASE ") + kSavepoint);
        }
    }
    void undo() noexcept {
        database_.rolledBack();
        if (owns_transaction_) {
            database_.connection().rollbackQuietly();
            return;
        }
        // Back to the block's start; should even that fail, the whole transaction goes, so
        // that no half of the block survives. The block's own error is what the caller sees.
        try {
            database_.connection().exec(std::string("ROLLBACK TO ") + kSavepoint);
            database_.connection().exec(std::string("RELEASE ") + kSavepoint);
        } catch (const EngineError&) {
            database_.connection().rollbackQuietly();
        }
    }

  private:
    SqliteDatabase& database_;
    bool owns_transaction_ = false;
};

}  // namespace

void runBlock(SqliteDatabase& database, const sql::BlockStatement& block,
              const TranslationContext& context, const BindValues& values) {
    std::vector<const Routine*> routines;
    for (const auto& item : block.items) {
        routines.push_back(item.kind == sql::BlockItem::Kind::Call ? resolveProcedure(item, context)
                                                                   : nullptr);
    }
    BlockScope scope(database);
    try {
        for (std::size_t item_idx = 0; item_idx < block.items.size(); ++item_idx) {
            const sql::BlockItem& item = block.items[item_idx];
            switch (item.kind) {
                case sql::BlockItem::Kind::Call:
                    callProcedure(database, item, *routines[item_idx], context, values);
                    break;
                case sql::BlockItem::Kind::Statement:
                    database.run(context.translator.translateStatement(*item.statement), values);
                    break;
                case sql::BlockItem::Kind::Commit:
                    scope.endTransaction(true);
                    break;
                case sql::BlockItem::Kind::Rollback:
                    scope.endTransaction(false);
                    break;
                case sql::BlockItem::Kind::Null:
                    break;
            }
        }
        scope.finish();
    } catch (...) {
        scope.undo();
        throw;
    }
}

}  // namespace korva::engine::sqlite
