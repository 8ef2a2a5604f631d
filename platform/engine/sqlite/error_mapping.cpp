#include "error_mapping.h"

#include <vector>

#include <sqlite3.h>

#include "dictionary.h"

namespace korva::engine::sqlite {

namespace {

// "KORVA_MAT.ITEM.CODIGO" -> ("KORVA_MAT.ITEM", "CODIGO"): backend table names hold one dot,
// so the column is what follows the last one.
std::pair<std::string, std::string> splitTableColumn(const std::string& item) {
    const std::size_t dot = item.rfind('.');
    if (dot == std::string::npos)
        return {std::string(), item};
    return {item.substr(0, dot), item.substr(dot + 1)};
}

// "KORVA_MAT.ITEM" -> "KORVA_MAT"."ITEM"
std::string oracleQuotedTable(const std::string& backend_table) {
    const std::size_t dot = backend_table.find('.');
    if (dot == std::string::npos)
        return "\"" + backend_table + "\"";
    return "\"" + backend_table.substr(0, dot) + "\".\"" + backend_table.substr(dot + 1) + "\"";
}

std::string afterPrefix(const std::string& text, std::string_view prefix) {
    const std::size_t found = text.find(prefix);
    return found == std::string::npos ? text : text.substr(found + prefix.size());
}

EngineError uniqueViolation(const std::string& message, const Dictionary* dictionary) {
    std::string table;
    std::vector<std::string> columns;
    std::string list = afterPrefix(message, "constraint failed: ");
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = list.find(", ", start);
        const auto [item_table, item_column] = splitTableColumn(
            list.substr(start, comma == std::string::npos ? comma : comma - start));
        table = item_table;
        columns.push_back(item_column);
        if (comma == std::string::npos)
            break;
        start = comma + 2;
    }
    std::string name = dictionary != nullptr ? dictionary->uniqueKeyName(table, columns) : "";
    if (name.empty())
        name = table;
    return EngineError(ora::unique_violated, "unique constraint (" + name + ") violated");
}

}  // namespace

bool parseOracleMessage(const std::string& text, int& code, std::string& message) {
    for (std::size_t found = text.find("ORA-"); found != std::string::npos;
         found = text.find("ORA-", found + 1)) {
        if (found + 11 > text.size() || text.compare(found + 9, 2, ": ") != 0)
            continue;
        int number = 0;
        bool digits = true;
        for (std::size_t idx = found + 4; idx < found + 9; ++idx) {
            if (text[idx] < '0' || text[idx] > '9')
                digits = false;
            number = number * 10 + (text[idx] - '0');
        }
        if (!digits)
            continue;
        code = number;
        message = text.substr(found + 11);
        return true;
    }
    return false;
}

EngineError mapSqliteError(sqlite3* db, int extended_code, const Dictionary* dictionary) {
    const std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(extended_code);
    int code = 0;
    std::string message;
    if (parseOracleMessage(text, code, message))
        return EngineError(code, message);

    switch (extended_code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return EngineError(
                ora::resource_busy,
                "resource busy and acquire with NOWAIT specified or timeout expired");
        default:
            break;
    }
    switch (extended_code) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return uniqueViolation(text, dictionary);
        case SQLITE_CONSTRAINT_NOTNULL: {
            const auto [table, column] = splitTableColumn(afterPrefix(text, "constraint failed: "));
            return EngineError(
                ora::cannot_insert_null,
                "cannot insert NULL into (" + oracleQuotedTable(table) + ".\"" + column + "\")");
        }
        case SQLITE_CONSTRAINT_CHECK:
            return EngineError(
                ora::check_violated,
                "check constraint (" + afterPrefix(text, "constraint failed: ") + ") violated");
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            // Our triggers name the constraint before SQLite's own check can fire; this is the
            // last line only.
            return EngineError(ora::parent_key_not_found,
                               "integrity constraint violated - parent key not found");
        default:
            break;
    }
    return internalError("[sqlite], [" + text + "]");
}

EngineError internalError(const std::string& detail) {
    return EngineError(ora::internal, "internal error code, arguments: " + detail);
}

}  // namespace korva::engine::sqlite
