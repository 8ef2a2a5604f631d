/*
 * Keeps bound values in a flat list under upper-cased names and hands them to a prepared statement
 * by position. Look-ups for reading and writing share one search, and both bindParameters
 * overloads walk their placeholders in order, counting from 1. A name without a value ends in an
 * EngineError, by which time earlier placeholders may already be bound.
 */
#include "parameter_binding.h"

#include "connection.h"
#include "core/ascii_text.h"
#include "korva/engine/error.h"
#include "oracle_number_text.h"

namespace korva::engine::sqlite {

namespace {

// Names are a few characters: a plain loop beats a call to memcmp.
bool sameName(std::string_view name, std::string_view other) {
    if (name.size() != other.size())
        return false;
    for (std::size_t idx = 0; idx < name.size(); ++idx) {
        if (name[idx] != other[idx])
            return false;
    }
    return true;
}

const Value& boundValue(const BindValues& values, std::string_view name) {
    const Value* value = values.find(name);
    if (value == nullptr) {
        throw EngineError(ora::not_all_bound, "not all variables bound");
    }
    return *value;
}

}  // namespace

// The pointer leads into entries_, so clear(), or a set() that adds a name, can leave it dangling.
const Value* BindValues::find(std::string_view upper_name) const {
    for (const auto& [name, value] : entries_) {
        if (sameName(name, upper_name))
            return &value;
    }
    return nullptr;
}

void BindValues::set(std::string_view name, const Value& value) {
    if (!name.empty() && name.front() == ':')
        name.remove_prefix(1);
    // Callers mostly bind the upper-case names again on each run: no new key then.
    Value* bound = slot(name);
    // For ":id" the first search tries "id" and the second "ID", so both spellings share one
    // entry.
    if (bound == nullptr) {
        std::string upper = toUpperAscii(name);
        bound = slot(upper);
        if (bound == nullptr) {
            entries_.emplace_back(std::move(upper), value);
            return;
        }
    }
    *bound = value;
}

void bindParameters(PreparedStatement& statement, const std::vector<std::string>& parameters,
                    const BindValues& values) {
    for (std::size_t idx = 0; idx < parameters.size(); ++idx) {
        statement.bind(static_cast<int>(idx + 1), boundValue(values, parameters[idx]));
    }
}

bool bindParameters(PreparedStatement& statement, const sql::BackendSql& backend,
                    const BindValues& values) {
    int index = 0;
    for (const auto& placeholder : backend.placeholders) {
        // Counts plain and number placeholders alike, so it has to move on before the continue
        // below.
        ++index;
        const Value& value = boundValue(values, placeholder.name);
        if (!placeholder.number) {
            statement.bind(index, value);
            continue;
        }
        switch (value.type()) {
            case ValueType::Null:
            case ValueType::Integer:
            case ValueType::Float:
            case ValueType::DateTime:
                // SQL's conversion hands numbers and nulls on unchanged.
                statement.bind(index, value);
                break;
            case ValueType::Text: {
                // Text that parses is bound as an integer or a real, so SQLite sees a number and
                // compares it as one.
                const auto number = parseOracleNumber(value.textView());
                if (!number)
                    return false;
                if (number->is_integer) {
                    statement.bindInteger(index, number->integer);
                } else {
                    statement.bindReal(index, number->real);
                }
                break;
            }
            // A blob has no conversion here and takes the same way out as text that does not
            // parse.
            case ValueType::Blob:
                return false;
        }
    }
    return true;
}

}  // namespace korva::engine::sqlite
