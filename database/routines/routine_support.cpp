/*
 * Carries the stored routines between the engine's registry and their SQL. Registration wraps a
 * callable in an engine::Routine and adds it to the one global registry; when a routine runs, its
 * body reads arguments from the call, sends bound queries through queryRow or queryValue, and
 * returns a Value.
 */
#include "routines/routine_support.h"

#include <cmath>
#include <memory>

#include "korva/engine/database.h"

namespace korva::database::routines {

Value argument(const engine::RoutineCall& call, std::size_t index) {
    return index < call.args.size() ? call.args[index] : Value();
}

bool anyNull(const engine::RoutineCall& call, std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
        // Goes through argument(), so an argument the caller left out counts as null instead of
        // being read past the end of args.
        if (argument(call, index).isNull())
            return true;
    }
    return false;
}

std::vector<Value> queryRow(engine::Database& db, std::string_view sql, Bindings bindings) {
    const std::unique_ptr<engine::Statement> statement = db.prepare(sql);
    for (const auto& [name, value] : bindings) statement->bind(name, value);
    statement->execute();
    std::vector<Value> row;
    // Only the first row is fetched; a query that can match several needs its own ordering or
    // aggregate to be predictable.
    if (statement->next()) {
        for (std::size_t column = 0; column < statement->columns().size(); ++column) {
            row.push_back(statement->value(column));
        }
    }
    return row;
}

Value queryValue(engine::Database& db, std::string_view sql, Bindings bindings) {
    const std::vector<Value> row = queryRow(db, sql, bindings);
    // Null means either no row or a null first column; callers that must tell them apart need
    // queryRow.
    return row.empty() ? Value() : row.front();
}

void addFunction(std::string name, int min_args, int max_args, engine::ColumnType result,
                 std::function<Value(engine::RoutineCall&)> body) {
    engine::RoutineRegistry::global().add(engine::Routine{
        .name = std::move(name),
        .min_args = min_args,
        .max_args = max_args,
        .procedure = false,
        .result = result,
        .body = std::move(body),
    });
}

void addProcedure(std::string name, int min_args, int max_args,
                  std::function<void(engine::RoutineCall&)> body) {
    engine::RoutineRegistry::global().add(engine::Routine{
        .name = std::move(name),
        .min_args = min_args,
        .max_args = max_args,
        .procedure = true,
        .result = engine::ColumnType::Number,
        .body =
            [body = std::move(body)](engine::RoutineCall& call) {
                body(call);
                // A procedure has no result, but the registry's body must return a Value, so it
                // gives null.
                return Value();
            },
    });
}

Value endOfDayBound(const Value& date) {
    // The floor drops the time of day first: 100.75 becomes 101, as does 100.0.
    return dayBound(std::floor(date.toDouble()) + 1);
}

Value dayBound(double days) {
    return Value::dateTime(days);
}

}  // namespace korva::database::routines
