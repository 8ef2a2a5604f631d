// A dataset query as the rows of a report. Printing walks the query itself, so the adapter
// remembers the row the user was on and puts the query back there when it is done.
#pragma once

#include <cstdint>
#include <optional>

#include "korva/dataset/query.h"
#include "korva/report/row_source.h"

namespace korva::report {

FieldKind fieldKindOf(dataset::FieldClass field_class);

class QueryRowSource : public RowSource {
  public:
    explicit QueryRowSource(dataset::Query& query) : query_(query) {}
    ~QueryRowSource() override;  // restores the current row
    QueryRowSource(const QueryRowSource&) = delete;
    QueryRowSource& operator=(const QueryRowSource&) = delete;

    dataset::Query& query() const { return query_; }

    // Remembers the current row the first time, then moves to the first row.
    void first() override;
    // Past the last row the query goes back to the remembered row and eof() holds.
    void next() override;
    bool eof() const override;
    int recordCount() const override;

    bool hasField(const QString& field) const override;
    FieldKind fieldKind(const QString& field) const override;
    QVariant value(const QString& field) const override;
    QString displayText(const QString& field) const override;

    // Goes back to the row that was current before first(); later prints remember it anew.
    void restoreCurrentRow();

  private:
    dataset::Field& fieldFor(const QString& field) const;  // throws for an unknown field

    dataset::Query& query_;
    std::optional<std::uint64_t> saved_row_;
    bool finished_ = false;  // walked past the last row since first()
};

}  // namespace korva::report
