// Statements the requisition windows build when they need them: run on Data_Base with named
// values bound, read, and freed when the holder goes.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "korva/dataset/query.h"
#include "korva/engine/value.h"

namespace korva::requisitions::detail {

struct Bind {
    const char* name;
    engine::Value value;
};

// A null value is bound as a null number, as the windows bind empty codes.
void bindValue(dataset::Query& query, const char* name, const engine::Value& value);

// The query opened on `lines` with `binds`.
std::unique_ptr<dataset::Query> openQuery(std::vector<std::string> lines,
                                          std::initializer_list<Bind> binds = {});

// The first column of the first row, null when there is no row.
engine::Value firstValue(std::vector<std::string> lines, std::initializer_list<Bind> binds = {});

// The statement returns at least one row.
bool hasRow(std::vector<std::string> lines, std::initializer_list<Bind> binds = {});

// Runs a statement without result set.
void execute(std::vector<std::string> lines, std::initializer_list<Bind> binds = {});

}  // namespace korva::requisitions::detail
