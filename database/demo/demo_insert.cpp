/*
 * Turns a table name and a column list into one prepared INSERT and runs it once for each row
 * given to add. The columns name the statement's parameters, and add pairs values with them by
 * position. nextValue is separate: it reads one number from a database sequence.
 */
#include "demo/demo_insert.h"

#include <stdexcept>

namespace korva::database::demo {

Inserter::Inserter(engine::Database& db, std::string_view table, std::vector<std::string> columns)
    : columns_(std::move(columns)) {
    std::string names;
    std::string parameters;
    // Columns A and B give the lists "A, B" and ":A, :B".
    for (const std::string& column : columns_) {
        if (!names.empty()) {
            names += ", ";
            parameters += ", ";
        }
        names += column;
        parameters += ":" + column;
    }
    statement_ = db.prepare("INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" +
                            parameters + ")");
}

void Inserter::add(std::initializer_list<Value> values) {
    // Must come before binding: a surplus value would index past the end of columns_.
    if (values.size() != columns_.size()) {
        throw std::logic_error("demo insert: " + std::to_string(values.size()) + " values for " +
                               std::to_string(columns_.size()) + " columns");
    }
    std::size_t column = 0;
    for (const Value& value : values) statement_->bind(columns_[column++], value);
    statement_->execute();
    ++rows_;
}

long long nextValue(engine::Database& db, std::string_view sequence) {
    const auto statement = db.prepare("SELECT " + std::string(sequence) + ".NEXTVAL FROM DUAL");
    statement->execute();
    if (!statement->next())
        throw std::logic_error("sequence without value");
    return statement->value(0).toInteger();
}

}  // namespace korva::database::demo
