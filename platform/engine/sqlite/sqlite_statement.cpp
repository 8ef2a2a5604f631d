#include "sqlite_statement.h"

#include "block_executor.h"
#include "ddl_executor.h"
#include "korva/engine/error.h"
#include "sqlite_database.h"

namespace korva::engine::sqlite {

namespace {

// Out of line and marked cold: the read of every cell checks its place, and the check's error
// path stays off the lines the read runs through.
[[noreturn, gnu::cold]] void throwFetchOutOfSequence() {
    throw EngineError(1002, "fetch out of sequence");
}

ColumnType columnTypeOf(sql::DataType type) {
    switch (type) {
        case sql::DataType::Number:
        case sql::DataType::Boolean:
            return ColumnType::Number;
        case sql::DataType::Date:
            return ColumnType::Date;
        case sql::DataType::Blob:
            return ColumnType::Blob;
        default:
            return ColumnType::Text;
    }
}

ColumnType columnTypeOfValue(const Value& value) {
    switch (value.type()) {
        case ValueType::Integer:
        case ValueType::Float:
            return ColumnType::Number;
        case ValueType::DateTime:
            return ColumnType::Date;
        case ValueType::Blob:
            return ColumnType::Blob;
        default:
            return ColumnType::Text;
    }
}

// Column `column` of row appended to values as the query's result type says: dates become
// date-time values. Made in place, as this runs for every cell read.
void appendResult(std::vector<Value>& values, const PreparedStatement& row, std::size_t column,
                  ColumnType type) {
    Value& value = values.emplace_back(row.columnValue(static_cast<int>(column)));
    if (type == ColumnType::Date && value.isNumber())
        value = Value::dateTime(value.toDouble());
}

}  // namespace

SqliteStatement::SqliteStatement(SqliteDatabase& database, std::string_view sql)
    : database_(database), sql_(sql) {
    // Translated against the dictionary last known; execute() confirms it.
    refreshUnverified();
}

void SqliteStatement::refreshUnverified() {
    try {
        refresh(false);
    } catch (const EngineError&) {
        // What is missing may be what another connection has created since.
        const auto known = database_.lastContext();
        if (database_.context() == known)
            throw;
        refresh(true);
    }
}

SqliteStatement::~SqliteStatement() {
    releaseBackendStatement();
}

void SqliteStatement::releaseBackendStatement() noexcept {
    // Touches no database: this statement may outlive the connection that made it.
    if (prepared_)
        TranslationCache::release(translated_, std::move(*prepared_));
    prepared_.reset();
}

void SqliteStatement::refresh(bool verified) {
    const auto& context = verified ? database_.context() : database_.lastContext();
    if (translated_.context == context)
        return;
    releaseBackendStatement();
    translated_ = database_.translate(sql_, context);
    prepared_ = TranslationCache::take(translated_);
    // A query runs before its translation is confirmed and again when a DDL came in between,
    // so it must not draw sequence numbers.
    confirm_while_running_ =
        isQuery() && translated_.translation->backend.sql.find("ora_nextval(") == std::string::npos;
    columns_.clear();
    parameter_columns_.clear();
    for (const auto& column : translated_.translation->columns) {
        if (!column.parameter.empty())
            parameter_columns_.push_back(columns_.size());
        columns_.push_back(ColumnInfo{column.name, columnTypeOf(column.type), column.length});
    }
}

const std::vector<std::string>& SqliteStatement::parameterNames() const {
    return translated_.translation->parameters;
}

void SqliteStatement::bind(std::string_view name, const Value& value) {
    values_.set(name, value);
}

void SqliteStatement::clearBindings() {
    values_.clear();
}

bool SqliteStatement::isQuery() const {
    return translated_.translation->statement->kind == sql::StatementKind::Select;
}

void SqliteStatement::execute() {
    executeWith(nullptr);
}

void SqliteStatement::executeQuery(const RowHandler& each_row) {
    executeWith(&each_row);
}

void SqliteStatement::executeWith(const RowHandler* each_row) {
    // A small result's block stays for the next run; a large one's memory goes.
    constexpr std::size_t kKeptCells = 1024;
    if (cells_.capacity() > kKeptCells) {
        cells_ = std::vector<Value>();
    } else {
        cells_.clear();
    }
    row_count_ = 0;
    next_row_ = 0;
    rows_affected_ = 0;
    // A query confirms its translation inside its own snapshot, at no cost; anything else looks
    // at the file first.
    const bool confirm_while_running = confirm_while_running_;
    if (confirm_while_running) {
        if (translated_.context != database_.lastContext())
            refreshUnverified();
    } else {
        refresh(true);
    }
    const sql::Statement& statement = *translated_.translation->statement;
    switch (statement.kind) {
        case sql::StatementKind::Select:
            runQuery(each_row, confirm_while_running);
            break;
        case sql::StatementKind::Insert:
        case sql::StatementKind::Update:
        case sql::StatementKind::Delete:
            rows_affected_ =
                database_.run(backendStatement(), translated_.translation->backend, values_);
            break;
        case sql::StatementKind::Block:
            runBlock(database_, statement.as<sql::BlockStatement>(), *translated_.context, values_);
            break;
        case sql::StatementKind::Commit:
            database_.commit();
            break;
        case sql::StatementKind::Rollback:
            database_.rollback();
            break;
        default:
            runDdl(database_, statement, *translated_.context);
            break;
    }
}

void SqliteStatement::runQuery(const RowHandler* each_row, bool confirm_while_running) {
    // Oracle types a bare bind variable in the select list by the value bound to it.
    const auto& results = translated_.translation->columns;
    for (const std::size_t column : parameter_columns_) {
        const Value* bound = values_.find(results[column].parameter);
        columns_[column].type = bound == nullptr ? ColumnType::Text : columnTypeOfValue(*bound);
    }
    const auto read = [this, each_row](const PreparedStatement& row) {
        if (each_row == nullptr) {
            // Into the one block of cells the statement keeps between runs: no allocation per
            // row once it has grown.
            for (std::size_t column = 0; column < columns_.size(); ++column)
                appendResult(cells_, row, column, columns_[column].type);
            ++row_count_;
            return;
        }
        std::vector<Value> values;
        values.reserve(columns_.size());
        for (std::size_t column = 0; column < columns_.size(); ++column)
            appendResult(values, row, column, columns_[column].type);
        (*each_row)(std::move(values));
    };
    try {
        if (!confirm_while_running) {
            database_.run(backendStatement(), translated_.translation->backend, values_, read);
        } else if (!database_.runQuery(backendStatement(), translated_.translation->backend,
                                       values_, read)) {
            // A DDL came since the translation: translate again, as Oracle re-parses.
            refresh(true);
            runQuery(each_row, false);
        }
    } catch (...) {
        // a handler or an error stopped the read: end it now, not at the next run, so no read
        // stays open on the database
        if (prepared_)
            prepared_->reset();
        throw;
    }
}

PreparedStatement& SqliteStatement::backendStatement() {
    if (!prepared_)
        prepared_ = database_.connection().prepare(translated_.translation->backend.sql);
    return *prepared_;
}

bool SqliteStatement::next() {
    if (next_row_ >= row_count_) {
        next_row_ = row_count_ + 1;
        return false;
    }
    ++next_row_;
    return true;
}

Value SqliteStatement::value(std::size_t column) const {
    return cells_[cell(column)];
}

Value SqliteStatement::takeValue(std::size_t column) {
    return std::move(cells_[cell(column)]);
}

std::size_t SqliteStatement::cell(std::size_t column) const {
    if (next_row_ == 0 || next_row_ > row_count_ || column >= columns_.size())
        throwFetchOutOfSequence();
    return (next_row_ - 1) * columns_.size() + column;
}

}  // namespace korva::engine::sqlite
