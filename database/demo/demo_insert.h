// Batched inserts for the demo: one statement prepared once, bound and executed per row.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korva/engine/database.h"
#include "korva/engine/value.h"

namespace korva::database::demo {

using engine::Value;

class Inserter {
  public:
    // INSERT INTO table (columns) VALUES (:column, ...): each value is bound by its column name.
    Inserter(engine::Database& db, std::string_view table, std::vector<std::string> columns);
    // One value per column, in the order of the columns.
    void add(std::initializer_list<Value> values);
    std::size_t rows() const { return rows_; }

  private:
    std::vector<std::string> columns_;
    std::unique_ptr<engine::Statement> statement_;
    std::size_t rows_ = 0;
};

// Value builders that keep the row lists short.
inline Value num(double v) {
    return Value::real(v);
}
inline Value integer(long long v) {
    return Value::integer(v);
}
inline Value text(std::string v) {
    return Value::text(std::move(v));
}
inline Value date(double days) {
    return Value::dateTime(days);
}
inline Value flag(bool on) {
    return Value::integer(on ? 1 : 0);
}

// The next value of a sequence, drawn as the module draws it.
long long nextValue(engine::Database& db, std::string_view sequence);

}  // namespace korva::database::demo
