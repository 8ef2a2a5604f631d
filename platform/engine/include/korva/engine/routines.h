// Stored functions and procedures written in C++ and called from SQL by qualified name, such as
// KORVA_MAT.CUSTO_MEDIO(...) or KORVA.PKG_KORVA.SET_EMPRESA(:empresa) inside a block.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "korva/engine/database.h"
#include "korva/engine/value.h"

namespace korva::engine {

struct RoutineCall {
    Database& db;  // the calling connection: a routine may run statements on it
    std::span<const Value> args;
};

struct Routine {
    std::string name;  // upper case, qualified: "KORVA_MAT.PKG_COTA_CONSUMO.COTA"
    int min_args = 0;
    int max_args = 0;
    bool procedure = false;  // procedures are called from blocks and return nothing
    ColumnType result = ColumnType::Number;
    std::function<Value(RoutineCall&)> body;
};

// Process-wide registry; the suite's routines fill it when the engine library loads.
class RoutineRegistry {
  public:
    static RoutineRegistry& global();
    void add(Routine routine);  // replaces a routine of the same name
    const Routine* find(std::string_view qualified_name) const;  // case-insensitive
    const std::map<std::string, Routine, std::less<>>& all() const { return routines_; }

  private:
    std::map<std::string, Routine, std::less<>> routines_;
};

}  // namespace korva::engine
