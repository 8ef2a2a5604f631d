// Footer summaries of a grid: the row count or the sum of a field, written through a display
// format, shown under a column.
#pragma once

#include <utility>

#include <QString>

namespace korva::dataset {
class Query;
}  // namespace korva::dataset

namespace korva::controls {

enum class SummaryKind { Count, Sum };

struct FooterSummary {
    FooterSummary(QString column_field, SummaryKind summary_kind = SummaryKind::Count,
                  QString format = {}, QString summed_field = {})
        : column(std::move(column_field)),
          kind(summary_kind),
          display_format(std::move(format)),
          field(std::move(summed_field)) {}

    QString column;  // field of the column it is shown under
    SummaryKind kind;
    QString display_format;  // a number mask ("Total:,0"); empty: the plain number
    QString field;           // the field summed; empty: the column's field
};

// The summary of the query's rows; a closed or missing query gives an empty text, an empty one
// a formatted zero. Nulls add nothing to a sum, and a summed field the query lacks gives an
// empty text, as a column over a missing field shows nothing.
QString summaryText(const dataset::Query* query, const FooterSummary& summary);

}  // namespace korva::controls
