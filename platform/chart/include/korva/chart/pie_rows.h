// What a data-bound pie shows: one entry per row of the data set, its legend text and its size.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "korva/engine/value.h"

namespace korva::dataset {
class Query;
}

namespace korva::chart {

struct PieRow {
    std::string label;  // the label field's display text
    double value = 0;   // the slice's size, never negative
};

// A pie has no room for a negative share, and a missing value is no share: null, negative and
// non-finite values count as 0. The row keeps its slice (and legend entry) all the same, so the
// pie always has one slice per row.
double sliceValue(const engine::Value& value);

// Every row of the data set in order, read by index so that its current row stays where it is;
// none when it is closed. Throws ChartError when a field is missing or the value field is not
// a number field.
std::vector<PieRow> readPieRows(const dataset::Query& data_set, std::string_view value_field,
                                std::string_view label_field);

}  // namespace korva::chart
