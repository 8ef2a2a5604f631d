/*
 * Serves a report from rows held in memory, found by column name without regard to case. The
 * constructor makes sure that rows and columns match in length, and the other methods rely on it.
 * current_ indexes the row being read, and a value equal to the number of rows means the end.
 */
#include "korva/report/table_row_source.h"

#include <algorithm>
#include <stdexcept>

#include "korva/report/value_text.h"

namespace korva::report {

TableRowSource::TableRowSource(std::vector<TableColumn> columns,
                               std::vector<std::vector<QVariant>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {
    for (std::size_t row_idx = 0; row_idx < rows_.size(); ++row_idx) {
        // value() indexes a row without a range check, so a row of the wrong length has to be
        // refused here. The message counts rows from 1.
        if (rows_[row_idx].size() != columns_.size()) {
            throw std::invalid_argument(QStringLiteral("A linha %1 tem %2 valores para %3 colunas")
                                            .arg(row_idx + 1)
                                            .arg(rows_[row_idx].size())
                                            .arg(columns_.size())
                                            .toStdString());
        }
    }
}

void TableRowSource::next() {
    // Stops at one past the last row, so further calls at the end change nothing.
    if (current_ < rows_.size())
        ++current_;
}

bool TableRowSource::hasField(const QString& field) const {
    return std::any_of(columns_.begin(), columns_.end(), [&field](const TableColumn& column) {
        // Must compare names just as column() does, or a field could pass the check before
        // printing and then fail during it.
        return column.name.compare(field, Qt::CaseInsensitive) == 0;
    });
}

std::size_t TableRowSource::column(const QString& field) const {
    for (std::size_t column_idx = 0; column_idx < columns_.size(); ++column_idx) {
        if (columns_[column_idx].name.compare(field, Qt::CaseInsensitive) == 0)
            return column_idx;
    }
    throw std::out_of_range(QStringLiteral("Campo %1 não encontrado").arg(field).toStdString());
}

FieldKind TableRowSource::fieldKind(const QString& field) const {
    return columns_[column(field)].kind;
}

QVariant TableRowSource::value(const QString& field) const {
    // The name is resolved first, so an unknown column is reported as such even past the last row.
    const std::size_t column_idx = column(field);
    if (eof())
        throw std::out_of_range("Não há registro corrente");
    return rows_[current_][column_idx];
}

QString TableRowSource::displayText(const QString& field) const {
    return valueText(QString(), fieldKind(field), value(field));
}

}  // namespace korva::report
