/*
 * Turns the rows of an open data set into the label and size pairs a pie is built from.
 * readPieRows resolves both field names through boundField before it reads a row, so a bad binding
 * throws without a partial result, and then passes each number through sliceValue.
 */
#include "korva/chart/pie_rows.h"

#include <cmath>
#include <string>

#include "korva/chart/chart_error.h"
#include "korva/dataset/field.h"
#include "korva/dataset/query.h"

namespace korva::chart {

namespace {

// Turns the null that findField gives for an unknown name into a ChartError, so the caller can use
// the result unchecked.
const dataset::Field& boundField(const dataset::Query& data_set, std::string_view field_name) {
    const dataset::Field* field = data_set.findField(field_name);
    if (field == nullptr) {
        throw ChartError("Gráfico: campo '" + std::string(field_name) +
                         "' não encontrado no conjunto de dados");
    }
    return *field;
}

}  // namespace

double sliceValue(const engine::Value& value) {
    if (!value.isNumber())
        return 0;
    const double number = value.toDouble();
    // NaN and infinity fail the first test and -3 the second, so they give 0; 45.5 passes
    // unchanged.
    return std::isfinite(number) && number > 0 ? number : 0;
}

std::vector<PieRow> readPieRows(const dataset::Query& data_set, std::string_view value_field,
                                std::string_view label_field) {
    std::vector<PieRow> rows;
    // Tested before the fields are looked up, so a wrong name raises nothing while the data set is
    // closed.
    if (!data_set.active())
        return rows;
    const dataset::Field& value = boundField(data_set, value_field);
    const dataset::Field& label = boundField(data_set, label_field);
    // A text value would be a wrongly bound chart (the two fields swapped), not a store's stock.
    if (value.fieldClass() != dataset::FieldClass::Float &&
        value.fieldClass() != dataset::FieldClass::Integer) {
        throw ChartError("Gráfico: o campo '" + value.fieldName() + "' dos valores não é numérico");
    }
    const auto count = static_cast<std::size_t>(data_set.recordCount());
    rows.reserve(count);
    for (std::size_t row_idx = 0; row_idx < count; ++row_idx) {
        rows.push_back({label.displayTextOf(data_set.valueAt(row_idx, label)),
                        sliceValue(data_set.valueAt(row_idx, value))});
    }
    return rows;
}

}  // namespace korva::chart
