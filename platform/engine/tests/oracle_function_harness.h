// A raw in-memory SQLite connection with the Oracle functions registered, evaluating one
// expression at a time into a value a test can compare (type included: 3 is not 3.0).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "sqlite/oracle_functions.h"

// A date expression shown to the second, so that date results compare as readable text.
#define ORACLE_DATE_TEXT(expression) "ora_to_char_date(" expression ", 'DD/MM/YYYY HH24:MI:SS')"

namespace korva::engine::sqlite::testing {

// Evaluates one SQL expression per row on a private in-memory connection and compares the outcome
// by kind and value. SetUp opens the connection and registers the functions, evaluate turns the
// first column of the first row, or the error, into an SqlValue, and expectAll compares that with
// the expected one. Errors are ordinary values here, so a row can expect an ORA number just as it
// expects text. The factories fill the fields by position, so reordering the members would break
// them.
struct SqlValue {
    enum class Kind { Null, Integer, Real, Text, Error };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;  // Integer; the ORA number for Error
    double real = 0.0;
    std::string text;  // Text; the whole message for Error

    static SqlValue null() { return {}; }
    static SqlValue integerValue(std::int64_t value) { return {Kind::Integer, value, 0.0, {}}; }
    static SqlValue realValue(double value) { return {Kind::Real, 0, value, {}}; }
    static SqlValue textValue(std::string value) { return {Kind::Text, 0, 0.0, std::move(value)}; }
    static SqlValue error(int ora_code) { return {Kind::Error, ora_code, 0.0, {}}; }

    std::string describe() const {
        switch (kind) {
            case Kind::Null:
                return "NULL";
            case Kind::Integer:
                return "INTEGER " + std::to_string(integer);
            case Kind::Real: {
                char buffer[40];
                // Seventeen significant digits tell any two different doubles apart, so a failure
                // message never shows equal text for unequal values.
                std::snprintf(buffer, sizeof buffer, "REAL %.17g", real);
                return buffer;
            }
            case Kind::Text:
                return "TEXT '" + text + "'";
            case Kind::Error:
                return "ERROR " + std::to_string(integer) + " " + text;
        }
        return "?";
    }
};

// Short names for the expectation tables.
inline SqlValue null() {
    return SqlValue::null();
}
inline SqlValue integer(std::int64_t value) {
    return SqlValue::integerValue(value);
}
inline SqlValue real(double value) {
    return SqlValue::realValue(value);
}
inline SqlValue text(std::string value) {
    return SqlValue::textValue(std::move(value));
}
// Give the number without padding: 1722 stands for ORA-01722, and a leading zero would make it an
// octal literal.
inline SqlValue oraError(int code) {
    return SqlValue::error(code);
}

// The expression follows "SELECT ", so it may bring its own FROM clause, as "ora_to_char_date(d)
// FROM moment" does.
struct ExpressionCase {
    const char* expression;
    SqlValue expected;
};

class OracleFunctionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // Functions belong to one connection, so each test registers them again on its fresh
        // database.
        registerOracleFunctions(db_);
    }
    // SQLite refuses to close a connection that still has open statements, so evaluate has to
    // finalize each one it prepares.
    void TearDown() override { sqlite3_close(db_); }

    SqlValue evaluate(std::string_view expression) {
        const std::string sql = "SELECT " + std::string(expression);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot prepare " << sql << ": " << sqlite3_errmsg(db_);
            // A statement that does not compile is a fault in the table itself. It is reported
            // here, and -1 matches no ORA number.
            return SqlValue::error(-1);
        }
        SqlValue result;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            switch (sqlite3_column_type(statement, 0)) {
                case SQLITE_INTEGER:
                    result = SqlValue::integerValue(sqlite3_column_int64(statement, 0));
                    break;
                case SQLITE_FLOAT:
                    result = SqlValue::realValue(sqlite3_column_double(statement, 0));
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    // The text is fetched before its byte count, as SQLite advises, because the
                    // fetch may convert the value. Passing the length keeps embedded zero bytes.
                    result = SqlValue::textValue(std::string(
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(statement, 0))));
            }
        } else {
            // Copied before the statement is finalized, since SQLite may overwrite its message
            // buffer on a later call.
            const std::string message = sqlite3_errmsg(db_);
            // "ORA-01722: ..." yields 1722, as atoi reads decimal and stops at the colon. Other
            // messages, and a query without rows, yield -1.
            const int code = message.rfind("ORA-", 0) == 0 ? std::atoi(message.c_str() + 4) : -1;
            result = SqlValue::error(code);
            result.text = message;
        }
        sqlite3_finalize(statement);
        return result;
    }

    // Checks every row, naming the failing ones by number and expression.
    void expectAll(std::initializer_list<ExpressionCase> cases) {
        int row = 0;
        for (const ExpressionCase& c : cases) {
            ++row;
            const SqlValue actual = evaluate(c.expression);
            // Kinds must match before values are compared, so INTEGER 3 never passes for REAL 3.0.
            const bool same_kind = actual.kind == c.expected.kind;
            bool same = same_kind;
            if (same_kind) {
                switch (c.expected.kind) {
                    case SqlValue::Kind::Integer:
                    case SqlValue::Kind::Error:
                        same = actual.integer == c.expected.integer;
                        break;
                    case SqlValue::Kind::Real:
                        // The tolerance is relative above 1 and absolute below: about 1.2e-6 for
                        // 1234.5, but 1e-9 for 0.5.
                        same = std::fabs(actual.real - c.expected.real) <=
                               1e-9 * std::fmax(1.0, std::fabs(c.expected.real));
                        break;
                    case SqlValue::Kind::Text:
                        same = actual.text == c.expected.text;
                        break;
                    case SqlValue::Kind::Null:
                        break;
                }
            }
            // EXPECT rather than ASSERT lets the remaining rows run after a failure.
            EXPECT_TRUE(same) << "row " << row << ": " << c.expression << "\n  expected "
                              << c.expected.describe() << "\n  actual   " << actual.describe();
        }
    }

    sqlite3* db_ = nullptr;
};

}  // namespace korva::engine::sqlite::testing
