// Rows held in memory: for reports built from computed lists, and for tests.
#pragma once

#include <vector>

#include "korva/report/row_source.h"

namespace korva::report {

struct TableColumn {
    QString name;
    FieldKind kind = FieldKind::Text;
};

class TableRowSource : public RowSource {
  public:
    // Every row has one value per column; throws std::invalid_argument otherwise.
    TableRowSource(std::vector<TableColumn> columns, std::vector<std::vector<QVariant>> rows);

    void first() override { current_ = 0; }
    void next() override;
    bool eof() const override { return current_ >= rows_.size(); }
    int recordCount() const override { return static_cast<int>(rows_.size()); }

    bool hasField(const QString& field) const override;
    FieldKind fieldKind(const QString& field) const override;
    QVariant value(const QString& field) const override;
    QString displayText(const QString& field) const override;

  private:
    std::size_t column(const QString& field) const;  // throws for an unknown field

    std::vector<TableColumn> columns_;
    std::vector<std::vector<QVariant>> rows_;
    std::size_t current_ = 0;  // rows_.size() at the end
};

}  // namespace korva::report
