// Statements the purchase request windows run when they need them: on Data_Base, with named
// values bound, read and freed when the holder goes.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "korva/dataset/query.h"
#include "korva/engine/value.h"

namespace korva::requisitions::purchase {

struct Bind {
    const char* name;
    engine::Value value;
};

// A null value is bound as a null number, as the windows bind empty codes.
inline void bindValue(dataset::Query& query, const char* name, const engine::Value& value) {
    dataset::Param& param = query.paramByName(name);
    if (value.isNull()) {
        param.setAsFloat(0);
        param.clear();
    } else {
        param.setValue(value);
    }
}

inline std::unique_ptr<dataset::Query> openQuery(std::vector<std::string> lines,
                                                 std::initializer_list<Bind> binds = {}) {
    auto query = std::make_unique<dataset::Query>("Data_Base");
    query->setSql(std::move(lines));
    for (const Bind& bind : binds) bindValue(*query, bind.name, bind.value);
    query->open();
    return query;
}

// The first column of the first row; null without a row.
inline engine::Value firstValue(std::vector<std::string> lines,
                                std::initializer_list<Bind> binds = {}) {
    const auto query = openQuery(std::move(lines), binds);
    if (query->isEmpty() || query->fieldCount() == 0)
        return {};
    return query->field(0).value();
}

inline bool hasRow(std::vector<std::string> lines, std::initializer_list<Bind> binds = {}) {
    return !openQuery(std::move(lines), binds)->isEmpty();
}

inline void execute(std::vector<std::string> lines, std::initializer_list<Bind> binds = {}) {
    auto query = std::make_unique<dataset::Query>("Data_Base");
    query->setSql(std::move(lines));
    for (const Bind& bind : binds) bindValue(*query, bind.name, bind.value);
    query->execSQL();
}

inline engine::Value number(double value) {
    return engine::Value::real(value);
}

inline engine::Value text(const std::string& value) {
    return engine::Value::text(value);
}

}  // namespace korva::requisitions::purchase
