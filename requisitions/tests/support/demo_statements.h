// One-off statements the tests run on Data_Base to set up and to read back the demo's rows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "korva/dataset/query.h"

namespace korva::requisitions::demo {

inline void run(const std::string& statement) {
    dataset::Query query("Data_Base");
    query.setSqlText(statement);
    query.execSQL();
}

// Every row of `sql`, with `numbers` bound by name.
inline std::vector<std::vector<engine::Value>> select(
    const std::string& sql, const std::map<std::string, double>& numbers = {}) {
    dataset::Query query("Data_Base");
    query.setSqlText(sql);
    for (const auto& [name, value] : numbers) query.paramByName(name).setAsFloat(value);
    query.open();
    std::vector<std::vector<engine::Value>> rows;
    for (int row = 0; row < query.recordCount(); ++row) {
        std::vector<engine::Value> values;
        for (std::size_t column = 0; column < query.fieldCount(); ++column)
            values.push_back(query.valueAt(static_cast<std::size_t>(row), query.field(column)));
        rows.push_back(std::move(values));
    }
    return rows;
}

}  // namespace korva::requisitions::demo
