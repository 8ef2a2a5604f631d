// Small helpers shared by the stored routines: argument access, one-row queries with bound
// parameters, registration and the day arithmetic the routines agree on.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korva/engine/routines.h"
#include "korva/engine/value.h"

namespace korva::database::routines {

using engine::Value;
using Bindings = std::initializer_list<std::pair<std::string_view, Value>>;

// The argument at index, null when the caller left an optional one out.
Value argument(const engine::RoutineCall& call, std::size_t index);
// True when any of the first count arguments is null: such calls give null, as Oracle's
// functions do on null input.
bool anyNull(const engine::RoutineCall& call, std::size_t count);

// The first row of a query (empty when there is none).
std::vector<Value> queryRow(engine::Database& db, std::string_view sql, Bindings bindings);
// The first column of the first row, null when there is no row.
Value queryValue(engine::Database& db, std::string_view sql, Bindings bindings);

void addFunction(std::string name, int min_args, int max_args, engine::ColumnType result,
                 std::function<Value(engine::RoutineCall&)> body);
void addProcedure(std::string name, int min_args, int max_args,
                  std::function<void(engine::RoutineCall&)> body);

// "Up to a date" includes the whole of that day: the bound is the next midnight, exclusive.
Value endOfDayBound(const Value& date);
Value dayBound(double days);  // a day count as a date value

}  // namespace korva::database::routines
