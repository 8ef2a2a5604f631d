// A prepared statement or block of the SQLite backend. Queries are read to the end when
// executed, so no read transaction stays open while the caller walks the rows (Oracle's read
// consistency: the rows are those of the moment of execution).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection.h"
#include "korva/engine/database.h"
#include "parameter_binding.h"
#include "translation_cache.h"

namespace korva::engine::sqlite {

class SqliteDatabase;

class SqliteStatement final : public Statement {
  public:
    SqliteStatement(SqliteDatabase& database, std::string_view sql);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    const std::vector<std::string>& parameterNames() const override;
    void bind(std::string_view name, const Value& value) override;
    void clearBindings() override;

    bool isQuery() const override;
    const std::vector<ColumnInfo>& columns() const override { return columns_; }

    void execute() override;
    void executeQuery(const RowHandler& each_row) override;
    bool next() override;
    Value value(std::size_t column) const override;
    Value takeValue(std::size_t column) override;

    std::int64_t rowsAffected() const override { return rows_affected_; }

  private:
    SqliteDatabase& database_;
    std::string sql_;
    TranslatedStatement translated_;
    // The backend SQL: the connection's kept one when idle, else prepared on first execution;
    // given back to the connection when this statement goes or is translated again.
    std::optional<PreparedStatement> prepared_;
    std::vector<ColumnInfo> columns_;
    std::vector<std::size_t> parameter_columns_;  // columns that are a bare bind variable
    BindValues values_;
    // The result of the last execution, row after row, columns_.size() cells each.
    std::vector<Value> cells_;
    std::size_t row_count_ = 0;
    std::size_t next_row_ = 0;  // row next_row_ - 1 is the current one
    std::int64_t rows_affected_ = 0;
    // Whether execute() may run the statement first and confirm its translation meanwhile.
    bool confirm_while_running_ = false;

    // Rows go to `each_row`, or into cells_ when it is null.
    void executeWith(const RowHandler* each_row);
    void runQuery(const RowHandler* each_row, bool confirm_while_running);
    PreparedStatement& backendStatement();
    void releaseBackendStatement() noexcept;
    std::size_t cell(std::size_t column) const;  // of the current row in cells_; throws past it
    // Translates again when a DDL changed the dictionary since, as Oracle re-parses a cursor
    // whose objects changed. verified: looks at the file for another connection's DDL first;
    // else against the dictionary last known, which a query confirms when it runs.
    void refresh(bool verified);
    // refresh(false), and refresh(true) when the dictionary last known cannot translate the text.
    void refreshUnverified();
};

}  // namespace korva::engine::sqlite
