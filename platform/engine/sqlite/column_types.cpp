/*
 * Sorts Oracle type names into the kinds that decide how a column is stored and checked. One
 * constant table answers both what kind a name is and whether its declared length binds; the kind
 * then picks the SQLite type. Names are compared whole and with their case, so they have to arrive
 * bare and in upper case, without a length.
 */
#include "column_types.h"

#include <array>
#include <utility>

namespace korva::engine::sqlite {

namespace {

struct TypeRule {
    std::string_view name;
    sql::DataType type;
    bool length_limited;
};

// Each spelling needs its own row: LONG RAW is binary while LONG is text, and neither matches the
// other.
constexpr std::array kTypeRules = {
    TypeRule{"NUMBER", sql::DataType::Number, false},
    TypeRule{"INTEGER", sql::DataType::Number, false},
    TypeRule{"INT", sql::DataType::Number, false},
    TypeRule{"SMALLINT", sql::DataType::Number, false},
    TypeRule{"DECIMAL", sql::DataType::Number, false},
    TypeRule{"NUMERIC", sql::DataType::Number, false},
    TypeRule{"FLOAT", sql::DataType::Number, false},
    TypeRule{"REAL", sql::DataType::Number, false},
    TypeRule{"DOUBLE PRECISION", sql::DataType::Number, false},
    TypeRule{"BINARY_DOUBLE", sql::DataType::Number, false},
    TypeRule{"VARCHAR2", sql::DataType::Text, true},
    TypeRule{"VARCHAR", sql::DataType::Text, true},
    TypeRule{"NVARCHAR2", sql::DataType::Text, true},
    TypeRule{"CHAR", sql::DataType::Text, true},
    TypeRule{"NCHAR", sql::DataType::Text, true},
    TypeRule{"CLOB", sql::DataType::Text, false},
    TypeRule{"NCLOB", sql::DataType::Text, false},
    TypeRule{"LONG", sql::DataType::Text, false},
    TypeRule{"DATE", sql::DataType::Date, false},
    TypeRule{"TIMESTAMP", sql::DataType::Date, false},
    TypeRule{"BLOB", sql::DataType::Blob, false},
    TypeRule{"RAW", sql::DataType::Blob, false},
    TypeRule{"LONG RAW", sql::DataType::Blob, false},
};

// The result points into the constant table, so it stays valid; nullptr means an unlisted name,
// which both callers check.
const TypeRule* ruleOf(std::string_view type_name) {
    for (const auto& rule : kTypeRules) {
        if (rule.name == type_name)
            return &rule;
    }
    return nullptr;
}

}  // namespace

sql::DataType dataTypeOf(std::string_view type_name) {
    const TypeRule* rule = ruleOf(type_name);
    return rule == nullptr ? sql::DataType::Unknown : rule->type;
}

// VARCHAR2 is Text and so becomes TEXT; Number, Date and also Unknown fall to the default and get
// NUMERIC.
std::string_view sqliteTypeOf(sql::DataType type) {
    switch (type) {
        case sql::DataType::Text:
            return "TEXT";
        case sql::DataType::Blob:
            return "BLOB";
        default:
            return "NUMERIC";
    }
}

bool isDecimalNumber(std::string_view type_name) {
    return type_name == "NUMBER" || type_name == "DECIMAL" || type_name == "NUMERIC";
}

bool isLengthLimitedText(std::string_view type_name) {
    const TypeRule* rule = ruleOf(type_name);
    return rule != nullptr && rule->length_limited;
}

}  // namespace korva::engine::sqlite
