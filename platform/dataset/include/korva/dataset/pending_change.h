// One row's change waiting in a query's cached updates until they are applied.
#pragma once

#include <cstdint>
#include <vector>

#include "korva/engine/value.h"

namespace korva::dataset {

enum class UpdateKind { Modify, Insert, Delete };

struct PendingChange {
    UpdateKind kind = UpdateKind::Modify;
    std::uint64_t row_id = 0;               // the query's row this change belongs to
    std::vector<engine::Value> new_values;  // by field index; empty for a delete
    std::vector<engine::Value> old_values;  // by field index; empty for an insert
};

}  // namespace korva::dataset
