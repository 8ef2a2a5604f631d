// Named parameter values and their binding to the ?N placeholders of backend SQL.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korva/engine/value.h"
#include "sql/translator.h"

namespace korva::engine::sqlite {

class PreparedStatement;

// The values bound to a statement by upper-cased name. A statement has a handful of names and
// binds them again on every run, so a flat list beats a tree on both look-up and assignment.
class BindValues {
  public:
    // The value bound to an upper-cased name, or null.
    const Value* find(std::string_view upper_name) const;
    // Binds name in any case (a leading ':' is no part of it).
    void set(std::string_view name, const Value& value);
    void clear() { entries_.clear(); }

  private:
    std::vector<std::pair<std::string, Value>> entries_;
    // find() for writing: one search loop serves both.
    Value* slot(std::string_view upper_name) { return const_cast<Value*>(find(upper_name)); }
};

// Binds placeholder N to values[parameters[N-1]]; ORA-01008 for a name without a value.
void bindParameters(PreparedStatement& statement, const std::vector<std::string>& parameters,
                    const BindValues& values);

// Binds the placeholders of backend.sql, converting values to numbers as Oracle converts text.
// False, with the statement half bound, when a value cannot be converted here: the caller runs
// backend.checked_sql instead.
bool bindParameters(PreparedStatement& statement, const sql::BackendSql& backend,
                    const BindValues& values);

}  // namespace korva::engine::sqlite
