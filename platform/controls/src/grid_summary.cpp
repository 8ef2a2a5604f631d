/*
 * Computes one footer cell's text: the record count or the sum of a field over the query's rows,
 * put through the summary's display format. A missing or inactive query, or an unknown field,
 * gives an empty text and not a zero.
 */
#include "korva/controls/grid_summary.h"

#include <string>

#include "korva/dataset/field.h"
#include "korva/dataset/query.h"
#include "korva/format/format_float.h"

namespace korva::controls {
namespace {

double sumOf(const dataset::Query& query, const dataset::Field& field) {
    double sum = 0.0;
    const auto rows = static_cast<std::size_t>(query.recordCount());
    for (std::size_t row = 0; row < rows; ++row) {
        const engine::Value value = query.valueAt(row, field);
        // Values that are not numbers are passed over: 10, a text and 2.5 add up to 12.5.
        if (value.isNumber())
            sum += value.toDouble();
    }
    return sum;
}

}  // namespace

QString summaryText(const dataset::Query* query, const FooterSummary& summary) {
    if (!query || !query->active())
        return {};
    double value = 0.0;
    if (summary.kind == SummaryKind::Count) {
        value = query->recordCount();
    } else {
        const QString name = summary.field.isEmpty() ? summary.column : summary.field;
        const dataset::Field* field = query->findField(name.toStdString());
        if (!field)
            return {};
        value = sumOf(*query, *field);
    }
    return QString::fromStdString(format::formatFloat(summary.display_format.toStdString(), value));
}

}  // namespace korva::controls
