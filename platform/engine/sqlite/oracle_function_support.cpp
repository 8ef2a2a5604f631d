/*
 * Converts between SQLite values and the types the function bodies work with, and registers those
 * bodies. Arguments are dispatched on their storage class, with text parsed as a number or date on
 * demand; results go back through the result helpers, which turn empty text into NULL. Text
 * arguments are views, so they are valid only while the SQLite value and the caller's buffer are.
 */
#include "sqlite/oracle_function_support.h"

#include <cmath>
#include <string>

#include "sqlite/date_format_model.h"

namespace korva::engine::sqlite {
namespace {

std::string_view rawText(sqlite3_value* value) {
    // Fetch the text before the byte count: sqlite3_value_text may convert the value, and the
    // count must describe the converted UTF-8.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return {text == nullptr ? "" : text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

}  // namespace

std::string_view textArgument(sqlite3_value* value, std::string& buffer) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            buffer.clear();
            appendOracleInteger(buffer, sqlite3_value_int64(value));
            // This view points into the caller's buffer, so two arguments in use together need two
            // buffers.
            return buffer;
        case SQLITE_FLOAT:
            buffer.clear();
            appendOracleNumber(buffer, sqlite3_value_double(value));
            return buffer;
        default:
            return rawText(value);
    }
}

NumberValue numberArgument(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            // Integers stay 64-bit instead of passing through double, which would turn
            // 9007199254740993 into 9007199254740992.
            return NumberValue{true, sqlite3_value_int64(value), 0.0};
        case SQLITE_FLOAT:
            return NumberValue{false, 0, sqlite3_value_double(value)};
        default: {
            const auto number = parseOracleNumber(rawText(value));
            if (!number)
                throw EngineError(ora::invalid_number, "invalid number");
            return *number;
        }
    }
}

double realArgument(sqlite3_value* value) {
    return numberArgument(value).toDouble();
}

std::int64_t integerArgument(sqlite3_value* value) {
    const NumberValue number = numberArgument(value);
    if (number.is_integer)
        return number.integer;
    // Positions and lengths beyond any text saturate rather than overflow.
    constexpr double kLimit = 1.0e15;
    // NaN must be caught before the clamp, because fmin and fmax ignore a NaN operand and would
    // return the limit.
    if (std::isnan(number.real))
        throw EngineError(ora::invalid_number, "invalid number");
    // Clamping comes before the cast, which is undefined for values outside the 64-bit range: 1e20
    // gives 10^15, and -2.7 gives -2.
    return static_cast<std::int64_t>(
        std::trunc(std::fmax(-kLimit, std::fmin(kLimit, number.real))));
}

double dateArgument(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_value_double(value);
        default:
            return readDefaultDate(rawText(value));
    }
}

void throwArgumentOutOfRange(double argument) {
    std::string text;
    appendOracleNumber(text, argument);
    throw EngineError(1428, "argument '" + text + "' is out of range");
}

bool isNull(sqlite3_value* value) {
    const int type = sqlite3_value_type(value);
    // An empty text can reach SQLite from outside the engine; Oracle would hold NULL.
    return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(value) == 0);
}

bool anyNull(std::span<sqlite3_value*> values) {
    for (sqlite3_value* value : values) {
        if (isNull(value))
            return true;
    }
    return false;
}

void resultText(sqlite3_context* context, std::string_view text) {
    if (text.empty()) {
        sqlite3_result_null(context);  // Oracle has no empty text: it is NULL
        return;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; callers pass scratch or local strings
    // that are soon cleared or destroyed.
    sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultNumber(sqlite3_context* context, double value) {
    resultNumber(context, numberFromDouble(value));
}

void resultNumber(sqlite3_context* context, const NumberValue& value) {
    if (value.is_integer) {
        sqlite3_result_int64(context, value.integer);
    } else {
        sqlite3_result_double(context, value.real);
    }
}

void resultDate(sqlite3_context* context, double days) {
    sqlite3_result_double(context, days);
}

// One string serves the whole thread, so a second call clears what the first caller wrote. Finish
// with the text before calling anything that may ask for it again.
std::string& scratchText() {
    thread_local std::string text;
    text.clear();
    return text;
}

void registerFunction(sqlite3* db, const char* name, int arity, int flags, void* user_data,
                      void (*function)(sqlite3_context*, int, sqlite3_value**),
                      void (*destroy)(void*)) {
    const int rc = sqlite3_create_function_v2(db, name, arity, flags, user_data, function, nullptr,
                                              nullptr, destroy);
    if (rc != SQLITE_OK) {
        throw internalError(std::string("[cannot register function ") + name + "/" +
                            std::to_string(arity) + "], [" + sqlite3_errstr(rc) + "]");
    }
}

void registerFunctions(sqlite3* db, std::span<const FunctionEntry> entries) {
    for (const FunctionEntry& entry : entries) {
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
        // With max_arguments -1 the loop runs once and registers arity -1, so SQLite does not
        // enforce min_arguments. A range of 1 to 2 registers arities 1 and 2 separately.
        const int last = entry.max_arguments < 0 ? entry.min_arguments : entry.max_arguments;
        for (int arity = entry.min_arguments; arity <= last; ++arity) {
            registerFunction(db, entry.name, entry.max_arguments < 0 ? -1 : arity, flags, nullptr,
                             entry.function);
        }
    }
}

}  // namespace korva::engine::sqlite
